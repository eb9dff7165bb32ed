/*
 * Starts a Java virtual machine inside the test process through JNI's invocation interface.
 */
#include "tests/support/virtual_machine.h"

#include <vector>

JavaVM* startVirtualMachine(const std::string& classPath) {
    // The options only point into these strings, so the array has to live until `JNI_CreateJavaVM`
    // returns.
    std::string texts[] = {"-Xcheck:jni", "-Xint", "-Djava.class.path=" + classPath};
    std::vector<JavaVMOption> options;
    for (std::string& text : texts) options.push_back({text.data(), nullptr});

    // JNI_FALSE makes an unrecognised option an error instead of skipping it.
    JavaVMInitArgs arguments{JNI_VERSION_1_8, static_cast<jint>(options.size()), options.data(), JNI_FALSE};
    JavaVM* machine = nullptr;
    void* env = nullptr;
    return JNI_CreateJavaVM(&machine, &env, &arguments) == JNI_OK ? machine : nullptr;
}

// The virtual machine keeps its memory until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libjvm.so\nleak:libjli.so\n"; }
