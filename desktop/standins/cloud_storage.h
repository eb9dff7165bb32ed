// Stands in for the cloud-storage client. The blob is the file player.blob in the folder standIns.cloud.folder, by
// default cloud/; a relative folder is taken from the data folder. Called on any thread, it answers from its own.
#pragma once

#include <string>

#include "platform/engine/system/time_source.h"
#include "platform/java/in_process_bridge.h"

namespace desktop {

class CloudStorage {
public:
    explicit CloudStorage(java::InProcessBridge& bridge);

private:
    void upload(const java::ByteArray& blob) const;
    void download() const;

    const std::string blobPath;
    // Last, so that an upload under way can finish before anything else goes.
    engine::Worker worker;
};

}  // namespace desktop
