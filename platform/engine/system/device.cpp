/*
 * Answers questions about language and country from the settings first and the locale variables
 * second, and passes addresses on to the host's handler. Nothing is cached except that handler, so
 * a changed setting shows in the next call.
 */
#include "platform/engine/system/device.h"

#include <strings.h>

#include <cstdlib>
#include <mutex>

#include "platform/engine/base/log.h"
#include "platform/engine/system/config.h"

namespace engine {
namespace {

std::mutex handlerMutex;
std::function<void(const std::string&)> urlHandler;

// The locale of messages without its character set and modifier: "de_AT" for "de_AT.UTF-8@euro".
std::string localeName() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value) continue;
        const std::string_view locale = value;
        const std::string name{locale.substr(0, locale.find_first_of(".@"))};
        // The first variable that is set and not empty decides alone. With LC_ALL=C and LANG=ko_KR
        // the loop stops at LC_ALL and the result is "en".
        if (name != "C" && name != "POSIX") return name;
        break;
    }
    return "en";
}

}  // namespace

std::string languageCode() {
    if (std::string chosen = config::text("device.language"); !chosen.empty()) return chosen;
    const std::string locale = localeName();
    return locale.substr(0, locale.find('_'));
}

Language currentLanguage() {
    const std::string code = languageCode();
    // A chosen code may carry a region in either spelling, so "ko-KR" and "KO_kr" both count as
    // Korean.
    const std::string language = code.substr(0, code.find_first_of("_-"));
    if (strcasecmp(language.c_str(), "ko") == 0) return Language::Korean;
    if (strcasecmp(language.c_str(), "ja") == 0) return Language::Japanese;
    return Language::English;
}

std::string countryCode() {
    if (std::string chosen = config::text("device.country"); !chosen.empty()) return chosen;
    const std::string locale = localeName();
    const size_t separator = locale.find('_');
    return separator == locale.npos ? "" : locale.substr(separator + 1);
}

void openUrl(const std::string& url) {
    std::unique_lock lock{handlerMutex};
    const auto handler = urlHandler;
    // The handler is copied and called without the lock, so it may itself call openUrl or
    // setUrlHandler without a deadlock.
    lock.unlock();
    if (handler)
        handler(url);
    else
        logInfo("pages", "nothing here opens " + quoted(url));
}

void setUrlHandler(std::function<void(const std::string&)> handler) {
    std::lock_guard lock{handlerMutex};
    urlHandler = std::move(handler);
}

}  // namespace engine
