/*
 * Lists the entries of an archive, or of separate files, as parallel pointers and sizes. The
 * pointers lead into buffers that `reader` or `files` own, so a load clears lists and buffers
 * together before it reads.
 */
#include "emulator/rom/rom_file.h"

namespace KELEMUPROCESS {

bool RomFile::loadArc(ARCDATAINFO& info, const std::string& path) {
    clear();
    // The file is kept because `info` goes back to the caller pointing into it.
    JtFileIn& file = files.emplace_back();
    const bool found = file.readFile(path);
    info.data = file.getBytes().data();
    info.size = static_cast<int32_t>(file.getBytes().size());
    if (!found || !reader.importArcFile(info)) return false;

    // A failed import can leave entries in the reader, so they are listed only after success.
    for (const auto& entry : reader.getEntries()) offer(entry);
    return true;
}

bool RomFile::loadRomImage(const std::vector<std::string>& paths) {
    clear();
    files.resize(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        if (!paths[i].empty() && !files[i].readFile(paths[i])) return false;
    }
    for (const auto& file : files) offer(file.getBytes());
    return true;
}

void RomFile::clear() {
    images.clear();
    sizes.clear();
    files.clear();
    reader.release();
}

void RomFile::offer(std::span<const uint8_t> entry) {
    // A span of no bytes may still carry a pointer, hence the explicit null.
    images.push_back(entry.empty() ? nullptr : entry.data());
    sizes.push_back(static_cast<int32_t>(entry.size()));
}

}  // namespace KELEMUPROCESS
