/*
 * Walks through the two consent screens that can stand before the title: the Korean terms, chosen
 * by the device's language, and the GDPR question, chosen by its country. The launch helpers set
 * the device up, start the game and wait for the screen, so a launch is itself a check that the
 * question is asked. The tests then press buttons and compare the screens with what the two
 * repositories have stored. The GDPR question can also be reached from the settings, where it may
 * be withdrawn.
 */
#include "platform/engine/widgets/scroll_view.h"
#include "tests/shell/menus_test.h"

namespace {

using testing::ElementsAre;
using testing::EndsWith;

class Consent : public MenusTest {
protected:
    // A test may come here with the country still set to DE, as the terms are shown ahead of
    // GdprScene.
    void launchInKorea() {
        engine::config::setText("device.language", "ko");
        launchGame();
        await("AgreeScene");
    }

    void launchInGermany() {
        engine::config::setText("device.country", "DE");
        launchGame();
        await("GdprScene");
    }

    // Needs a player who has not answered yet, since the launch waits for the question before
    // agreeing to it.
    void openFromSettings() {
        launchInGermany();
        tap("button_agree");
        tap("Title/button_start");
        tap("button_setting");
        tap("button_gdpr");
    }

    // The text above the check box.
    engine::ScrollView& viewAbove(const char* checkBox) const {
        // Found by its place, as the first child of the check box's parent. If the layout puts
        // something else there, the cast to a reference throws.
        return dynamic_cast<engine::ScrollView&>(*driver->find(checkBox)->getParent()->getChildren()[0]);
    }

