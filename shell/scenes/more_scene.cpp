#include "shell/scenes/more_scene.h"

#include <algorithm>

#include "services/platform/external_transition.h"
#include "shell/app/screen_kit.h"
#include "shell/scenes/main_menu.h"
#include "shell/scenes/title.h"

using namespace engine;

// Margins and steps are fractions of the screen, measured from its bottom left corner.
struct MoreScene::Layout {
    size_t columns;
    Point margin;
    Point step;
    float buttonsBottom;
};

namespace {

constexpr float WIDTH = screen::DESIGN_SIZE.width;
constexpr float HEIGHT = screen::DESIGN_SIZE.height;
static_assert(WIDTH == MoreManager::SCREEN_WIDTH && HEIGHT == MoreManager::SCREEN_HEIGHT);
constexpr Point TOP_CENTRE{0.5F, 1};
constexpr Point BOTTOM_CENTRE{0.5F, 0};
constexpr Point CENTRE{0.5F, 0.5F};
// What a frame's border takes on each side, as a share of its shorter side: enough for rounded corners, where an
// icon's own corners would otherwise stand over the border.
constexpr float FRAME_BORDER_SHARE = 0.05F;

constexpr Color PRESSED_TINT{125, 147, 185};
constexpr uint8_t INSTALLED_OPACITY = 75;
constexpr float PULSE_SCALE = 1.03F;
constexpr float PULSE_SECONDS = 0.35F;
constexpr float PULSE_REST_SECONDS = 0.01F;
// The Java side's number for the store that lists the apps.
constexpr int APP_MARKET = 4;

MenuItem* createButton(const char* name, const std::string& picture, screen::Handler onPress,
                       uint8_t opacity = OPAQUE) {
    auto* normal = create<Sprite>(picture);
    auto* pressed = create<Sprite>(picture);
    pressed->setColor(PRESSED_TINT);
    for (Sprite* look : {normal, pressed}) look->setOpacity(opacity);
    auto* button = create<MenuItem>(normal, pressed, screen::afterPressEffect(std::move(onPress)));
    button->setName(name);
    return button;
}

// Puts the child's anchor on the same point of its parent.
void pin(Node& parent, Node* child, Point anchor) {
    const Size room = parent.getSize();
    screen::place(parent, child, {anchor.x * room.width, anchor.y * room.height}).setAnchor(anchor);
}

}  // namespace

Scene* MoreScene::scene(bool toMainMenu) { return screen::sceneAround(create<MoreScene>(toMainMenu)); }

void MoreScene::openFromMenu() {
    if (MoreManager::getInstance().isMoreViewOk()) screen::fadeTo(scene(true));
}

bool MoreScene::init(bool leadsToMainMenu) {
    static constexpr Layout LANDSCAPE{6, {0.03F, 0.25F}, {0.159F, 0.285F}, 0.027F};
    static constexpr Layout PORTRAIT{3, {0.047F, 0.164F}, {0.328F, 0.179F}, 0.02F};

    if (!Layer::init()) return false;
    setName("MoreScene");
    toMainMenu = leadsToMainMenu;
    screen::listenForBack(*this, [this] { goNextScene(); });

    const MoreManager& manager = MoreManager::getInstance();
    manager.getIconlist(apps, pictures);
    const VARN_SCREEN shape = manager.screen();
    const Layout& layout = shape == VARN_SCREEN_LANDSCAPE ? LANDSCAPE : PORTRAIT;

    addBackground();
    if (!pictures.title.empty()) pin(*this, create<Sprite>(pictures.title), TOP_CENTRE);
    if (shape == VARN_SCREEN_LANDSCAPE || shape == VARN_SCREEN_PORTRAIT) addAppGrid(layout);
    addButtons(layout);
    return true;
}

