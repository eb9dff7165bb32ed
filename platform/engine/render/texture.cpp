#include "platform/engine/render/texture.h"

#include <cstring>

#include "platform/engine/base/file_utils.h"
#include "platform/engine/scene/missing.h"

namespace engine {
namespace {

// The largest shipped picture takes some 60 KB and a kept more-games background at most some 15 MB, as a lossless
// PNG of 1440 x 2560, so this is enough for any that can be drawn, and keeps a huge or endless file at a path from
// taking the memory.
constexpr size_t MOST_PICTURE_FILE_BYTES = 16 << 20;

}  // namespace

bool Texture::init(Bitmap picture) {
    bitmap = std::move(picture);
    return !bitmap.pixels.empty();
}

bool Texture::init(std::span<const uint8_t> rgba, int width, int height) {
    if (width < 1 || height < 1 || rgba.size() != sizeof(Pixel) * width * height) return false;
    streaming = true;
    bitmap.reset(width, height);
    update(rgba);
    return true;
}

void Texture::update(std::span<const uint8_t> rgba) {
    if (streaming && rgba.size() == bitmap.pixels.size() * sizeof(Pixel))
        std::memcpy(bitmap.pixels.data(), rgba.data(), rgba.size());
}

Texture* TextureCache::load(const std::string& path) {
    if (auto known = loaded.find(path); known != loaded.end()) return known->second.get();

    const std::optional<Bytes> bytes = fileExists(path) ? readFile(path, MOST_PICTURE_FILE_BYTES) : std::nullopt;
    std::optional<Bitmap> picture = bytes ? decodePicture(*bytes) : std::nullopt;
    if (!picture) {
        reportMissing("the picture \"" + path + (bytes ? "\" is damaged" : "\" is missing"));
        return nullptr;
    }
    return (loaded[path] = create<Texture>(std::move(*picture))).get();
}

}  // namespace engine
