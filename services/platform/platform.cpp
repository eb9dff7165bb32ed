/*
 * Asks the Java application class for the app's version code, through one shared object made at
 * first use.
 */
#include "services/platform/platform.h"

#include "platform/java/bridge.h"
#include "services/platform/java_classes.h"

Platform& Platform::instance() {
    static Platform platform;
    return platform;
}

unsigned Platform::versionCode() const {
    return static_cast<unsigned>(java::callStatic<int32_t>(java_classes::APPLICATION, "getVersionCode"));
}
