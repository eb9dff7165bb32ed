#include "desktop/standins/page_opener.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "platform/engine/base/file_utils.h"
#include "platform/engine/base/log.h"
#include "platform/engine/base/stable_hash.h"
#include "platform/engine/system/config.h"
#include "services/platform/service_url.h"

namespace desktop {
namespace {

constexpr std::string_view ASSET_SCHEME = "asset://";

// Each name of the path as a query value would be, so that no byte of it reads as part of the address.
std::string fileAddress(const std::filesystem::path& file) {
    std::string address = "file://";
    for (const std::filesystem::path& name : file.relative_path()) address += '/' + queryValue(name.string());
    return address;
}

// For an attribute's value between double quotes.
std::string escapedForHtml(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            case '\'': escaped += "&#39;"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

// Where the pages that forward to a shipped page with a query are written: a folder of the process's own under
// TMPDIR, made when first needed, which only the player's account may open. It stays when the game ends, since the
// browser may read a page later than the opener returns. Empty if it cannot be made.
const std::string& forwardingFolder() {
    static const std::string folder = [] {
        std::string made = engine::makePrivateTemporaryFolder("halvex-pages");
        if (!made.empty()) return made;
        engine::logError("pages",
                         "cannot make a folder for the pages that forward: " + std::generic_category().message(errno));
        return std::string{};
    }();
    return folder;
}

// Some openers, as GNOME's, take the query of a file's address for part of the file's name, and others drop it, so a
// shipped page with a query is opened through a page of no query that sends the browser on to it. The same address
// is written to the same file.
std::optional<std::string> forwardingPage(const std::string& target) {
    static std::mutex writing;
    const std::lock_guard lock{writing};
    if (forwardingFolder().empty()) return std::nullopt;
    engine::StableHash hash;
    hash.add(target);
    char name[32];
    std::snprintf(name, sizeof name, "/page-%016llx.html", static_cast<unsigned long long>(hash.value()));
    const std::string file = forwardingFolder() + name;
    const std::string to = escapedForHtml(target);
    const std::string page =
        "<!DOCTYPE html>\n<meta charset=\"utf-8\">\n<meta http-equiv=\"refresh\" content=\"0; url=" + to +
        "\">\n<title>Halvex</title>\n<a href=\"" + to + "\">" + to + "</a>\n";
    if (!engine::writeFileAtomically(file, engine::asBytes(page))) {
        engine::logError("pages", "cannot write the page that forwards to " + engine::quoted(target));
        return std::nullopt;
    }
    return fileAddress(file);
}

// None if the page is not among the assets. Any other address stays as it is.
std::optional<std::string> shippedPage(const std::string& url) {
    if (!url.starts_with(ASSET_SCHEME)) return url;
    const size_t queryStart = std::min(url.find_first_of("?#"), url.size());
    std::filesystem::path name = url.substr(ASSET_SCHEME.size(), queryStart - ASSET_SCHEME.size());
    if (!name.has_extension()) name += ".html";
    // The tail of an address may come from outside, and must not lead out of the assets.
    const bool leavesAssets = name.is_absolute() || std::ranges::count(name, std::filesystem::path{".."}) > 0;
    const std::string file = leavesAssets ? std::string{} : engine::fullPath(name.string());
    if (file.empty()) {
        engine::logError("pages", "the game has no page " + engine::quoted(name.string()));
        return std::nullopt;
    }
    std::error_code ignored;
    const std::string address = fileAddress(std::filesystem::absolute(file, ignored));
    if (queryStart == url.size()) return address;
    return forwardingPage(address + url.substr(queryStart));
}

// An opener may last as long as the browser that it starts, so it is waited for on a thread of its own, which holds
// nothing of the game's and may outlast it.
void waitForEnd(pid_t opener) {
    try {
        std::thread{[opener] {
            while (waitpid(opener, nullptr, 0) < 0 && errno == EINTR) continue;
        }}.detach();
    } catch (const std::system_error& error) {
        engine::logError("pages", std::string{"the opener cannot be waited for: "} + error.what());
    }
}

}  // namespace

void PageOpener::open(std::string url) {
    const std::optional<std::string> page = shippedPage(url);
    if (!page) return;
    url = *page;
    std::string program = engine::config::text("standIns.opener");
    // The opener would take anything but a full address for an option or a local file.
    if (program.empty() || url.starts_with('-') || url.find("://") == url.npos)
        return engine::logInfo("pages", "not opening " + engine::quoted(url));

    char* const arguments[] = {program.data(), url.data(), nullptr};
    pid_t opener = 0;
    const int error = posix_spawnp(&opener, program.c_str(), nullptr, nullptr, arguments, environ);
    if (error == 0) return waitForEnd(opener);
    // The fault is the opener's, not the page's, which is there.
    if (error == ENOENT)
        return engine::logError("pages", "the page opener " + program + " is not installed, so no page can be opened");
    engine::logError("pages",
                     "the page opener " + program + " cannot be started: " + std::generic_category().message(error));
}

}  // namespace desktop
