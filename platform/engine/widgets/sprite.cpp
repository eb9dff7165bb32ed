#include "platform/engine/widgets/sprite.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/engine/app/runtime.h"
#include "platform/engine/render/canvas.h"
#include "platform/engine/render/resample.h"

namespace engine {
namespace {

// Takes whole clockwise quarter turns out of a placement and returns their number, which is 0 if none makes it upright.
int straighten(Transform& placement) {
    // From the unit square of a picture turned once to that of the picture itself.
    constexpr Transform FROM_TURNED{{0, -1}, {1, 0}, {0, 1}};
    Transform candidate = placement;
    for (int turns = 0; turns < 4; ++turns, candidate = candidate * FROM_TURNED) {
        if (!isUpright(candidate)) continue;
        placement = candidate;
        return turns;
    }
    return 0;
}

// The edges of the three slices along one axis, in the picture and on the screen.
struct Slices {
    std::array<int, 4> from;
    std::array<int, 4> to;

    Slices(int middleStart, int middleEnd, int pictureLength, float nodeLength, int pixels)
        : from{0, middleStart, middleEnd, pictureLength} {
        const int endCap = pictureLength - middleEnd;
        // Caps that do not fit are squeezed.
        const float room = std::max<float>({nodeLength * view().getContentScale(), 1.0f * (middleStart + endCap), 1});
        const int start = static_cast<int>(std::lround(middleStart * pixels / room));
        to = {0, start, std::max(start, pixels - static_cast<int>(std::lround(endCap * pixels / room))), pixels};
    }
};

PixelRect cell(const std::array<int, 4>& columns, const std::array<int, 4>& rows, size_t column, size_t row) {
    return {columns[column], rows[row], columns[column + 1] - columns[column], rows[row + 1] - rows[row]};
}

}  // namespace

bool Sprite::init(Size plainSize) {
    init(nullptr, {});
    setSize(plainSize);
    plain = true;
    return true;
}

bool Sprite::init(const std::string& path) {
    Texture* picture = textures().load(path);
    return init(picture, picture ? picture->getBitmap().bounds() : PixelRect{});
}

bool Sprite::init(Texture* source, PixelRect sourcePart) {
    texture = source;
    part = source ? sourcePart.intersection(source->getBitmap().bounds()) : PixelRect{};
    const float contentScale = view().getContentScale();
    setSize({part.width / contentScale, part.height / contentScale});
    setAnchor({0.5f, 0.5f});
    return true;
}

void Sprite::draw(Canvas& canvas, const Transform& placement, uint8_t shownOpacity) {
    const Pixel tint = toPixel(getColor(), shownOpacity);
    if (plain) canvas.fill(placement, tint);
    if (part.isEmpty()) return;

    Transform upright = placement;
    if (texture->isStreaming()) {
        // Turning the few pixels of the source is far cheaper than drawing the enlarged picture at an angle.
        turn(texture->getBitmap(), part, straighten(upright), turned);
        cache.invalidate();
    }
    cache.draw(canvas, *this, upright, tint);
}

void Sprite::rasterise(Bitmap& target) const {
    if (texture->isStreaming())
        resample(turned, turned.bounds(), target, target.bounds(), Filter::CRISP);
    else
        resample(texture->getBitmap(), part, target, target.bounds(), Filter::SMOOTH);
}

bool NineSliceSprite::init(const std::string& path, PixelRect capInsets) {
    middle = capInsets;
    return Sprite::init(path);
}

void NineSliceSprite::rasterise(Bitmap& target) const {
    const Bitmap& picture = getTexture()->getBitmap();
    PixelRect stretched = middle.intersection(picture.bounds());
    if (stretched.isEmpty()) stretched = picture.bounds();

    const Slices columns{stretched.x, stretched.right(), picture.width, getSize().width, target.width};
    const Slices rows{stretched.y, stretched.bottom(), picture.height, getSize().height, target.height};
    for (size_t row = 0; row < 3; ++row) {
        for (size_t column = 0; column < 3; ++column) {
            resample(picture, cell(columns.from, rows.from, column, row), target,
                     cell(columns.to, rows.to, column, row), Filter::SMOOTH);
        }
    }
}

}  // namespace engine
