#include "shell/dialogs/video_button.h"

#include "shell/app/screen_kit.h"

using namespace engine;

namespace screen {

std::shared_ptr<AdRewardedVideoDialog> wireVideoButton(Node& opener, Node& root, std::string_view buttonName,
                                                       std::string_view amountLabelName) {
    auto* button = &root.require<Button>(buttonName);
    auto* caption = &localiseLabel(*button, "label_reward", "MSG_WATCH_AND_REWARD");
    auto* amount = &button->require<Label>(amountLabelName);
    const auto offer = [=](bool available) { setAvailable(*button, {caption, amount}, available); };
    offer(false);

    auto dialog = AdRewardedVideoDialog::create([=] { offer(true); }, [=](bool, float) { offer(false); });
    button->setOnClick([&opener, held = std::weak_ptr{dialog}] {
        if (const auto video = held.lock(); video && video->start()) opener.addChild(video.get());
    });
    return dialog;
}

}  // namespace screen
