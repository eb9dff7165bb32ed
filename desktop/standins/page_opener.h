// Hands web addresses to the desktop's opener, the program named by the setting standIns.opener. Any thread.
//
// An address asset://NAME, with any query after it, is one of the pages that the desktop ships in place of the
// services: NAME.html among the assets (or NAME itself when it has an extension), handed over as a file address.
#pragma once

#include <string>

namespace desktop {

class PageOpener {
public:
    // The address is the program's one argument, and no shell sees it. With no program set it is only logged. The
    // opener is waited for as soon as it ends, and the call does not wait for that.
    void open(std::string url);
};

}  // namespace desktop
