// The addresses of the web services and pages, which come from the configuration. Any thread.
#pragma once

#include <string>
#include <string_view>

// The address in the setting followed by `tail`, over HTTPS unless the setting names a scheme. If the setting is empty
// that is logged and the result is empty too, so a request for it fails as it would with no network.
std::string serviceUrl(std::string_view setting, std::string_view tail = {});

// The text as one value of a query or a form: letters, digits and "-._~" stay as they are, and every other byte
// becomes %XX, so that no value can end itself and add fields of its own.
std::string queryValue(std::string_view text);
