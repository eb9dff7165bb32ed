// What the app's Java side tells native code, under the names of its native methods. The exported JNI functions only
// convert their arguments and call these; stand-ins for the Java classes call them directly.
//
// Any thread, also from inside the call that a notice answers. None touches a record or a screen: each sets a status
// or queues its work for the main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace notices {

// AndroidStoreClient
void consumeProductSuccess(std::string productId);

// FirebaseStorageClient
void onAuthSuccess();
void onAuthFailure();
void onSaveSuccess();
void onSaveFailure();
void onLoadSuccess(std::vector<uint8_t> blob);
void onLoadFailure(bool notFound);
void onDeleteSuccess();
void onDeleteFailure();

// AdmobRewardedVideo
void onCompletionLoadAdSuccess();
void onCompletionLoadAdFailed();
void onCompletionRewarded(int32_t amount);
void onCompletionClosed();

// GooglePlayGame
void onCompleteSignIn(bool signedIn);

// MoreManager. The platform key is "AOS_PACKAGE" or "iOS_APPID" and the image type "webp" or "png". An empty optional
// stands for Java's null.
void NativeMoreSet(const std::string& platformKey, const std::string& imageType, std::string country,
                   std::optional<std::string> package, std::optional<std::string> extra, bool screen, bool deny);
void NativeInstallPackage(std::string package);

}  // namespace notices
