// The native methods of the app's Java classes, under the names by which the virtual machine finds them.

#include <jni.h>

#include "platform/java/jni_bridge.h"
#include "services/platform/java_notices.h"

namespace {

// Keeps Java's null apart from an empty string, which a plain conversion to std::string could not
// express.
std::optional<std::string> unlessNull(JNIEnv* env, jstring text) {
    return text ? std::optional{java::toString(env, text)} : std::nullopt;
}

}  // namespace

extern "C" {

// The virtual machine finds this function by its name, made of the package, class and method.
// Renaming any of them on the Java side without renaming it here makes the Java call fail with an
// UnsatisfiedLinkError. The jclass argument shows that the Java method is static.
JNIEXPORT void JNICALL Java_com_varnolt_jp_Halvex_AndroidStoreClient_consumeProductSuccess(JNIEnv* env, jclass,
                                                                                           jstring productId) {
    // The jstring is a local reference, valid only until this function returns, so the text is
    // converted now and only the C++ string travels on.
    notices::consumeProductSuccess(java::toString(env, productId));
}

JNIEXPORT void JNICALL Java_com_varnolt_jp_Halvex_FirebaseStorageClient_onAuthSuccess(JNIEnv*, jclass) {
    notices::onAuthSuccess();
}

JNIEXPORT void JNICALL Java_com_varnolt_jp_Halvex_FirebaseStorageClient_onAuthFailure(JNIEnv*, jclass) {
    notices::onAuthFailure();
}

JNIEXPORT void JNICALL Java_com_varnolt_jp_Halvex_FirebaseStorageClient_onSaveSuccess(JNIEnv*, jclass) {
    notices::onSaveSuccess();
}

JNIEXPORT void JNICALL Java_com_varnolt_jp_Halvex_FirebaseStorageClient_onSaveFailure(JNIEnv*, jclass) {
    notices::onSaveFailure();
}

JNIEXPORT void JNICALL Java_com_varnolt_jp_Halvex_FirebaseStorageClient_onLoadSuccess(JNIEnv* env, jclass,
                                                                                      jbyteArray blob) {
    // The bytes are copied out of the Java array before the notice, which lets the storage client
    // keep them after this call.
    notices::onLoadSuccess(java::toBytes(env, blob));
}

JNIEXPORT void JNICALL Java_com_varnolt_jp_Halvex_FirebaseStorageClient_onLoadFailure(JNIEnv*, jclass,
                                                                                      jboolean notFound) {
    // A jboolean is an unsigned byte; the conversion to bool turns any value but 0 into true.
    notices::onLoadFailure(notFound);
}

JNIEXPORT void JNICALL Java_com_varnolt_jp_Halvex_FirebaseStorageClient_onDeleteSuccess(JNIEnv*, jclass) {
    notices::onDeleteSuccess();
}

JNIEXPORT void JNICALL Java_com_varnolt_jp_Halvex_FirebaseStorageClient_onDeleteFailure(JNIEnv*, jclass) {
    notices::onDeleteFailure();
}

JNIEXPORT void JNICALL Java_com_varnolt_jp_Halvex_AdmobRewardedVideo_onCompletionLoadAdSuccess(JNIEnv*, jclass) {
    notices::onCompletionLoadAdSuccess();
}

JNIEXPORT void JNICALL Java_com_varnolt_jp_Halvex_AdmobRewardedVideo_onCompletionLoadAdFailed(JNIEnv*, jclass) {
    notices::onCompletionLoadAdFailed();
}

JNIEXPORT void JNICALL Java_com_varnolt_jp_Halvex_AdmobRewardedVideo_onCompletionRewarded(JNIEnv*, jclass,
                                                                                          jint amount) {
    // A jint has 32 bits on every platform, so the amount reaches the int32_t parameter unchanged.
    notices::onCompletionRewarded(amount);
}

JNIEXPORT void JNICALL Java_com_varnolt_jp_Halvex_AdmobRewardedVideo_onCompletionClosed(JNIEnv*, jclass) {
    notices::onCompletionClosed();
}

JNIEXPORT void JNICALL Java_com_varnolt_jp_Halvex_GooglePlayGame_onCompleteSignIn(JNIEnv*, jclass, jboolean signedIn) {
    notices::onCompleteSignIn(signedIn);
}

// The name carries no argument types, so the virtual machine cannot notice a mismatch. The order
// and types here must follow the Java declaration exactly, or the arguments are misread.
JNIEXPORT void JNICALL Java_com_varnolt_util_MoreManager_NativeMoreSet(JNIEnv* env, jclass, jstring platformKey,
                                                                       jstring imageType, jstring country,
                                                                       jstring package, jstring extra, jboolean screen,
                                                                       jboolean deny) {
    // Only the package and the extra text are tested for null here. The notice drops the whole
    // call if either is missing.
    notices::NativeMoreSet(java::toString(env, platformKey), java::toString(env, imageType),
                           java::toString(env, country), unlessNull(env, package), unlessNull(env, extra), screen,
                           deny);
}

// Like the method above, this belongs to a class in com.varnolt.util and not in the app's own
// package, which is why the prefix differs.
JNIEXPORT void JNICALL Java_com_varnolt_util_MoreManager_NativeInstallPackage(JNIEnv* env, jclass, jstring package) {
    notices::NativeInstallPackage(java::toString(env, package));
}

}  // extern "C"
