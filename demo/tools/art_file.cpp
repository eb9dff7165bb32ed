/*
 * Reads art files line by line into an Art. A line that starts with a space holds pixels, and any
 * other is blank, a comment or a command whose first word picks the method. Pixels and brushes go
 * to the drawing begun last, so order matters: a drawing comes before its pixels, noise before a
 * band, and a block before its stamp. The Reader lasts for one file, so terrain does not carry
 * over to the next, but drawings in the Art do.
 */
#include "demo/tools/art_file.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>

#include "demo/tools/images.h"

namespace demo {
namespace {

// A character's position is its pen, so '.' is 0 and 'a' is 10.
constexpr std::string_view PENS = ".123456789abcdef";

class Reader {
public:
    explicit Reader(Art& art) : art(art) {}

    // False when the line makes no sense.
    bool readLine(const std::string& line) {
        // A new stream also drops the end-of-line state and the hexadecimal mode left by the line
        // before.
        words = std::istringstream(line);
        if (line.starts_with(' ')) return readPixels();

        // A line without a leading space, even an empty one, ends the strip, so the next pixels
        // begin new frames.
        stripStart.reset();
        std::string command;
        if (!(words >> command) || command.starts_with('#')) return true;
        if (command == "palette") return readPalette();
        if (command == "sprite" || command == "characters" || command == "block") return beginDrawing(command);
        if (command == "background" || command == "foreground") return beginDrawing(command) && addCanvas();
        return !art.drawings.empty() && !frames().empty() && paint(command, frames().back());
    }

private:
    std::vector<Picture>& frames() { return art.drawings.back().frames; }

    bool readPalette() {
        Palette& palette = art.palettes.emplace_back();
        words >> palette.name >> std::hex;
        for (uint32_t colour; words >> colour;) palette.colours.push_back(colour);
        // Stopping before the end means a word that is no hexadecimal number. At most 15 colours
        // fit, as the list starts at pen 1.
        return words.eof() && palette.colours.size() < PENS.size();
    }

    bool beginDrawing(const std::string& kind) {
        art.drawings.push_back({kind, {}, {}});
        return static_cast<bool>(words >> art.drawings.back().name);
    }

    bool addCanvas() {
        int width, height;
        if (!(words >> width >> height) || width < 1 || height < 1) return false;
        frames().emplace_back(width, height);
        return true;
    }

    // One more row for each of the frames that stand side by side in this strip.
    bool readPixels() {
        if (art.drawings.empty()) return false;
        // The first row of a strip notes how many frames there are, and each later row starts from
        // there again. With two frames present, a strip of three words a row fills frames 2, 3 and
        // 4.
        if (!stripStart) stripStart = frames().size();
        size_t index = *stripStart;
        for (std::string row; words >> row; index++) {
            if (index == frames().size()) frames().emplace_back(row.size(), 0);
            Picture& frame = frames()[index];
            if (std::ssize(row) != frame.width || row.find_first_not_of(PENS) != row.npos) return false;
            for (char pen : row) frame.values.push_back(PENS.find(pen));
            frame.height++;
        }
        return true;
    }

    bool paint(const std::string& brush, Picture& canvas) {
        if (brush == "stamp") return stampBlocks(canvas);
        if (int seed, span; brush == "noise" && words >> seed >> span) {
            // A wider span would leave addHills a grid with no corners, and a remainder by zero
            // when it wraps.
            if (span > std::min(canvas.width, canvas.height)) return false;
            terrain = makeTerrain(canvas.width, canvas.height, seed, span);
        } else if (Band b; brush == "band" && words >> b.from >> b.to >> b.firstPen >> b.lastPen >> b.relief) {
            if (terrain.values.empty() || b.firstPen > b.lastPen) return false;
            paintBand(canvas, terrain, b);
        } else if (int count, firstPen, lastPen; brush == "stars" && words >> seed >> count >> firstPen >> lastPen) {
            // With lastPen one below firstPen, paintStars would take a remainder by zero.
            if (firstPen > lastPen) return false;
            paintStars(canvas, seed, count, firstPen, lastPen);
        } else {
            return false;
        }
        return true;
    }

    bool stampBlocks(Picture& canvas) {
        std::string name;
        words >> name;
        const auto block = std::ranges::find(art.drawings, name, &Drawing::name);
        if (block == art.drawings.end() || block->frames.empty()) return false;
        for (int x, y; words >> x >> y;) stamp(canvas, block->frames.front(), x, y);
        return words.eof();
    }

    Art& art;
    std::istringstream words;
    std::optional<size_t> stripStart;
    Terrain terrain;
};

}  // namespace

void readArtFile(const std::filesystem::path& path, Art& art) {
    std::ifstream file(path);
    if (!file) fail("cannot read " + path.string());
    Reader reader(art);
    int number = 1;
    for (std::string line; std::getline(file, line); number++) {
        if (!reader.readLine(line))
            fail(path.string() + ":" + std::to_string(number) + ": cannot make sense of this line");
    }
}

}  // namespace demo
