#include "services/data/firebase_storage_client.h"

#include <utility>

#include "platform/java/bridge.h"
#include "services/platform/java_classes.h"

using java_classes::STORAGE_CLIENT;

namespace {

bool isSettled(FirebaseStorageClient::Status status) {
    using enum FirebaseStorageClient::Status;
    return status != None && status != Authenticating && status != Loading && status != Saving && status != Deleting;
}

}  // namespace

FirebaseStorageClient& FirebaseStorageClient::instance() {
    static FirebaseStorageClient client;
    return client;
}

bool FirebaseStorageClient::isAvailable() const { return java::callStatic<bool>(STORAGE_CLIENT, "isAvailable"); }

void FirebaseStorageClient::auth() {
    current = Authenticating;
    // No answer comes to a call that could not be made, so it fails like an authentication.
    if (!java::tryCallStatic(STORAGE_CLIENT, "auth")) current = Failed;
}

bool FirebaseStorageClient::save(const void* bytes, size_t length) {
    const auto* first = static_cast<const uint8_t*>(bytes);
    return startRequest(
        Saving, [&] { return java::callStatic<bool>(STORAGE_CLIENT, "save", java::ByteArray(first, first + length)); });
}

bool FirebaseStorageClient::load() {
    return startRequest(Loading, [] { return java::callStatic<bool>(STORAGE_CLIENT, "load"); });
}

std::vector<uint8_t> FirebaseStorageClient::loadedData() const {
    std::lock_guard lock{blobMutex};
    return blob;
}

void FirebaseStorageClient::completeLoad(std::vector<uint8_t> bytes) {
    std::lock_guard lock{blobMutex};
    blob = std::move(bytes);
    current = Loaded;
}

// The waiting status goes in before the call, where it cannot overwrite a quick outcome. For the same reason it is
// taken back after a refusal only if it is still there.
bool FirebaseStorageClient::startRequest(Status waiting, const std::function<bool()>& askJava) {
    Status previous = current;
    do {
        if (!isSettled(previous)) return false;
    } while (!current.compare_exchange_weak(previous, waiting));

    if (askJava()) return true;
    current.compare_exchange_strong(waiting, previous);
    return false;
}
