/*
 * Passes on what the Java side reports to the object that deals with it. Storage and video results
 * go straight to their singletons on the calling thread, while purchases and the calls to
 * MoreManager are queued for the main thread. Queued work owns its texts, since the caller's may
 * be gone by the time it runs.
 */
#include "services/platform/java_notices.h"

#include <utility>

#include "platform/engine/system/main_thread.h"
#include "services/data/diamond_consumer.h"
#include "services/data/firebase_storage_client.h"
#include "services/platform/ad_rewarded_video.h"
#include "services/platform/more_manager.h"
#include "services/platform/play_center.h"
#include "services/platform/product_shop.h"

namespace notices {
namespace {

using Storage = FirebaseStorageClient;

// The match is exact, case included. Any other key gives no platform, and the notice that carried
// it is then dropped.
std::optional<VARN_OS> platformOf(const std::string& key) {
    if (key == "AOS_PACKAGE") return VARN_OS_ANDROID;
    if (key == "iOS_APPID") return VARN_OS_IOS;
    return std::nullopt;
}

std::optional<VARN_IMGTYPE> imageTypeOf(const std::string& name) {
    if (name == "webp") return VARN_IMGTYPE_WEBP;
    if (name == "png") return VARN_IMGTYPE_PNG;
    return std::nullopt;
}

}  // namespace

// The store has consumed the purchase, so it is stored at once, even while the start-up check runs: a restore from the
// cloud takes the same locks and gives it again on top of the cloud's copy.
void consumeProductSuccess(std::string productId) {
    // The id is moved into the queued task. The product is looked up only when that task runs, and
    // an id that the shop does not know adds nothing.
    engine::runOnMainThread([id = std::move(productId)] {
        if (const Product* product = ProductShop::instance().find(id))
            DiamondConsumer::instance().addDiamond(product->item());
    });
}

void onAuthSuccess() { Storage::instance().complete(Storage::Authenticated); }
// Sign-in, save, load and delete share the one Failed status, so it does not tell by itself which
// of them went wrong.
void onAuthFailure() { Storage::instance().complete(Storage::Failed); }
void onSaveSuccess() { Storage::instance().complete(Storage::Saved); }
void onSaveFailure() { Storage::instance().complete(Storage::Failed); }
// The only storage result with data, so it takes its own route and hands the bytes over without a
// copy.
void onLoadSuccess(std::vector<uint8_t> blob) { Storage::instance().completeLoad(std::move(blob)); }
// A missing save is kept apart from a failed load: true gives LoadNotFound, false gives Failed.
void onLoadFailure(bool notFound) { Storage::instance().complete(notFound ? Storage::LoadNotFound : Storage::Failed); }
void onDeleteSuccess() { Storage::instance().complete(Storage::Deleted); }
void onDeleteFailure() { Storage::instance().complete(Storage::Failed); }

void onCompletionLoadAdSuccess() { AdRewardedVideoLoader::instance().noticeLoadResult(true); }
void onCompletionLoadAdFailed() { AdRewardedVideoLoader::instance().noticeLoadResult(false); }
void onCompletionRewarded(int32_t amount) { AdRewardedVideoLoader::instance().noticeRewarded(amount); }
void onCompletionClosed() { AdRewardedVideoLoader::instance().noticeClosed(); }

// Nothing waits for this: whoever needs the sign-in state asks for it.
void onCompleteSignIn(bool /*signedIn*/) { PlayCenter::instance(); }

void NativeMoreSet(const std::string& platformKey, const std::string& imageType, std::string country,
                   std::optional<std::string> package, std::optional<std::string> extra, bool screen, bool deny) {
    const std::optional<VARN_OS> os = platformOf(platformKey);
    const std::optional<VARN_IMGTYPE> type = imageTypeOf(imageType);
    // All four must be present, because the task below dereferences them without another test.
    if (!os || !type || !package || !extra) return;

    const VARN_SCREEN layout = screen ? VARN_SCREEN_PORTRAIT : VARN_SCREEN_LANDSCAPE;
    // Everything is captured by value, and the C strings are taken inside the task from its own
    // copies. Pointers taken out here would dangle once this call has returned.
    engine::runOnMainThread([=] {
        MoreManager::getInstance().connect_cdn(*os, *type, layout, package->c_str(), country.c_str(), extra->c_str(),
                                               deny);
    });
}

void NativeInstallPackage(std::string package) {
    engine::runOnMainThread([id = std::move(package)] { MoreManager::getInstance().addInstalledPackage(id); });
}

}  // namespace notices
