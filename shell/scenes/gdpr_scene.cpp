/*
 * Lays a board with buttons over a dimmed screen and lets the kind decide what they do. For
 * Agreement, one button records consent and leaves, and back quits. For Withdrawal, a second page,
 * hidden at first, asks for confirmation: yes records the refusal and ends the game after a short
 * countdown, while no, agree and back just leave. The withdrawn flag links withdraw and leave:
 * once it is set, leave does nothing.
 */
#include "shell/scenes/gdpr_scene.h"

#include <utility>

#include "platform/engine/app/runtime.h"
#include "services/platform/gdpr_manager.h"
#include "shell/app/screen_kit.h"

using namespace engine;

namespace {

constexpr uint8_t SHADE_OPACITY = 196;
constexpr float SECONDS_BEFORE_QUITTING = 0.32F;

// Places on the board.
constexpr Point TITLE{330, 612};
constexpr Point CONTENT{338, 435};
constexpr Point DETAILS{575, 280};
constexpr Point LEFT_BUTTON{180, 130};
constexpr Point ONLY_BUTTON{338, 130};
constexpr Point RIGHT_BUTTON{500, 130};

void addButton(Node& parent, const char* name, const std::string& picture, Point position, screen::Handler onPress) {
    screen::place(parent, create<MenuItem>(picture, screen::afterPressEffect(std::move(onPress))), position)
        .setName(name);
}

// The page is an empty node at the board's origin, so its children use the board's coordinates,
// and hiding it hides pictures and buttons together.
Node& addPage(Node& board, const std::string& title, const std::string& content) {
    Node& page = screen::place(board, create<Node>(), {});
    screen::place(page, create<Sprite>(title), TITLE);
    screen::place(page, create<Sprite>(content), CONTENT);
    return page;
}

// Dims the screen and takes the touches that miss the buttons, without a sound: it is no button to the player.
Node* createTouchCatcher() {
    // A node has one parent, so the normal and the pressed look each need a sprite of their own.
    const auto shade = [] {
        auto* sprite = create<Sprite>(screen::DESIGN_SIZE);
        sprite->setColor(BLACK);
        sprite->setOpacity(SHADE_OPACITY);
        return sprite;
    };
    return create<MenuItem>(shade(), shade(), [] {});
}

void quit() { frameLoop().endApplication(); }

}  // namespace

GdprScene* GdprScene::create(GdprSceneKind kind) { return engine::create<GdprScene>(kind); }

bool GdprScene::init(GdprSceneKind kind) {
    if (!Scene::init()) return false;
    setName("GdprScene");
    screen::listenForBack(*this, [this, kind] { kind == GdprSceneKind::Withdrawal ? leave() : quit(); });

    const Point centre = screen::DESIGN_SIZE.centre();
    screen::place(*this, createTouchCatcher(), centre);
    Node& board = screen::place(*this, engine::create<Sprite>("gdpr/board.webp"), centre);
    Node& consentPage = addPage(board, "gdpr/title_gdpr.webp", "gdpr/content_gdpr.webp");
    // A child of the board and not of a page, so it stays when the pages are swapped.
    addButton(board, "button_details", "gdpr/learnmore.webp", DETAILS,
              [] { GdprManager::getInstance().goDetailView(); });

    if (kind == GdprSceneKind::Withdrawal) {
        offerWithdrawal(board, consentPage);
    } else {
        addButton(consentPage, "button_agree", "gdpr/bt_agree_a.webp", ONLY_BUTTON, [this] {
            // Recorded before leaving, as Boot asks needGdprConsent again in its next frame and
            // would push this scene once more.
            GdprManager::getInstance().setAgree();
            leave();
        });
    }
    return true;
}

void GdprScene::offerWithdrawal(Node& board, Node& consentPage) {
    Node& noticePage = addPage(board, "gdpr/title_notice.webp", "gdpr/content_notice.webp");
    noticePage.setVisible(false);

    addButton(consentPage, "button_agree", "gdpr/bt_agree_b.webp", LEFT_BUTTON, [this] { leave(); });
    // This button lives in consentPage and both pages in the board, so the captured references
    // last as long as the button.
    addButton(consentPage, "button_disagree", "gdpr/bt_disagree.webp", RIGHT_BUTTON, [&consentPage, &noticePage] {
        consentPage.setVisible(false);
        noticePage.setVisible(true);
    });
    addButton(noticePage, "button_yes", "gdpr/bt_yes.webp", LEFT_BUTTON, [this] { withdraw(); });
    addButton(noticePage, "button_no", "gdpr/bt_no.webp", RIGHT_BUTTON, [this] { leave(); });
}

void GdprScene::withdraw() {
    // A second press during the countdown must neither record the refusal again nor start another
    // countdown.
    if (std::exchange(withdrawn, true)) return;
    GdprManager::getInstance().setDisAgree();
    scheduleOnce(SECONDS_BEFORE_QUITTING, quit);
}

// After a withdrawal, leaving would take the countdown along, and the game would go on without consent.
void GdprScene::leave() const {
    if (!withdrawn) scenes().pop();
}
