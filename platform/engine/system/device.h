// What the engine knows about the device it runs on, and the way to its browser. Any thread.
#pragma once

#include <functional>
#include <string>

namespace engine {

// The languages that the game tells apart; every other one counts as English.
enum class Language { English, Korean, Japanese };

// The setting device.language if it is not empty, otherwise the locale's language: "ko", for instance.
std::string languageCode();
Language currentLanguage();

// The setting device.country if it is not empty, otherwise the locale's country: "DE", or empty when it names none.
std::string countryCode();

// Hands the address to the handler that the host has set. With no handler it is only logged.
void openUrl(const std::string& url);
void setUrlHandler(std::function<void(const std::string& url)> handler);

}  // namespace engine
