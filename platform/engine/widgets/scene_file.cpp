#include "platform/engine/widgets/scene_file.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "platform/engine/app/runtime.h"
#include "platform/engine/scene/missing.h"
#include "platform/engine/widgets/button.h"
#include "platform/engine/widgets/properties.h"
#include "platform/engine/widgets/timeline.h"

namespace engine {
namespace {

constexpr char STYLES_FILE[] = "scene/styles.json";
// A style whose children use that very style would nest for ever.
constexpr int DEEPEST_NESTING = 16;
// Each picture and text is kept as a bitmap at the size at which it is drawn, up to this many pixels a side, and the
// looks of one file together may take this many square design units, sixteen screens' worth: eight times what any
// screen of the game draws, and still well within a phone's memory.
constexpr double LONGEST_LOOK_SIDE = 4096;
constexpr double MOST_LOOK_AREA = 16.0 * 720 * 1280;

constexpr std::array<std::pair<std::string_view, TextAlign>, 3> ALIGNMENTS{
    {{"center", TextAlign::CENTER}, {"left", TextAlign::LEFT}, {"right", TextAlign::RIGHT}}};

// The file that holds the nodes and timelines, and the overrides of the files that extend it, innermost last.
struct SceneFile {
    explicit SceneFile(const std::string& path) : content(Properties::fromFile(path)) {
        std::set<std::string> seen{path};
        while (content.has("extends")) {
            const std::string base = content.text("extends");
            if (!seen.insert(base).second) {
                content.reportBad("extends");
                break;
            }
            overrides.push_back(content.object("overrides"));
            content = Properties::fromFile(base);
        }
    }

    Properties content;
    std::vector<Properties> overrides;
};

void place(Node& node, const Properties& properties) {
    if (properties.has("name")) node.setName(properties.text("name"));
    node.setPosition(properties.point("position", node.getPosition()));
    node.setAnchor(properties.point("anchor", {0.5f, 0.5f}));
    if (properties.isList("scale")) {
        const Point scale = properties.point("scale", {1, 1});
        node.setScale(scale.x, scale.y);
    } else {
        node.setScale(properties.number("scale", 1));
    }
    node.setRotation(properties.number("rotation", 0));
    node.setVisible(properties.flag("visible", true));
    node.setOpacity(toOpacity(properties.number("opacity", OPAQUE)));
    node.setColor(properties.color("color", WHITE));
}

Sprite* makePicture(const Properties& properties, const std::string& imageKey) {
    if (!properties.has(imageKey)) return nullptr;
    const std::string path = properties.text(imageKey);
    const std::vector<float> insets = properties.numbers("insets", 4);
    const Texture* texture = insets.empty() ? nullptr : textures().load(path);

    Sprite* sprite = nullptr;
    if (texture) {
        const int left = static_cast<int>(insets[0]);
        const int top = static_cast<int>(insets[1]);
        const int right = texture->getBitmap().width - static_cast<int>(insets[2]);
        const int bottom = texture->getBitmap().height - static_cast<int>(insets[3]);
        sprite = create<NineSliceSprite>(path, PixelRect{left, top, right - left, bottom - top});
    } else {
        sprite = create<Sprite>(path);
    }
    sprite->setSize(properties.size("size", sprite->getSize()));
    sprite->setColor(properties.color("color", WHITE));
    return sprite;
}

Label* makeText(const Properties& properties, Size defaultBox) {
    TextStyle style;
    style.fontSize = properties.number("fontSize", style.fontSize);
    style.bold = properties.flag("bold", false);
    style.align = properties.choice("align", ALIGNMENTS);
    style.outlineColor = properties.object("outline").color("color", BLACK);
    style.outlineWidth = properties.object("outline").number("width", 0);
    return create<Label>(properties.text("text"), style, properties.size("size", defaultBox));
}

// For each name of a node that a timeline of the file scales, the largest scale that it sets. A track sets the node's
// own scale, whatever the file gave it, and the scales of nodes inside one another multiply. A track may name its node
// by a path, which ends in the node's name; every node of that name is taken to be scaled so.
std::map<std::string, float, std::less<>> largestTimelineScales(const Properties& timelines) {
    std::map<std::string, float, std::less<>> largest;
    for (const std::string& name : timelines.keys())
        for (const Properties& track : timelines.object(name).objects("tracks"))
            if (track.text("property") == "scale")
                for (const Point key : track.points("keys")) {
                    const std::string path = track.text("node");
                    float& scale = largest[path.substr(path.rfind('/') + 1)];
                    scale = std::max(scale, std::abs(key.y));
                }
    return largest;
}

// The square design units of the bitmaps that the looks below the node take at their largest, with the scale of the
// nodes above it.
double lookArea(const Node& node, Point scale, const std::map<std::string, float, std::less<>>& timelineScales) {
    Point own{std::abs(node.getScale().x), std::abs(node.getScale().y)};
    if (const auto tracked = timelineScales.find(node.getName()); tracked != timelineScales.end())
        own = {std::max(own.x, tracked->second), std::max(own.y, tracked->second)};
    scale = {scale.x * own.x, scale.y * own.y};
    double area = 0;
    Size look = node.getSize();
    // A label's lines stand out of its box when even its smallest font does not fit them, and all of them are painted.
    if (const auto* label = dynamic_cast<const Label*>(&node))
        look = {std::max(look.width, label->getLayout().size.width),
                std::max(look.height, label->getLayout().size.height)};
    // A plain sprite is only filled in, but it is counted all the same.
    if (dynamic_cast<const Sprite*>(&node) || dynamic_cast<const Label*>(&node)) {
        area = std::min(LONGEST_LOOK_SIDE, static_cast<double>(look.width) * scale.x) *
               std::min(LONGEST_LOOK_SIDE, static_cast<double>(look.height) * scale.y);
    }
    for (const auto& child : node.getChildren()) area += lookArea(*child, scale, timelineScales);
    return area;
}

class TreeBuilder {
public:
    explicit TreeBuilder(const std::string& path) : path(path), file(path) {}

