#include "platform/engine/scene/missing.h"

#include <algorithm>
#include <utility>

#include "platform/engine/base/log.h"

namespace engine {
namespace {

std::vector<std::string> reports;

}  // namespace

void reportMissing(const std::string& problem) {
    logError("assets", problem);
    // The game itself never empties the list, so it must not grow each time that a screen is opened.
    if (std::find(reports.begin(), reports.end(), problem) == reports.end()) reports.push_back(problem);
}

std::vector<std::string> takeMissingReports() { return std::exchange(reports, {}); }

}  // namespace engine
