/*
 * Ties a button to a rewarded video: the dialog's callbacks light it and grey it, and a press
 * starts the dialog and adds it to the opener. The caller owns the dialog, and letting go of it
 * withdraws the offer.
 */
#include "shell/dialogs/video_button.h"

#include "shell/app/screen_kit.h"

using namespace engine;

namespace screen {
namespace {

constexpr std::string_view CAPTION_NAME = "label_reward";

}  // namespace

std::shared_ptr<AdRewardedVideoDialog> wireVideoButton(Node& opener, Node& root, std::string_view buttonName,
                                                       std::string_view amountLabelName) {
    auto* button = &root.require<Button>(buttonName);
    auto* caption = &localiseLabel(*button, CAPTION_NAME, "MSG_WATCH_AND_REWARD");
    auto* amount = &button->require<Label>(amountLabelName);
    const auto offer = [=](bool available) { setAvailable(*button, {caption, amount}, available); };
    // Greyed before the dialog exists, so a video reported as loaded during its creation is not
    // overruled.
    offer(false);

    auto dialog = AdRewardedVideoDialog::create([=] { offer(true); }, [=](bool, float) { offer(false); });
    // Held weakly: a strong pointer here would keep the dialog from learning that its opener has
    // let go.
    button->setOnClick([&opener, held = std::weak_ptr{dialog}] {
        // start succeeds once, so a repeated press cannot add the child twice.
        if (const auto video = held.lock(); video && video->start()) opener.addChild(video.get());
    });
    return dialog;
}

void withdrawVideo(std::shared_ptr<AdRewardedVideoDialog>& dialog, Node& root, std::string_view buttonName,
                   std::string_view amountLabelName) {
    // Let go first, so that no notice of a video that loads later can light the button again.
    dialog.reset();
    auto& button = root.require<Button>(buttonName);
    setAvailable(button, {&button.require<Label>(CAPTION_NAME), &button.require<Label>(amountLabelName)}, false);
}

}  // namespace screen
