// Reference counting for the objects that the engine shares with the game. Main thread only.
//
// A new object has one reference. `create` hands that reference to the autorelease pool, which the frame loop drains
// at the end of every frame: an object that nobody has retained by then is freed.
#pragma once

#include <new>
#include <utility>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() = default;

    void retain() { ++references; }
    void release();
    // Gives up one reference at the end of the frame.
    void autorelease();

protected:
    Ref() = default;

private:
    int references = 1;
};

void drainAutoreleasePool();

// Makes a T and runs its `init` with the arguments. The result is autoreleased, or null if either step failed.
template <class T, class... Args>
T* create(Args&&... args) {
    T* object = new (std::nothrow) T;
    if (object && object->init(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

// Holds one reference for as long as it points at an object.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* target) : object(target) {
        if (object) object->retain();
    }
    RefPtr(const RefPtr& other) : RefPtr(other.object) {}
    RefPtr(RefPtr&& other) noexcept : object(std::exchange(other.object, nullptr)) {}
    ~RefPtr() {
        if (object) object->release();
    }

    RefPtr& operator=(RefPtr other) noexcept {
        std::swap(object, other.object);
        return *this;
    }

    T* get() const { return object; }
    T* operator->() const { return object; }
    T& operator*() const { return *object; }
    explicit operator bool() const { return object != nullptr; }
    bool operator==(const RefPtr&) const = default;

private:
    T* object = nullptr;
};

}  // namespace engine
