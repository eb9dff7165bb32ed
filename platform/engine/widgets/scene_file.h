// Loads the screens' layouts and their timelines. Main thread only.
//
// A scene file has a ".csb" path and holds JSON:
//
//     { "nodes": [NODE, ...],
//       "timelines": { "animation_bg": { "duration": 8, "tracks": [
//           { "node": "image_stars", "property": "y", "keys": [[0, 0], [8, -1280]], "ease": "linear" } ] } } }
//
// or varies another file, whose timelines it inherits:
//
//     { "extends": "scene/menu_main.csb", "overrides": { "<node name>": { properties } } }
//
// The nodes become the children of a top node named "Scene", which sits at the origin and has no size. By convention
// there is one, "root", at the centre of the view. Children are drawn in the order of the file.
//
// Every NODE may have "type", "name", "position" [x, y], "anchor" [x, y] (the centre if not given), "size" [w, h],
// "scale" (a number or [x, y]), "rotation", "visible", "opacity" (0 to 255), "color" ("#rrggbb"), "children", and
// "style", the name of an object in "scene/styles.json" that gives the properties which the node does not. By "type":
//
//   "node"    The default: nothing more.
//   "sprite"  "image", stretched to "size" if there is one. With "insets" [left, top, right, bottom], a nine-slice.
//   "label"   "text", "fontSize", "bold", "align" ("left", "center", "right"), "outline" { "color", "width" }. With a
//             "size" the text wraps, is centred vertically and shrinks to fit.
//   "button"  As a sprite (without "image", an invisible area), and "pressedImage", "disabledImage" and "title". The
//             title has a label's properties; unless they say otherwise it is centred and shrinks to fit the button.
//
// A track names a node anywhere below the one on which the timeline runs. Its "property" is "x", "y", "scale",
// "rotation" or "opacity", its "keys" are [seconds, value] in order of time, and its "ease" between each two keys is
// "linear" (the default) or "sine".
#pragma once

#include <string>

#include "platform/engine/scene/node.h"

namespace engine {

// The top node, autoreleased and never null: a missing or damaged file is reported and gives an empty one.
Node* loadSceneFile(const std::string& path);

// An action that plays the file's timeline of that name in a loop: `root.runAction(loadTimeline(path, name))`. A
// missing timeline is reported and gives an action that does nothing.
Action loadTimeline(const std::string& path, const std::string& name);

}  // namespace engine
