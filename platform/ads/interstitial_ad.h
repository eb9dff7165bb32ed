// The interstitial-ad SDK as the game sees it. The ads themselves come from a backend (ad_backend.h).
//
// Any thread. Results and notices arrive on the backend's threads, with no lock of the SDK held. None starts after its
// ad has been destroyed, but the destructor does not wait for one that is already running.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ads {

// The SDK's hold on the app, made from the handles of java::environment() and java::mainActivity().
struct App {
    void* environment = nullptr;
    void* activity = nullptr;
};

// Starts the SDK. Returns false when there is no backend.
bool initialize(const App& app, const std::string& appId);

// Whom the ad is for. Everything is unspecified by default.
struct AdRequest {
    std::vector<std::string> testDevices;
    std::vector<std::string> keywords;
    std::vector<std::pair<std::string, std::string>> extras;
    std::optional<std::string> birthday;
    std::optional<std::string> gender;
    std::optional<bool> childDirected;
};

using Completion = std::function<void(bool succeeded)>;

// The outcome of a request, which may still be to come.
class Future {
public:
    // Runs the function once the outcome is known: at once, on this thread, if it already is.
    void onCompletion(Completion completion) const;

private:
    friend class InterstitialAd;
    struct State;

    std::shared_ptr<State> state;
};

enum class PresentationState { Hidden = 0, Showing = 1 };

class InterstitialAd {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void onPresentationState(PresentationState state) = 0;
    };

    InterstitialAd();
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;
    ~InterstitialAd();

    // Fails when there is no backend.
    void Initialize(void* activity, const std::string& adUnitId);
    // Fails unless the last initialisation has succeeded.
    void LoadAd(const AdRequest& request);
    // Shows the loaded ad, once. With none loaded it does nothing.
    void Show();
    void SetListener(Listener* listener);

    // Before the first such request, a future that never completes.
    Future lastInitializeResult() const;
    Future lastLoadResult() const;

private:
    struct State;

    std::shared_ptr<State> state;
};

}  // namespace ads