    Node* build() {
        Node* top = emptyTop();
        for (const Properties& child : file.content.objects("nodes")) top->addChild(makeTree(child, 0));
        // Such a file would take gigabytes once drawn, so none of it is.
        if (lookArea(*top, {1, 1}, largestTimelineScales(file.content.object("timelines"))) <= MOST_LOOK_AREA)
            return top;
        reportMissing("the scene file \"" + path + "\" has pictures and texts too large to draw");
        return emptyTop();
    }

private:
    using Maker = Node* (TreeBuilder::*)(const Properties&);

    Node* makeTree(const Properties& written, int depth) {
        static constexpr std::array<std::pair<std::string_view, Maker>, 4> MAKERS{
            {{"node", &TreeBuilder::makeNode},
             {"sprite", &TreeBuilder::makeSprite},
             {"label", &TreeBuilder::makeLabel},
             {"button", &TreeBuilder::makeButton}}};
        const Properties properties = styled(overridden(written));
        Node* node = (this->*properties.choice("type", MAKERS))(properties);
        place(*node, properties);
        if (depth == DEEPEST_NESTING) {
            properties.reportBad("children");
            return node;
        }
        for (const Properties& child : properties.objects("children")) node->addChild(makeTree(child, depth + 1));
        return node;
    }

    Node* makeNode(const Properties& properties) {
        Node* node = create<Node>();
        node->setSize(properties.size("size", {}));
        return node;
    }

    Node* makeSprite(const Properties& properties) {
        Sprite* picture = makePicture(properties, "image");
        return picture ? picture : create<Sprite>(properties.size("size", {}));
    }

    Node* makeLabel(const Properties& properties) { return makeText(properties, {}); }

    Node* makeButton(const Properties& properties) {
        auto* button = create<Button>(makePicture(properties, "image"), makePicture(properties, "pressedImage"),
                                      makePicture(properties, "disabledImage"));
        button->setSize(properties.size("size", button->getSize()));
        if (properties.has("title")) {
            const Properties title = styled(properties.object("title"));
            button->setTitle(makeText(title, button->getTitleBox()));
            place(button->getTitle(), title);
        }
        return button;
    }

    Properties overridden(Properties properties) const {
        const std::string name = properties.text("name");
        for (auto layer = file.overrides.rbegin(); layer != file.overrides.rend(); ++layer)
            if (layer->has(name)) properties = layer->object(name).over(properties);
        return properties;
    }

    Properties styled(const Properties& properties) {
        if (!properties.has("style")) return properties;
        if (!styles) styles = Properties::fromFile(STYLES_FILE);
        const std::string name = properties.text("style");
        if (!styles->has(name)) properties.reportBad("style");
        return properties.over(styles->object(name));
    }

    static Node* emptyTop() {
        Node* top = create<Node>();
        top->setName("Scene");
        return top;
    }

    const std::string path;
    SceneFile file;
    std::optional<Properties> styles;
};

}  // namespace

Node* loadSceneFile(const std::string& path) { return TreeBuilder{path}.build(); }

Action loadTimeline(const std::string& path, const std::string& name) {
    const Properties timelines = SceneFile{path}.content.object("timelines");
    if (!timelines.has(name)) reportMissing("the timeline \"" + name + "\" of \"" + path + "\" is missing");
    return Timeline{timelines.object(name)};
}

}  // namespace engine
