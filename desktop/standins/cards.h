// The full-screen cards that the stand-ins show above the running scene. Main thread only.
//
// A card takes every touch and key while it is up. The button "standin_close" and the Back key close it.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace desktop {

// Counts down and then closes by itself, as watched to the end. `name` is the card's node name.
void showAdCard(const std::string& name, const std::string& message, double seconds,
                std::function<void(bool watched)> onClosed);

struct ListRow {
    std::string title;
    std::string value;
};

// Its node name is "standin_list".
void showListCard(const std::string& heading, const std::vector<ListRow>& rows, const std::string& whenEmpty);

}  // namespace desktop
