// Texts and scene files in the player's language. Main thread only.
#pragma once

#include <string>

class Localization {
public:
    static Localization& instance();

    // The Java side's text for an upper-case key.
    static std::string text(const std::string& key);
};

class CSLocalizeMap {
public:
    static CSLocalizeMap& instance();

    // The scene file to load for `path`: its Korean variant if it has one and the engine's language is Korean.
    static std::string localize(std::string path);
};

// The language code as the main activity reports it, which may differ from the engine's language.
std::string getDeviceLanguage();
bool isDeviceLanguageKorean();
