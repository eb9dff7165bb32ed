/*
 * Holds the one bridge that the whole process shares and forwards requests for native handles to
 * it.
 */
#include "platform/java/bridge.h"

#include <algorithm>
#include <atomic>

namespace java {
namespace {

std::atomic<Bridge*> installedBridge = nullptr;

}  // namespace

void setBridge(Bridge* bridge) { installedBridge = bridge; }

Bridge* currentBridge() { return installedBridge; }

void* environment() {
    // One load into a local keeps the test and the call on the same pointer, even if another
    // thread replaces it.
    Bridge* bridge = currentBridge();
    return bridge ? bridge->environment() : nullptr;
}

void* mainActivity() {
    Bridge* bridge = currentBridge();
    return bridge ? bridge->mainActivity() : nullptr;
}

std::string slashForm(std::string_view className) {
    std::string name{className};
    std::replace(name.begin(), name.end(), '.', '/');
    return name;
}

}  // namespace java
