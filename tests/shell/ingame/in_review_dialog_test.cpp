/*
 * Shows the dialog once per button on a blank scene and checks that every answer removes it, while
 * only button_yes opens a page.
 */
#include "shell/ingame/in_review_dialog.h"

#include "platform/engine/system/config.h"
#include "platform/engine/system/device.h"
#include "tests/support/screen_test.h"

namespace {

using ReviewDialogTest = ScreenTest;

TEST_F(ReviewDialogTest, EveryAnswerClosesItAndOnlyYesOpensTheStore) {
    engine::config::setText("pages.store", "https://store/");
    engine::Scene& scene = launchBlank();
    int pagesOpened = 0;
    engine::setUrlHandler([&](const std::string&) { ++pagesOpened; });
    // The numbers are running totals, since the counter is not reset between the rounds.
    for (const auto& [button, pages] : {std::pair{"button_close", 0}, {"button_no", 0}, {"button_yes", 1}}) {
        scene.addChild(engine::create<InReviewDialog>());
        tap(button);
        EXPECT_EQ(driver->find("InReviewDialog"), nullptr) << button;
        EXPECT_EQ(pagesOpened, pages) << button;
    }
}

}  // namespace
