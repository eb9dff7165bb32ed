// The whole program, apart from which game it runs. Main thread only.
#pragma once

#include <span>
#include <string>

#include "desktop/game.h"

namespace desktop {

constexpr int EXIT_BAD_USAGE = 2;

// The arguments come without the program's name. Returns the exit code.
int runHost(std::span<const std::string> arguments, const LibraryLoadHook& loadLibrary);

}  // namespace desktop
