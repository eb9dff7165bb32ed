// A title's ROM images and start state by entry number, read from one archive or from separate files.
// One thread at a time.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "emulator/rom/arc_file.h"
#include "emulator/rom/jt_file_in.h"

namespace KELEMUPROCESS {

// Every pointer that it hands out is valid until it loads again or is destroyed. A failed load leaves no entries.
class RomFile {
public:
    RomFile() = default;
    RomFile(const RomFile&) = delete;
    RomFile& operator=(const RomFile&) = delete;

    // The caller gives the key, the start offset and the generator in `info`; the file's bytes and size are filled in.
    bool loadArc(ARCDATAINFO& info, const std::string& path);
    // One entry for each path. An empty path gives an empty entry.
    bool loadRomImage(const std::vector<std::string>& paths);

    int32_t getRomImageCount() const { return static_cast<int32_t>(images.size()); }
    // Null and 0 for an entry that is empty or does not exist.
    const uint8_t* getRomImage(int32_t index) const { return has(index) ? images[index] : nullptr; }
    int32_t getRomImageSize(int32_t index) const { return has(index) ? sizes[index] : 0; }

    // All entries at once, as a board's set-up takes them.
    const uint8_t* const* getRomImageList() const { return images.data(); }
    const int32_t* getRomImageSizeList() const { return sizes.data(); }

    // Why the last archive was refused, when it reads but is larger than a board holds; otherwise empty.
    const std::string& getRefusal() const { return reader.getRefusal(); }

private:
    bool has(int32_t index) const { return index >= 0 && index < getRomImageCount(); }
    void clear();
    void offer(std::span<const uint8_t> entry);

    std::vector<const uint8_t*> images;
    std::vector<int32_t> sizes;
    std::vector<JtFileIn> files;
    arcFileClass reader;
};

}  // namespace KELEMUPROCESS
