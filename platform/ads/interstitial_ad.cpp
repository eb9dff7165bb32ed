/*
 * Passes the game's ad requests to the installed backend and brings the answers back through
 * futures and a listener. Initialize() and LoadAd() put a new future into the ad's shared state
 * under its mutex, then call the backend with the mutex released, since it may answer before the
 * call returns. A load reaches the backend only after initialisation has succeeded, and a showing
 * only after a load has.
 */
#include "platform/ads/interstitial_ad.h"

#include <atomic>
#include <mutex>
#include <utility>

#include "platform/ads/ad_backend.h"

namespace ads {
namespace {

std::atomic<Backend*> installedBackend = nullptr;

}  // namespace

struct Future::State {
    std::mutex mutex;
    std::optional<bool> outcome;
    std::vector<Completion> waiting;

    bool hasSucceeded() {
        std::lock_guard lock{mutex};
        // An outcome still to come is an empty optional, which does not equal true, so a pending
        // request counts as not succeeded.
        return outcome == true;
    }

    void complete(bool succeeded) {
        std::unique_lock lock{mutex};
        outcome = succeeded;
        // The functions are taken out under the mutex but run after it is released, so one of them
        // may call onCompletion() on this same future without deadlock.
        const std::vector<Completion> due = std::exchange(waiting, {});
        lock.unlock();
        for (const Completion& completion : due) completion(succeeded);
    }
};

// The backend holds it only weakly, so that an answer to an ad that has gone is dropped.
struct InterstitialAd::State : std::enable_shared_from_this<State> {
    std::mutex mutex;
    Future initializeResult;
    Future loadResult;
    bool shown = false;
    std::atomic<Listener*> listener = nullptr;

    // Makes `result` a new future, and returns the function that completes it. With the mutex held.
    Completion expect(Future& result) {
        result.state = std::make_shared<Future::State>();
        // The future is bound here, so a late answer to an earlier request completes that
        // request's own future and not the one that has replaced it.
        return [ad = weak_from_this(), future = result.state](bool succeeded) {
            if (!ad.expired()) future->complete(succeeded);
        };
    }

    static bool succeeded(const Future& result) { return result.state && result.state->hasSucceeded(); }
};

void setBackend(Backend* backend) { installedBackend = backend; }

bool initialize(const App&, const std::string& appId) {
    Backend* backend = installedBackend;
    if (backend) backend->start(appId);
    return backend != nullptr;
}

void Future::onCompletion(Completion completion) const {
    if (!state) return;
    std::unique_lock lock{state->mutex};
    const std::optional<bool> outcome = state->outcome;
    // Queued under the mutex that complete() takes, so a function either joins the list in time or
    // finds the outcome here.
    if (!outcome) return state->waiting.push_back(std::move(completion));
    lock.unlock();
    completion(*outcome);
}

InterstitialAd::InterstitialAd() : state(std::make_shared<State>()) {}

// A notice under way may keep the state alive beyond the ad, so the listener is cleared for it to
// find null.
InterstitialAd::~InterstitialAd() { SetListener(nullptr); }

void InterstitialAd::Initialize(void*, const std::string& adUnitId) {
    std::unique_lock lock{state->mutex};
    Completion done = state->expect(state->initializeResult);
    lock.unlock();

    if (Backend* backend = installedBackend)
        backend->initializeAd(adUnitId, std::move(done));
    else
        done(false);
}

void InterstitialAd::LoadAd(const AdRequest& request) {
    std::unique_lock lock{state->mutex};
    Backend* backend = State::succeeded(state->initializeResult) ? installedBackend.load() : nullptr;
    Completion done = state->expect(state->loadResult);
    state->shown = false;
    lock.unlock();

    if (backend)
        backend->loadAd(request, std::move(done));
    else
        done(false);
}

void InterstitialAd::Show() {
    Backend* backend = installedBackend;
    {
        std::lock_guard lock{state->mutex};
        // The exchange comes last, so a call made before the load has succeeded does not use up
        // the one showing.
        if (!backend || !State::succeeded(state->loadResult) || std::exchange(state->shown, true)) return;
    }
    backend->showAd([weakAd = state->weak_from_this()](PresentationState presentation) {
        const std::shared_ptr<State> ad = weakAd.lock();
        if (Listener* listener = ad ? ad->listener.load() : nullptr) listener->onPresentationState(presentation);
    });
}

void InterstitialAd::SetListener(Listener* listener) { state->listener = listener; }

Future InterstitialAd::lastInitializeResult() const {
    std::lock_guard lock{state->mutex};
    return state->initializeResult;
}

Future InterstitialAd::lastLoadResult() const {
    std::lock_guard lock{state->mutex};
    return state->loadResult;
}

}  // namespace ads
