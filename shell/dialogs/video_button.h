// The button that offers a rewarded video: grey until one has loaded, and grey again once it has been shown.
// Main thread only.
#pragma once

#include <memory>
#include <string_view>

#include "shell/dialogs/ad_rewarded_video_dialog.h"

namespace screen {

// `opener` keeps the result as a member, and gets the dialog as a child while the video runs. The button holds
// "label_reward", which is given its text here, and the label that shows the amount.
[[nodiscard]] std::shared_ptr<AdRewardedVideoDialog> wireVideoButton(engine::Node& opener, engine::Node& root,
                                                                     std::string_view buttonName = "button_movie",
                                                                     std::string_view amountLabelName = "label_movie");

// Takes the offer back for good: the button turns grey and stays so, and a video that has been asked for but is not
// on screen yet is never shown. One that is on screen is seen out, and what it earns is granted all the same.
void withdrawVideo(std::shared_ptr<AdRewardedVideoDialog>& dialog, engine::Node& root,
                   std::string_view buttonName = "button_movie", std::string_view amountLabelName = "label_movie");

}  // namespace screen
