/*
 * Builds two scrolling documents, each with a check box, and stores the consent when both are
 * ticked. init calls addDocument once per document and hands it the flag that its box toggles;
 * createTextView fills the box with paragraphs looked up by number in the dictionary read
 * beforehand. Whichever tick completes the pair schedules finish, which saves and pops.
 */
#include "shell/scenes/agree_scene.h"

#include <vector>

#include "platform/engine/app/runtime.h"
#include "platform/engine/base/file_utils.h"
#include "platform/engine/widgets/scroll_view.h"
#include "services/data/repositories.h"
#include "services/platform/format.h"
#include "shell/app/screen_kit.h"

using namespace engine;

namespace {

constexpr Color BACKGROUND{43, 142, 181};
constexpr Size BOX{720, 480};
constexpr PixelRect BOX_CAP_INSETS{21, 21, 6, 6};
constexpr Point TEXT_CORNER{21, 21};
// BOX less the 21 of TEXT_CORNER on both sides: 720 - 42 = 678 and 480 - 42 = 438.
constexpr Size TEXT_VIEW{678, 438};
constexpr TextStyle PARAGRAPH_STYLE{.fontSize = 28, .align = TextAlign::LEFT};

constexpr Point CHECK_BOX_POSITION{360, -80};
constexpr float CHECK_BOX_SCALE = 1.5F;
constexpr Point CHECK_MARK_POSITION{49, 34};
// Long enough to see the second tick.
constexpr float FINISH_DELAY = 0.5F;

}  // namespace

Scene* AgreeScene::scene() { return screen::sceneAround(create<AgreeScene>()); }

bool AgreeScene::init() {
    if (!Layer::init()) return false;
    setName("AgreeScene");
    texts = readXmlDictionary("agree_k.xml");
    // Back quits the application: a mere pop would return to Boot, which pushes this scene again
    // while the consent is missing.
    screen::listenForBack(*this, [] { frameLoop().endApplication(); });

    const Point centre = view().getVisibleSize().centre();
    screen::place(*this, create<Sprite>(screen::DESIGN_SIZE), screen::DESIGN_SIZE.centre()).setColor(BACKGROUND);
    addDocument({0, 93, "check_terms"}, {centre.x, centre.y + 400}, termsAgreed);
    // The upper box is placed centre.y above this one, so the space between the two grows with the
    // visible height.
    addDocument({100, 141, "check_information"}, {centre.x, 400}, informationAgreed);
    return true;
}

void AgreeScene::addDocument(const Document& document, Point position, bool& agreed) {
    Node& box = screen::place(*this, create<NineSliceSprite>("agree/popup.webp", BOX_CAP_INSETS), position);
    box.setSize(BOX);
    screen::place(box, createTextView(document), TEXT_CORNER).setAnchor({0, 0});

    auto* mark = create<Sprite>("agree/notice_check_01.webp");
    const std::string emptyBox = "agree/notice_check_00.webp";
    // The capture of agreed refers to the scene's member and not to the parameter, so it stays
    // valid after addDocument returns.
    const auto tick = [this, mark, &agreed] {
        agreed = !agreed;
        mark->setVisible(agreed);
        if (termsAgreed && informationAgreed) scheduleOnce(FINISH_DELAY, [this] { finish(); });
    };
    auto* checkBox = create<MenuItem>(emptyBox, emptyBox, screen::afterPressEffect(tick));
    checkBox->setName(document.checkBoxName);
    mark->setName("image_check");
    screen::place(*checkBox, mark, CHECK_MARK_POSITION).setVisible(false);
    screen::place(box, checkBox, CHECK_BOX_POSITION).setScale(CHECK_BOX_SCALE);
}

Node* AgreeScene::createTextView(const Document& document) {
    // Stacked from the last paragraph up, since the content's height is not known beforehand.
    std::vector<Label*> paragraphs;
    float height = 0;
    // A document that starts at 0 ends the loop with number at -1, so the counter must be signed.
    for (int number = document.last; number >= document.first; --number) {
        const std::string& text = texts[format("agree_cotent_%d", number)];
        auto* paragraph = create<Label>(text, PARAGRAPH_STYLE, Size{TEXT_VIEW.width, 0});
        paragraph->setColor(BLACK);
        paragraph->setAnchor({0.5F, 0});
        paragraph->setPosition({TEXT_VIEW.width / 2, height});
        height += paragraph->getSize().height;
        paragraphs.push_back(paragraph);
    }

    auto* scroller = create<ScrollView>(TEXT_VIEW, height);
    scroller->setBounceEnabled(true);
    scroller->setScrollBar(4, {2, 2}, WHITE);
    for (Label* paragraph : paragraphs) scroller->getContent().addChild(paragraph);
    return scroller;
}

void AgreeScene::finish() {
    stopAllActions();
    KoreaTerms terms;
    terms.agreeInformationConsent();
    terms.agreeTermsOfService();
    // Saved before the pop, since Boot reads the terms again in its next frame.
    KoreaTermsRepository{}.save(&terms);
    scenes().pop();
}