    static bool termsAgreed() { return KoreaTermsRepository{}.load()->isAgreement(); }
    static bool consentGiven() { return GdprRepository{}.load()->isAgreed(); }
};

TEST_F(Consent, KoreanTermsNeedBothTicksAtOnceAndThenTakeHalfASecond) {
    launchInKorea();
    tap("check_terms");
    EXPECT_TRUE(shows("check_terms/image_check"));
    tap("check_terms");
    EXPECT_FALSE(shows("check_terms/image_check"));
    tap("check_information");
    driver->step(60);
    EXPECT_TRUE(shows("AgreeScene"));

    // Neither taking a tick back nor setting it again makes a difference now.
    for (int press = 0; press < 4; ++press) tap("check_terms");
    // The first of the four presses completes the pair and the last leaves the box unticked, yet
    // the agreement is on its way. It is not stored 24 steps later, but is after 3 more.
    driver->step(24);
    EXPECT_FALSE(termsAgreed());
    driver->step(3);
    EXPECT_TRUE(termsAgreed());
    await("Title");
}

TEST_F(Consent, KoreanTermsStartAtTheirFirstParagraphs) {
    launchInKorea();
    auto texts = engine::readXmlDictionary("agree_k.xml");
    for (auto [checkBox, key] :
         {std::pair{"check_terms", "agree_cotent_0"}, {"check_information", "agree_cotent_100"}}) {
        const engine::ScrollView& view = viewAbove(checkBox);
        // The point is given in the scroll view's own coordinates and turned into the screen's, in
        // which the paragraphs are asked whether they contain it.
        const engine::Point justBelowTheTop = view.toView({339, 437});
        std::vector<std::string> there;
        for (const auto& paragraph : view.getContent().getChildren())
            if (paragraph->contains(justBelowTheTop))
                there.push_back(dynamic_cast<engine::Label&>(*paragraph).getText());
        // Exactly one paragraph may lie there, and it must be the first of its text, or the view
        // has opened scrolled away from its top.
        EXPECT_THAT(there, ElementsAre(texts[key]));
    }
}

TEST_F(Consent, EveryButtonClicksButNotTheShadeAroundThem) {
    launchInGermany();
    // Sounds from the launch have to die away first, or they would be taken for the tap's.
    driver->step(120);
    driver->tapAt({40, 40});
    EXPECT_FALSE(hearsAnything());
    for (const char* button : {"button_details", "button_agree"}) EXPECT_TRUE(tapIsHeard(button)) << button;

    tap("Title/button_start");
    tap("button_setting");
    // Silences the menu's tune alone.
    Sound::instance().suspend();
    // The order is a path through the dialogs: each press leaves the next button on show, and
    // button_yes comes last because it ends the game.
    for (const char* button : {"button_gdpr", "button_agree", "button_gdpr", "button_disagree", "button_no",
                               "button_gdpr", "button_disagree", "button_yes"})
        EXPECT_TRUE(tapIsHeard(button)) << button;

    // The new launch replaces the Sound instance, so the suspension above does not last into this
    // part.
    launchInKorea();
    for (const char* button : {"check_terms", "check_information"}) EXPECT_TRUE(tapIsHeard(button)) << button;
}

TEST_F(Consent, AParagraphOfTheTermsFarTooLongToReadOpensThemAtOnce) {
    std::string paragraph;
    while (paragraph.size() < 640 * 1024) paragraph += "가나다라 마바사 아자차 ";
    dataFolder.write("assets/res/agree_k.xml",
                     "<dictionary><entry key=\"agree_cotent_0\">" + paragraph + "</entry></dictionary>");
    std::vector<std::string> roots = engine::assetRoots();
    // The asset roots outlive the game that is launched here, so the usual ones are kept and put
    // back for later tests.
    const std::vector<std::string> usualRoots = roots;
    // In front of the usual roots, so that the long text is found before the real one.
    roots.insert(roots.begin(), dataFolder.path("assets"));
    engine::setAssetRoots(roots);

    launchInKorea();
    driver->screenshot();
    engine::setAssetRoots(usualRoots);

    // The screen opens with the start of the paragraph, and lays out only what a screen can show of it.
    std::vector<const engine::TextLayout*> layouts;
    for (const auto& child : viewAbove("check_terms").getContent().getChildren())
        if (const auto& label = dynamic_cast<engine::Label&>(*child); label.getText() == paragraph)
            layouts.push_back(&label.getLayout());
    // The test reads the front element next, which an empty list does not have.
    ASSERT_EQ(layouts.size(), 1U);
    const std::vector<std::string>& lines = layouts.front()->lines;
    EXPECT_TRUE(paragraph.starts_with(lines.front()));
    size_t laidOut = 0;
    for (const std::string& line : lines) laidOut += line.size();
    // The sizes are in bytes, three to a Hangul syllable. The paragraph has at least 655,360 of
    // them, so about 65,500 may be laid out.
    EXPECT_LT(laidOut, paragraph.size() / 10);
}

TEST_F(Consent, BackAtStartUpEndsTheGameWithNothingAgreed) {
    launchInGermany();
    tap("button_details");
    EXPECT_THAT(pagesOpened, ElementsAre(EndsWith("/GdprServer/aosdesc.html")));
    // At the start there is no button to refuse with, which leaves Back as the way to decline.
    EXPECT_FALSE(shows("button_disagree"));
    driver->pressBack();
    EXPECT_TRUE(driver->hasEnded());
    EXPECT_FALSE(consentGiven());

    launchInKorea();
    driver->pressBack();
    EXPECT_TRUE(driver->hasEnded());
    EXPECT_FALSE(termsAgreed());
}

TEST_F(Consent, EveryOtherWayOutLeadsBackToTheSettings) {
    openFromSettings();
    tap("button_agree");
    tap("button_gdpr");
    driver->pressBack();
    tap("button_gdpr");
    EXPECT_FALSE(shows("button_yes"));
    tap("button_disagree");
    EXPECT_FALSE(shows("button_agree"));
    // One press leads from the second question past the first, straight to the settings.
    tap("button_no");
    EXPECT_TRUE(shows("SettingDialog"));
    EXPECT_TRUE(consentGiven());

    // The menu's own Back key has survived being covered.
    driver->pressBack();
    // The first Back closes the settings, and this one reaches the menu, which asks whether to
    // quit.
    driver->pressBack();
    EXPECT_TRUE(shows("EndDialog"));
}

TEST_F(Consent, WithdrawingEndsTheGameWhateverIsPressedAndTheNextLaunchAsksAgain) {
    openFromSettings();
    tap("button_disagree");
    tap("button_yes");
    EXPECT_FALSE(consentGiven());
    // The withdrawal is stored already, and neither of these presses may call off the end or bring
    // it forward.
    driver->pressBack();
    tap("button_no");
    driver->step(15);
    EXPECT_FALSE(driver->hasEnded());
    driver->step(3);
    EXPECT_TRUE(driver->hasEnded());

    // Passes if GdprScene appears, which shows that the question is open again.
    launchInGermany();
}

}  // namespace
