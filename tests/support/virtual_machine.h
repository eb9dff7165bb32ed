// A real Java virtual machine for a test. A process can start only one.
#pragma once

#include <jni.h>

#include <string>

// Its checks of JNI calls are on, and report on the standard output. Null if it does not start.
JavaVM* startVirtualMachine(const std::string& classPath = {});
