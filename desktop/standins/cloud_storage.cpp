#include "desktop/standins/cloud_storage.h"

#include <filesystem>

#include "desktop/standins/answer_delay.h"
#include "platform/engine/base/file_utils.h"
#include "platform/engine/system/config.h"
#include "services/platform/java_classes.h"
#include "services/platform/java_notices.h"

namespace desktop {
namespace {

using java_classes::STORAGE_CLIENT;

// A player's record takes well under a kilobyte. A longer blob is refused as out of reach, so nothing uploads over it.
constexpr size_t LARGEST_BLOB_BYTES = 1 << 20;

// A relative folder lies in the data folder, beside the other stand-ins' files.
std::string configuredBlobPath() {
    const std::string folder = engine::config::text("standIns.cloud.folder");
    return std::filesystem::path{engine::writableDirectory()} / (folder.empty() ? "cloud" : folder) / "player.blob";
}

}  // namespace

CloudStorage::CloudStorage(java::InProcessBridge& bridge) : blobPath(configuredBlobPath()) {
    // An upload that a kill cut short left its unfinished copy beside the blob.
    engine::removeUnfinishedWrites(std::filesystem::path{blobPath}.parent_path());
    bridge.define(STORAGE_CLIENT, "isAvailable", [] { return engine::config::flag("standIns.cloud.available"); });
    bridge.define(STORAGE_CLIENT, "auth", [this] { worker.post(notices::onAuthSuccess, answerDelay()); });
    bridge.define(STORAGE_CLIENT, "save", [this](const java::ByteArray& blob) {
        worker.post([this, blob] { upload(blob); }, answerDelay());
        return true;
    });
    bridge.define(STORAGE_CLIENT, "load", [this] {
        worker.post([this] { download(); }, answerDelay());
        return true;
    });
}

void CloudStorage::upload(const java::ByteArray& blob) const {
    if (engine::writeFileAtomically(blobPath, blob))
        notices::onSaveSuccess();
    else
        notices::onSaveFailure();
}

void CloudStorage::download() const {
    // Once told that there is no blob the game uploads over it, so one that is only out of reach must not count.
    std::error_code error;
    if (!exists(std::filesystem::status(blobPath, error)) && error == std::errc::no_such_file_or_directory)
        notices::onLoadFailure(true);
    else if (std::optional<engine::Bytes> blob = engine::readFile(blobPath, LARGEST_BLOB_BYTES))
        notices::onLoadSuccess(std::move(*blob));
    else
        notices::onLoadFailure(false);
}

}  // namespace desktop
