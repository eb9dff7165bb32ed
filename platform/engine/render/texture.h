// The pixels that sprites show: a picture file, or memory that the game fills anew every frame. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>

#include "platform/engine/render/bitmap.h"
#include "platform/engine/system/ref.h"

namespace engine {

class Texture : public Ref {
public:
    // A still picture, which is scaled smoothly.
    bool init(Bitmap picture);
    // A streaming texture, whose pixels stay crisp when it is scaled. The bytes are red, green, blue and alpha, in rows
    // from the top, with the colour already multiplied by alpha; false if their number does not fit the size.
    bool init(std::span<const uint8_t> rgba, int width, int height);

    // Replaces all the pixels of a streaming texture. A buffer of another size is ignored.
    void update(std::span<const uint8_t> rgba);

    const Bitmap& getBitmap() const { return bitmap; }
    bool isStreaming() const { return streaming; }

private:
    Bitmap bitmap;
    bool streaming = false;
};

// Decodes each picture file once.
class TextureCache {
public:
    // The path is absolute or goes through the search paths. A missing or damaged file is reported and gives null.
    Texture* load(const std::string& path);

private:
    std::map<std::string, RefPtr<Texture>> loaded;
};

}  // namespace engine
