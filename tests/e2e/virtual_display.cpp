#include "tests/e2e/virtual_display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <sstream>

#include "services/platform/format.h"

// Keeps Xlib's names out of the header.
struct VirtualDisplay::Connection {
    ~Connection() { XCloseDisplay(display); }
    Display* display;
};

// The server picks a free display, and prints its number once it is ready.
VirtualDisplay::VirtualDisplay() : server({"Xvfb", "-displayfd", "1", "-noreset", "-screen", "0", "800x900x24"}) {
    const auto isReady = [this] { return server.getOutput().ends_with('\n'); };
    eventually([&] { return isReady() || server.hasEnded(); });
    if (!isReady()) return;
    name = ':' + server.getOutput();
    name.pop_back();
    if (Display* display = XOpenDisplay(name.c_str())) connection.reset(new Connection{display});
}

VirtualDisplay::~VirtualDisplay() = default;

bool VirtualDisplay::adoptWindow(const std::string& title, int width, int height) {
    const auto isFound = [&] {
        return !(std::istringstream{xdotool("search --onlyvisible --name " + title).output} >> window).fail();
    };
    return eventually(isFound) &&
           xdotool(format("windowmove %lu 0 0 windowsize %lu %d %d", window, window, width, height)).exitCode == 0;
}

Outcome VirtualDisplay::xdotool(const std::string& arguments) const {
    Words command{"env", getVariable(), "xdotool"};
    std::istringstream words{arguments};
    for (std::string word; words >> word;) command.push_back(word);
    return Process{command}.finish();
}

engine::Bitmap VirtualDisplay::capture(int width, int height) const {
    Display* display = connection->display;
    XImage* image = XGetImage(display, DefaultRootWindow(display), 0, 0, width, height, AllPlanes, ZPixmap);
    engine::Bitmap picture;
    picture.reset(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long rgb = XGetPixel(image, x, y);
            picture.row(y)[x] = engine::toPixel(
                {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb)});
        }
    }
    XDestroyImage(image);
    return picture;
}

void VirtualDisplay::askWindowToClose() const {
    Display* display = connection->display;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}
