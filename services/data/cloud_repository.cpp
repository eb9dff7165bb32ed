/*
 * Runs one load or save at a time through the shared FirebaseStorageClient. A request sets Loading
 * or Saving, `progress` polls the client until it settles, and the outcome stays until the next
 * request. A request made while one is under way is refused with false.
 */
#include "services/data/cloud_repository.h"

#include "services/data/firebase_storage_client.h"

bool CloudRepository::loadRequest(const char* /*key*/) {
    if (isWaiting()) return false;
    started = FirebaseStorageClient::instance().load();
    current = Loading;
    return true;
}

bool CloudRepository::saveRequest(const char* /*key*/, const void* bytes, size_t length) {
    if (isWaiting()) return false;
    started = FirebaseStorageClient::instance().save(bytes, length);
    current = Saving;
    return true;
}

void CloudRepository::progress() {
    if (!isWaiting()) return;
    // A request that the client did not start counts as Failed, since the client's status would
    // then tell of something else.
    switch (started ? FirebaseStorageClient::instance().status() : FirebaseStorageClient::Failed) {
        case FirebaseStorageClient::Loading:
        case FirebaseStorageClient::Saving: break;
        case FirebaseStorageClient::Loaded: current = Loaded; break;
        case FirebaseStorageClient::Saved: current = Saved; break;
        case FirebaseStorageClient::LoadNotFound: current = NotFound; break;
        default: current = Failed; break;
    }
}

std::vector<uint8_t> CloudRepository::loadedData() const { return FirebaseStorageClient::instance().loadedData(); }

bool CloudRepository::isWaiting() const { return current == Loading || current == Saving; }

PlayerCloudRepository& PlayerCloudRepository::instance() {
    static PlayerCloudRepository repository;
    return repository;
}
