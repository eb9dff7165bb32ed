// Reads the two JSON documents behind the more-games screen. They come from the network, so nothing about them is
// taken on trust: a value of the wrong type, or nesting without end, counts as a document that does not parse.
// Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum VARN_OS : uint8_t { VARN_OS_ANDROID, VARN_OS_IOS };
enum VARN_IMGTYPE : uint8_t { VARN_IMGTYPE_WEBP, VARN_IMGTYPE_PNG };
enum VARN_SCREEN : uint8_t { VARN_SCREEN_LANDSCAPE, VARN_SCREEN_PORTRAIT };

// Whom the catalogues are read for.
struct MoreDevice {
    VARN_OS platform = VARN_OS_ANDROID;
    VARN_SCREEN screen = VARN_SCREEN_PORTRAIT;
    // Completes the pictures' addresses, which the catalogue gives without an extension.
    std::string imageSuffix{};
    std::string package{};
    std::string country{};
};

struct CategoryCatalogue {
    static constexpr int16_t DEFAULT_RATE = 10;
    static constexpr size_t EXTRA_PICTURES = 6;
    // Three screens' worth, so that a visit after the first still shows others. The rest of a longer list is not read:
    // each app costs a download and a file.
    static constexpr size_t MOST_APPS = 36;

    struct App {
        std::string id;
        std::string iconAddress;
    };

    // How often the screen opens by itself at start-up, in per cent.
    int16_t rate = DEFAULT_RATE;
    // Background, got-it mark, icon frame, and the more, start and close buttons, as far as the first that is missing.
    std::vector<std::string> extraAddresses;
    // Those that may be advertised on the device, the first MOST_APPS of them. None if an extra picture is missing.
    std::vector<App> apps;
};

// The address of the category catalogue that the main catalogue assigns to the package, if it does.
std::optional<std::string> readMainCatalogue(std::string_view json, const std::string& package);

// Nothing if the document does not parse or bars the device's package.
std::optional<CategoryCatalogue> readCategoryCatalogue(std::string_view json, const MoreDevice& device);

// The name to keep a picture under: the end of its address, provided that it is a plain file name.
std::optional<std::string> pictureFileName(std::string_view address);
