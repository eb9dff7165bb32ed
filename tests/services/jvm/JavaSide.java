package com.varnolt.util;

/** What the test's Java classes share. */
public class JavaSide {
    private static final StringBuilder calls = new StringBuilder();

    static void loadLibrary(String path) { System.load(path); }

    public static synchronized void record(String call) { calls.append(call).append(';'); }

    static synchronized String takeCalls() {
        String taken = calls.toString();
        calls.setLength(0);
        return taken;
    }

    /** Sends notices from a Java thread of their own and waits for it. A failure shows among the calls. */
    public static void send(Runnable notices) {
        Thread thread = new Thread(notices);
        thread.setUncaughtExceptionHandler((unused, failure) -> record(failure.toString()));
        thread.start();
        try {
            thread.join();
        } catch (InterruptedException failure) {
            record(failure.toString());
        }
    }
}

class GdprManager {
    static String gdpr_getCountry() { return "de"; }
    static void gdpr_openUrl(String url) { JavaSide.record("gdpr_openUrl " + url); }
}

class MoreManager {
    static native void NativeMoreSet(String platformKey, String imageType, String country, String packageId,
                                     String extra, boolean screen, boolean deny);
    static native void NativeInstallPackage(String packageId);

    static void announce() {
        JavaSide.send(() -> {
            NativeInstallPackage("other.game");
            NativeMoreSet("AOS_PACKAGE", "webp", "KR", "our.game", null, true, false);
            NativeMoreSet("AOS_PACKAGE", "webp", null, "our.game", "", false, true);
        });
    }
}
