// The assets and nodes that the game asked for and did not get. The game goes on without them, so this list is how a
// test notices. Main thread only.
#pragma once

#include <string>
#include <vector>

namespace engine {

// Logs the problem and notes it.
void reportMissing(const std::string& problem);

// The problems noted since the last call.
std::vector<std::string> takeMissingReports();

}  // namespace engine
