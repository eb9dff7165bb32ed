// A fresh, empty writable directory for one test, removed afterwards. The settings store is closed and the overridden
// settings are forgotten at both ends, so that no test sees another's.
#pragma once

#include <string>
#include <string_view>

class TemporaryDataFolder {
public:
    TemporaryDataFolder();
    TemporaryDataFolder(const TemporaryDataFolder&) = delete;
    TemporaryDataFolder& operator=(const TemporaryDataFolder&) = delete;
    ~TemporaryDataFolder();

    // The absolute path of a file in the folder; with no name, of the folder, ending in a slash.
    std::string path(std::string_view name = {}) const { return folder + std::string{name}; }

    // Puts a file there and returns its path.
    std::string write(std::string_view name, std::string_view content) const;

private:
    std::string folder;
};
