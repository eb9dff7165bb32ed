package com.varnolt.jp.Halvex;

import static com.varnolt.util.JavaSide.record;
import static com.varnolt.util.JavaSide.send;

class AndroidStoreClient {
    static native void consumeProductSuccess(String productId);

    static String price(String productId) { return "₩1,000 for " + productId; }
    static void purchase(String productId) { send(() -> consumeProductSuccess(productId)); }
}

class FirebaseStorageClient {
    static native void onAuthSuccess();
    static native void onAuthFailure();
    static native void onSaveSuccess();
    static native void onSaveFailure();
    static native void onLoadSuccess(byte[] blob);
    static native void onLoadFailure(boolean notFound);
    static native void onDeleteSuccess();
    static native void onDeleteFailure();

    private static byte[] saved;

    static boolean isAvailable() { return true; }
    static void auth() { send(() -> onAuthSuccess()); }

    static boolean save(byte[] blob) {
        saved = blob;
        send(() -> onSaveSuccess());
        return true;
    }

    static boolean load() {
        send(saved == null ? () -> onLoadFailure(true) : () -> onLoadSuccess(saved));
        return true;
    }

    static void failAuth() { send(() -> onAuthFailure()); }
    static void failSave() { send(() -> onSaveFailure()); }
    static void failLoad() { send(() -> onLoadFailure(false)); }
    static void failDelete() { send(() -> onDeleteFailure()); }
    static void delete() { send(() -> onDeleteSuccess()); }
}

class AdmobRewardedVideo {
    static native void onCompletionLoadAdSuccess();
    static native void onCompletionLoadAdFailed();
    static native void onCompletionRewarded(int amount);
    static native void onCompletionClosed();

    private static int loads;

    static void load() { send(loads++ == 0 ? () -> onCompletionLoadAdFailed() : () -> onCompletionLoadAdSuccess()); }

    static void show() {
        send(() -> {
            onCompletionRewarded(7);
            onCompletionClosed();
        });
    }
}

class GooglePlayGame {
    static native void onCompleteSignIn(boolean signedIn);

    private static boolean signedIn;

    static boolean isSignIn() { return signedIn; }
    static int silentSignInStatus() { return 2; }
    static void signIn() { send(() -> onCompleteSignIn(signedIn = true)); }
    static void signOut() { signedIn = false; }
    static void showAchivements() { record("showAchivements"); }
    static void showLeaderBoard() { record("showLeaderBoard"); }
    static void postAchievement(String id, int value) { record("postAchievement " + value); }
    static void postLeaderboard(String id, int score) { record("postLeaderboard " + score); }
}

class OrventaApplication {
    static String getString(String key) { return key + " 소리"; }
    static int getVersionCode() { return 17; }
}

class MainActivity {
    static String getLanguage() { return "ko"; }
    static void goMarketApp(int market, String packageId) { record("goMarketApp " + market + " " + packageId); }
    static void goGoogleVarnolt() { record("goGoogleVarnolt"); }
}

class AndroidVarnoltService {
    static void goShare() { record("goShare"); }
}
