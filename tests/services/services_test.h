// What the services' tests share: a fresh install, a clock that moves only when told to, and a Java side that each
// test fills with the methods it needs.
#pragma once

#include <gmock/gmock.h>

#include <string>
#include <string_view>

#include "platform/engine/system/config.h"
#include "platform/engine/system/main_thread.h"
#include "platform/engine/system/time_source.h"
#include "platform/java/in_process_bridge.h"
#include "services/platform/java_classes.h"
#include "services/platform/java_notices.h"
#include "tests/support/fresh_services.h"
#include "tests/support/temporary_data_folder.h"

using namespace std::literals;
using testing::ElementsAre;
using testing::IsEmpty;

inline engine::Bytes bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// A short text in msgpack.
inline std::string packed(std::string_view text) { return static_cast<char>(0xA0 + text.size()) + std::string{text}; }

// A running timer with any start, which the game itself cannot make.
inline BonusTimer timerStartedAt(Clock::TimePoint start) {
    BonusTimer timer;
    timer.reset();
    timer.fields([&]<class T>(const char*, T& value) {
        if constexpr (std::is_same_v<T, Clock::TimePoint>) value = start;
    });
    return timer;
}

class ServicesTest : public testing::Test {
protected:
    static constexpr Clock::TimePoint LAUNCH_TIME{1'700'000'000'123'456us};

    ServicesTest() {
        java::setBridge(&javaSide);
        relaunch();
    }

    ~ServicesTest() override {
        engine::cancelHttpRequests();
        engine::runMainThreadQueue();
        engine::drainAutoreleasePool();
        java::setBridge(nullptr);
    }

    static void relaunch() {
        restartServices();
        Clock::instance().start();
    }

    static engine::Bytes stored(const char* key) { return engine::SettingsStore::shared().read(key); }
    static void store(const char* key, std::string_view value) {
        engine::SettingsStore::shared().write(key, engine::asBytes(value));
    }

    static Player player() { return *PlayerDefaultRepository{}.load(); }

    TemporaryDataFolder folder;
    engine::SteppedClock time{LAUNCH_TIME};
    java::InProcessBridge javaSide;
};
