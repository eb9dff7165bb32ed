#include "platform/engine/system/ref.h"

#include <vector>

namespace engine {
namespace {

std::vector<Ref*> autoreleasePool;

}  // namespace

void Ref::release() {
    if (--references == 0) delete this;
}

void Ref::autorelease() { autoreleasePool.push_back(this); }

void drainAutoreleasePool() {
    // A destructor may autorelease further objects.
    while (!autoreleasePool.empty())
        for (Ref* object : std::exchange(autoreleasePool, {})) object->release();
}

}  // namespace engine
