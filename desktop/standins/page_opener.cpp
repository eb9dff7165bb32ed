#include "desktop/standins/page_opener.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <system_error>

#include "platform/engine/base/log.h"
#include "platform/engine/system/config.h"

namespace desktop {

void PageOpener::open(std::string url) {
    std::string program = engine::config::text("standIns.opener");
    // The opener would take anything but a full address for an option or a local file.
    if (program.empty() || url.starts_with('-') || url.find("://") == url.npos)
        return engine::logInfo("pages", "not opening \"" + url + '"');

    std::lock_guard lock{mutex};
    std::erase_if(running, [](pid_t opener) { return waitpid(opener, nullptr, WNOHANG) != 0; });

    char* const arguments[] = {program.data(), url.data(), nullptr};
    pid_t opener = 0;
    if (const int error = posix_spawnp(&opener, program.c_str(), nullptr, nullptr, arguments, environ))
        engine::logError("pages", program + " cannot open " + url + ": " + std::generic_category().message(error));
    else
        running.push_back(opener);
}

}  // namespace desktop
