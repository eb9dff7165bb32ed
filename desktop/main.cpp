/*
 * Hands `runHost` the arguments after the program's name, and `onLibraryLoad`.
 */
#include <string>
#include <vector>

#include "desktop/host.h"
#include "shell/app/game_application.h"

int main(int argc, char* argv[]) {
    return desktop::runHost(std::vector<std::string>(argv + 1, argv + argc), onLibraryLoad);
}
