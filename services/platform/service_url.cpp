/*
 * Builds request addresses from configured settings and escapes the values that go with them. The
 * two functions are independent: `serviceUrl` appends its tail unescaped, so variable text has to
 * pass through `queryValue` first.
 */
#include "services/platform/service_url.h"

#include "platform/engine/base/log.h"
#include "platform/engine/base/unreserved.h"
#include "platform/engine/system/config.h"

std::string serviceUrl(std::string_view setting, std::string_view tail) {
    std::string address = engine::config::text(setting);
    if (address.empty()) {
        engine::logInfo("services", std::string{setting} + " has no address");
        return {};
    }
    if (address.find("://") == std::string::npos) address.insert(0, "https://");
    if (address.ends_with('/') && tail.starts_with('/')) address.pop_back();
    return address.append(tail);
}

std::string queryValue(std::string_view text) {
    constexpr std::string_view HEX_DIGITS = "0123456789ABCDEF";
    std::string value;
    for (const char c : text) {
        if (engine::isUnreserved(c)) {
            value += c;
        } else {
            // Unsigned, so that a byte above 0x7F shifts to a digit from 0 to 15. An ampersand,
            // 0x26, becomes "%26".
            const auto byte = static_cast<unsigned char>(c);
            value += {'%', HEX_DIGITS[byte >> 4], HEX_DIGITS[byte & 0xF]};
        }
    }
    return value;
}
