#include "platform/engine/system/ending.h"

#include <atomic>

namespace engine {
namespace {

// A signal handler may only touch what takes no lock.
std::atomic<bool> endAsked = false;
static_assert(std::atomic<bool>::is_always_lock_free);

}  // namespace

bool isEndAsked() { return endAsked.load(std::memory_order_relaxed); }

void setEndAsked(bool asked) { endAsked.store(asked, std::memory_order_relaxed); }

}  // namespace engine
