// Plays one rewarded video and grants its diamonds as soon as the video has closed with its reward; the announcement
// that follows tells of a grant already made. It draws nothing itself, and swallows touches while it runs. Main thread
// only.
//
// Its opener holds it for life and adds it as a child once it has started. The opener may go at any moment: the dialog
// then sees the video out alone, and what was earned is granted all the same, without being announced.
#pragma once

#include <memory>

#include "platform/engine/scene/layer.h"
#include "services/platform/ad_rewarded_video.h"

class AdRewardedVideoDialog : public engine::Layer {
public:
    using OnLoaded = AdRewardedVideoPlayer::OnLoaded;
    using OnClosed = AdRewardedVideoPlayer::OnClosed;

    // The pointer stands for one of the engine's references. Neither callback runs once it has been let go.
    static std::shared_ptr<AdRewardedVideoDialog> create(OnLoaded onLoaded, OnClosed onClosed);

    bool init(OnLoaded onLoaded, OnClosed onClosed);

    // Returns false, and does nothing, if it has been started before.
    bool start();

private:
    enum class State { Idle, Waiting, Playing, Rewarded, Granting, Finished };

    void update(float dt) override;
    void videoLoaded();
    void playVideo();
    void videoClosed(bool rewarded, float networkAmount);
    void announceReward();
    void loseOpener();
    void finishAlone();

    AdRewardedVideoPlayer player;
    OnLoaded tellLoaded;
    OnClosed tellClosed;
    State state = State::Idle;
    unsigned framesWaited = 0;
    bool openerGone = false;
};