void MoreScene::addBackground() {
    Sprite& background = screen::place(*this, create<Sprite>(pictures.background), screen::DESIGN_SIZE.centre());
    const Size drawn = background.getSize();
    // A download that turns out not to be a picture has no size.
    if (drawn.width <= 0 || drawn.height <= 0) return;
    background.setScale(WIDTH / drawn.width, HEIGHT / drawn.height);
    // The manager keeps no background outside these bounds; a file changed on disk since must not cost gigabytes.
    itemScale = std::clamp(MoreManager::itemScale(drawn.width, drawn.height), MoreManager::LEAST_ITEM_SCALE,
                           MoreManager::MOST_ITEM_SCALE);
}

void MoreScene::addAppGrid(const Layout& layout) {
    for (size_t index = 0; index < apps.size(); ++index) {
        const auto column = static_cast<float>(index % layout.columns);
        const auto row = static_cast<float>(index / layout.columns);
        Node* frame = createAppFrame(apps[index]);
        // The steps are the layout's, but the catalogue's frame may be wider or narrower than the layout's margin
        // allows for, so the grid is centred across the screen rather than set at the margin.
        const float gridWidth =
            WIDTH * layout.step.x * static_cast<float>(layout.columns - 1) + frame->getSize().width * itemScale;
        const Point corner{(WIDTH - gridWidth) / 2 + WIDTH * layout.step.x * column,
                           HEIGHT * (layout.margin.y + layout.step.y * row)};
        screen::place(*this, frame, corner + frame->getSize().centre() * itemScale).setScale(itemScale);
    }
}

Node* MoreScene::createAppFrame(const _IconInfo& app) {
    const bool installed = app.flag != 0;
    auto* frame = create<Sprite>(pictures.iconFrame);
    MenuItem* button = createButton(
        "button_app", app.picture, [this, &app] { menuItemsCallback(app); }, installed ? INSTALLED_OPACITY : OPAQUE);
    pin(*frame, button, CENTRE);
    // A picture larger than the inside of its frame, as a store's icon of a thousand pixels, is drawn to fit in it,
    // lest it cover the frame's border or the apps beside it. A smaller one keeps its size.
    const Size outer = frame->getSize();
    const float border = std::min(outer.width, outer.height) * FRAME_BORDER_SHARE;
    const Size room{outer.width - 2 * border, outer.height - 2 * border};
    const Size drawn = button->getSize();
    if (drawn.width > room.width || drawn.height > room.height)
        button->setScale(std::min(room.width / drawn.width, room.height / drawn.height));
    if (installed) pin(*button, create<Sprite>(pictures.gotIt), BOTTOM_CENTRE);

    const std::string& badge = pictures.installBadges[installed];
    if (!badge.empty()) pin(*frame, create<Sprite>(badge), TOP_CENTRE);
    return frame;
}

void MoreScene::addButtons(const Layout& layout) {
    MenuItem* close = createButton("button_close", pictures.close, [this] { menuStartCallback(); });
    MenuItem* more = createButton("button_more", pictures.more, [this] { menuMoreCallback(); });
    MenuItem* start = createButton("button_start", pictures.start, [this] { menuStartCallback(); });
    for (MenuItem* button : {close, more, start}) button->setScale(itemScale);

    const Point inset{WIDTH * layout.margin.x, HEIGHT * layout.buttonsBottom};
    const Point half = start->getSize().centre() * itemScale;
    pin(*this, close, {1, 1});
    screen::place(*this, more, inset).setAnchor({0, 0});
    screen::place(*this, start, {WIDTH - inset.x - half.x, inset.y + half.y});
    start->runAction(Sequence()
                         .scaleTo(PULSE_SECONDS, PULSE_SCALE * itemScale)
                         .wait(PULSE_REST_SECONDS)
                         .scaleTo(PULSE_SECONDS, itemScale)
                         .repeatForever());
}

void MoreScene::goNextScene() { toMainMenu ? screen::fadeTo(create<MainMenu>()) : screen::fadeTo(create<Title>()); }

void MoreScene::menuItemsCallback(const _IconInfo& app) { goMarketApp(APP_MARKET, app.id); }

void MoreScene::menuStartCallback() { goNextScene(); }

void MoreScene::menuMoreCallback() { goVarnolt(); }
