// An X server without a screen or a window manager, on which a test plays the user's part.
#pragma once

#include <memory>

#include "platform/engine/render/bitmap.h"
#include "tests/e2e/process.h"

class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();

    bool isOpen() const { return connection != nullptr; }
    // The variable that sends a program here, in the form NAME=VALUE.
    std::string getVariable() const { return "DISPLAY=" + name; }

    // Waits for the window with this title, and gives it the top left corner of the screen at that size.
    bool adoptWindow(const std::string& title, int width, int height);
    // The arguments are separated by spaces.
    Outcome xdotool(const std::string& arguments) const;
    engine::Bitmap capture(int width, int height) const;
    // What a window manager sends when the close button is pressed, and xdotool cannot.
    void askWindowToClose() const;

private:
    struct Connection;

    Process server;
    std::string name;
    std::unique_ptr<Connection> connection;
    unsigned long window = 0;
};
