/*
 * Walks one long route through the menus, once for each of three languages, and looks at every
 * label on the way. inspect waits for a screen, draws it and hands its node to expectLegible,
 * which descends through the visible children. The visit methods are legs of a single route: each
 * starts on the screen where the one before it stopped, so their order matters, as does the order
 * of the taps within them.
 */
#include "tests/shell/menus_test.h"

namespace {

using engine::Label;
using engine::Node;

// Visits every screen and dialog of the menus in one language.
class Layout : public MenusTest, public testing::WithParamInterface<std::string> {
protected:
    static constexpr float SMALLEST_FONT = 18;

    // A screen that does not appear is reported by await, and the check of its texts is then
    // skipped instead of following a null pointer.
    void inspect(const std::string& name) {
        SCOPED_TRACE(name);
        await(name);
        driver->screenshot();
        if (const Node* shown = driver->find(name)) expectLegible(*shown);
    }

    // For dialogs that Back closes, so that the route goes on from the screen below.
    void inspectDialog(const char* button, const std::string& name) {
        tap(button);
        inspect(name);
        driver->pressBack();
    }

    static void expectLegible(const Node& node) {
        // Leaves out everything below a hidden node as well, so texts that are not on show may be
        // of any size.
        if (!node.isVisible()) return;
        if (const auto* label = dynamic_cast<const Label*>(&node); label && !label->getText().empty()) {
            EXPECT_FALSE(label->getLayout().cutsWord) << label->getText();
            EXPECT_GE(label->getLayout().fontSize, SMALLEST_FONT) << label->getText();
        }
        for (const auto& child : node.getChildren()) expectLegible(*child);
    }

    void visitFirstScreens() {
        if (GetParam() == "ko") {
            // One tick keeps the Korean terms open to be inspected half filled in, and the second
            // lets the game go on.
            tap("check_terms");
            inspect("AgreeScene");
            tap("check_information");
        }
        inspect("GdprScene");
        tap("button_agree");
        inspect("LogoScene");
        inspect("Title");
        tap("button_start");
    }

    void visitSettings() {
        tap("button_setting");
        inspect("SettingDialog");
        tap("button_gdpr");
        inspect("GdprScene");
        tap("button_disagree");
        // The same scene with its second question, which button_disagree brings up.
        inspect("GdprScene");
        tap("button_no");
        // The dialog is inspected both with an answer from the server and with an error.
        for (const int status : {200, 500}) {
            site.server.serve("/VarnoltGameData/GameReward.aspx", "0", status);
            inspectDialog("SettingDialog/button_reward", "RewardDialog");
        }
        driver->pressBack();
    }

    void visitMainMenu() {
        inspect("MainMenu");
        inspectDialog("button_hard", "UnlockDialog");
        inspectDialog("button_very_hard", "UnlockDialog");
        inspectDialog("button_controller", "AchievementDialog");
        inspectDialog("button_present", "RewardDialog");
        // Seven digits, the longest balance that the menus show.
        setDiamonds(9'999'999);
        inspectDialog("button_shop", "ShopDialog");
        visitSettings();
        inspect("MainMenu");
        driver->pressBack();
        inspect("EndDialog");
        inspectDialog("EndDialog/button_more_games", "MoreScene");
    }

    void visitScreensAroundAPlay() {
        setDiamonds(0);
        // Without the unlock button_very_hard would open UnlockDialog again, and with diamonds in
        // hand button_full_start might not need to lead to DiaDialog.
        changePlayer([](Player& record) {
            record.unlock(Difficulty::VeryHard);
            record.score(Difficulty::VeryHard, 99'999'990);
            for (const int stage : {0, 1, 2, 6}) record.clearStage(Difficulty::VeryHard, Stage{stage});
        });
        tap("button_very_hard");
        inspect("StageMenu");
        inspectDialog("button_full_start", "DiaDialog");

        enterResultScene(ResultScene::Mode::Result).setScore(Difficulty::VeryHard, 1'234'560, 0, 28'000);
        inspect("ResultScene");
        driver->pressBack();
        driver->step(180);
        // The result is looked at again after Back and 180 steps, with the same large figures in
        // it.
        inspect("ResultScene");
        enterResultScene(ResultScene::Mode::SetupError);
        inspect("ResultScene");
    }

    MoreGamesSite site = serveMoreGames();
};

TEST_P(Layout, EveryScreenHasItsAssetsAndLegibleTexts) {
    // The settings have to stand before the launch, because the first screens depend on them.
    engine::config::setText("device.language", GetParam());
    engine::config::setText("device.country", "DE");
    engine::config::setText("reward.address", site.server.url());
    ASSERT_FALSE(engine::config::overrideFromJson(R"({"standIns": {"moreGames": {"installed": ["app7"]}}})"));
    launchGame();

    visitFirstScreens();
    visitMainMenu();
    visitScreensAroundAPlay();
}

// Ends each test's name with its language, so that a failure tells which one it was.
INSTANTIATE_TEST_SUITE_P(Languages, Layout, testing::Values("en", "ko", "ja"),
                         [](const auto& row) { return row.param; });

}  // namespace
