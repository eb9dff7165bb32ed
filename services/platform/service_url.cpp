#include "services/platform/service_url.h"

#include "platform/engine/base/log.h"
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
