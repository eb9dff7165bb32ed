#include "emulator/rom/jt_file_in.h"

#include "platform/engine/base/file_utils.h"

namespace KELEMUPROCESS {
namespace {

// Many times what the board's processors can address, and still a size that a phone can hold. Sizes are kept in 31
// bits beyond here.
constexpr size_t LARGEST_FILE_BYTES = 64 << 20;

}  // namespace

bool JtFileIn::readFile(const std::string& path) {
    release();
    if (!engine::fileExists(path)) return false;
    auto content = engine::readFile(path, LARGEST_FILE_BYTES);
    if (!content || content->empty()) return false;
    bytes = std::move(*content);
    return true;
}

void JtFileIn::release() { bytes = std::vector<uint8_t>{}; }

}  // namespace KELEMUPROCESS
