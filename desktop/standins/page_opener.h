// Hands web addresses to the desktop's opener, the program named by the setting standIns.opener. Any thread.
//
// An address asset://NAME, with any query after it, is one of the pages that the desktop ships in place of the
// services: NAME.html among the assets (or NAME itself when it has an extension), handed over as a file address.
#pragma once

#include <sys/types.h>

#include <mutex>
#include <string>
#include <vector>

namespace desktop {

class PageOpener {
public:
    // The address is the program's one argument, and no shell sees it. With no program set it is only logged.
    void open(std::string url);

private:
    std::mutex mutex;
    // An opener may last as long as the browser that it starts, so none is waited for.
    std::vector<pid_t> running;
};

}  // namespace desktop
