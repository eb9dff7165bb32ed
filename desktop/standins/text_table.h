// The game's texts in each language, from the asset standins/texts.json. Any thread.
#pragma once

#include <json/value.h>

#include <string>

namespace desktop {

class TextTable {
public:
    TextTable();

    // In the current language, or else in English. A key that has neither stands for itself, and is logged.
    std::string text(const std::string& key) const;

private:
    Json::Value entries;
};

}  // namespace desktop
