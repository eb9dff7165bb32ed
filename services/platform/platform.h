// Facts about the installed app. Main thread only.
#pragma once

class Platform {
public:
    static Platform& instance();

    unsigned versionCode() const;
};
