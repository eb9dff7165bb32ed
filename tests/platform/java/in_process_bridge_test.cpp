/*
 * Checks the signatures derived from C++ types and how a bridge inside the process finds its
 * methods by them.
 */
#include "platform/java/in_process_bridge.h"

#include <gtest/gtest.h>

namespace java {
namespace {

TEST(JavaSignature, FollowsFromTheTypes) {
    EXPECT_EQ(signatureOf<void>(), "()V");
    EXPECT_EQ((signatureOf<bool, ByteArray>()), "([B)Z");
    EXPECT_EQ((signatureOf<std::string, int, const char*>()), "(ILjava/lang/String;)Ljava/lang/String;");
}

TEST(InProcessBridge, FindsAMethodOnlyByClassNameAndSignature) {
    InProcessBridge bridge;
    bridge.define("a.b.Class", "repeat",
                  [](int count, const std::string& text) { return std::string(count, text[0]); });
    // Defining a method is not enough: until the bridge is set, calls return an empty value.
    EXPECT_EQ(callStatic<std::string>("a.b.Class", "repeat", 3, "x"), "");

    setBridge(&bridge);
    EXPECT_EQ(callStatic<std::string>("a.b.Class", "repeat", 3, "x"), "xxx");
    EXPECT_EQ(callStatic<std::string>("a/b/Class", "repeat", 1, "y"), "y");
    EXPECT_EQ(callStatic<std::string>("a.b.Other", "repeat", 3, "x"), "");
    EXPECT_EQ(callStatic<std::string>("a.b.Class", "repeat", "x", 3), "");
    // The return type is part of the signature, so asking for an int finds nothing.
    EXPECT_EQ(callStatic<int>("a.b.Class", "repeat", 3, "x"), 0);
    EXPECT_FALSE(callStatic<bool>("a.b.Class", "other"));
    // The bridge is a local, so the global pointer must not outlive it.
    setBridge(nullptr);
}

}  // namespace
}  // namespace java
