#include "emulator/rom/jt_file_in.h"

#include "platform/engine/base/file_utils.h"

namespace KELEMUPROCESS {

bool JtFileIn::readFile(const std::string& path) {
    release();
    if (!engine::fileExists(path)) return false;
    auto content = engine::readFile(path);
    if (!content || content->empty() || content->size() > INT32_MAX) return false;
    bytes = std::move(*content);
    return true;
}

void JtFileIn::release() { bytes = std::vector<uint8_t>{}; }

}  // namespace KELEMUPROCESS
