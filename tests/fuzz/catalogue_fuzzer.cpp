// Any text, read as both more-games catalogues: nothing is thrown, and no picture could land outside its folder.

#include <cstdlib>
#include <filesystem>

#include "services/platform/more_catalogue.h"

namespace {

void checkFileName(const std::string& address) {
    const std::optional<std::string> name = pictureFileName(address);
    if (!name) return;
    // As the operating system will see it, which is up to the first NUL.
    const std::filesystem::path path = ("/data/" + *name).c_str();
    if (path.lexically_normal().parent_path() != "/data" || path.extension() != ".png") std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view json{reinterpret_cast<const char*>(data), size};
    readMainCatalogue(json, "our.game");

    for (const MoreDevice& device : {MoreDevice{VARN_OS_ANDROID, VARN_SCREEN_PORTRAIT, ".png", "our.game", "DE"},
                                     MoreDevice{VARN_OS_IOS, VARN_SCREEN_LANDSCAPE, ".png", "1", ""}}) {
        const std::optional<CategoryCatalogue> catalogue = readCategoryCatalogue(json, device);
        if (!catalogue) continue;
        for (const std::string& address : catalogue->extraAddresses) checkFileName(address);
        for (const CategoryCatalogue::App& app : catalogue->apps) checkFileName(app.iconAddress);
    }
    return 0;
}
