/*
 * Calls JDK methods through the bridge on a real virtual machine, from the test's thread and from
 * a new one, and checks values, failures and what the calls leave behind.
 */
#include "platform/java/jni_bridge.h"

#include <gtest/gtest.h>

#include <thread>

#include "tests/support/virtual_machine.h"

namespace java {
namespace {

using namespace std::string_literals;

// The JDK's own classes serve as the Java side.
void checkCalls() {
    EXPECT_EQ(callStatic<int>("java.lang.Math", "max", -7, -3), -3);
    EXPECT_TRUE(callStatic<bool>("java/util/Arrays", "equals", ByteArray{0, 200}, ByteArray{0, 200}));
    // Java's bytes are signed, so 200 is -56 there and must come back as 200.
    EXPECT_EQ(callStatic<ByteArray>("java.util.Arrays", "copyOf", ByteArray{200}, 2), (ByteArray{200, 0}));
    // JNI's own UTF-8 writes NUL and the emoji differently from standard UTF-8, and the encoder's
    // output would show it.
    EXPECT_EQ(callStatic<std::string>("java.net.URLEncoder", "encode", "\0한😀"s, "UTF-8"), "%00%ED%95%9C%F0%9F%98%80");
    EXPECT_EQ(callStatic<std::string>("java.net.URLDecoder", "decode", "%00%F0%9F%98%80", "UTF-8"), "\0😀"s);

    // A null result, a method that throws, a missing method and a missing class.
    EXPECT_EQ(callStatic<std::string>("java.lang.System", "getProperty", "no.such.property"), "");
    EXPECT_EQ(callStatic<int>("java.lang.Integer", "parseInt", "x"), 0);
    EXPECT_FALSE(callStatic<bool>("java.lang.Math", "max"));
    callStatic("no.such.Class", "run");
    // A pending exception would spoil the next JNI calls, so the failures above must leave none.
    EXPECT_FALSE(static_cast<JNIEnv*>(environment())->ExceptionCheck());
}

TEST(JniBridge, CallsARealVirtualMachineFromAnyThread) {
    JavaVM* machine = startVirtualMachine();
    ASSERT_TRUE(machine);
    JniBridge bridge{machine};
    setBridge(&bridge);

    testing::internal::CaptureStdout();
    const int threads = callStatic<int>("java.lang.Thread", "activeCount");
    checkCalls();
    std::thread{checkCalls}.join();
    // A thread still attached after its end would raise this count.
    EXPECT_EQ(callStatic<int>("java.lang.Thread", "activeCount"), threads);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "The machine's checks found something.";
    setBridge(nullptr);
}

}  // namespace
}  // namespace java
