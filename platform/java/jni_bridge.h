// The bridge into a real Java virtual machine. Any thread: one that the machine does not know is attached on its first
// call and detached when it ends. No call leaves an exception pending or a local reference behind.
#pragma once

#include <jni.h>

#include "platform/java/bridge.h"

namespace java {

class JniBridge final : public Bridge {
public:
    // `mainActivity`, if given, is a global reference that outlives the bridge.
    explicit JniBridge(JavaVM* virtualMachine, jobject mainActivity = nullptr)
        : machine(virtualMachine), activity(mainActivity) {}

    // A method that throws is logged and gives nothing.
    std::optional<Value> call(std::string_view className, std::string_view method, std::string_view signature,
                              std::span<const Value> arguments) override;

    void* environment() override;
    void* mainActivity() override { return activity; }

private:
    JavaVM* machine;
    jobject activity;
};

// For the arguments of native methods. Null gives an empty result. The text is standard UTF-8, not JNI's variant.
std::string toString(JNIEnv* env, jstring text);
ByteArray toBytes(JNIEnv* env, jbyteArray array);

}  // namespace java
