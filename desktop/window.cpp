#include "desktop/window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <thread>

#include "desktop/end_signals.h"
#include "platform/audio/mixer.h"
#include "platform/engine/app/application.h"
#include "platform/engine/base/log.h"

namespace desktop {
namespace {

using engine::TouchPhase;
using RealClock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

// The window opens in the shape of 9 by 16 cells.
constexpr int CELLS_ACROSS = 9;
constexpr int CELLS_DOWN = 16;
constexpr int SMALLEST_CELL = 20;
constexpr int LARGEST_CELL = 80;
// Leaves room for the title bar.
constexpr double SHARE_OF_SCREEN = 0.92;

// After a stall the game goes on from where it was, and does not leap ahead.
constexpr Seconds LONGEST_FRAME{0.1};
constexpr int BACKGROUND_WAIT_MS = 500;
constexpr int MOUSE_FINGER = 0;

void ask(const engine::ContextAttributes& attributes) {
    // They count where the display takes the finished picture through OpenGL.
    for (auto [attribute, value] : {std::pair{SDL_GL_RED_SIZE, attributes.red},
                                    {SDL_GL_GREEN_SIZE, attributes.green},
                                    {SDL_GL_BLUE_SIZE, attributes.blue},
                                    {SDL_GL_ALPHA_SIZE, attributes.alpha},
                                    {SDL_GL_DEPTH_SIZE, attributes.depth},
                                    {SDL_GL_STENCIL_SIZE, attributes.stencil},
                                    {SDL_GL_MULTISAMPLESAMPLES, attributes.multisamples}})
        SDL_GL_SetAttribute(attribute, value);
}

// The game keeps its own shape in a window of any other: the largest part of that shape in the middle shows it, and
// the rest is filled.
SDL_Rect shownPart(int width, int height) {
    const engine::Size design = engine::view().getVisibleSize();
    const double scale = std::min(width / design.width, height / design.height);
    const int shownWidth = std::clamp(static_cast<int>(std::lround(design.width * scale)), 1, std::max(width, 1));
    const int shownHeight = std::clamp(static_cast<int>(std::lround(design.height * scale)), 1, std::max(height, 1));
    return {(width - shownWidth) / 2, (height - shownHeight) / 2, shownWidth, shownHeight};
}

int cellThatFitsTheScreen() {
    SDL_Rect screen{};
    SDL_GetDisplayUsableBounds(0, &screen);
    const double cell = std::min(1.0 * screen.w / CELLS_ACROSS, 1.0 * screen.h / CELLS_DOWN) * SHARE_OF_SCREEN;
    return std::clamp(static_cast<int>(cell), SMALLEST_CELL, LARGEST_CELL);
}

class Window {
public:
    Window(Game& shownGame, audio::DeviceOutput& itsSound) : game(shownGame), sound(itsSound) {}

    bool open(const LibraryLoadHook& loadLibrary) {
        loadLibrary();
        if (const engine::Application* application = engine::installedApplication())
            ask(application->getContextAttributes());

        const int cell = cellThatFitsTheScreen();
        window.reset(SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, cell * CELLS_ACROSS,
                                      cell * CELLS_DOWN, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN));
        if (!window) {
            engine::logError("window", std::string{"cannot open: "} + SDL_GetError());
            return false;
        }
        // Square at the smallest, so that the window may also be made wider than tall, with the game in the middle.
        SDL_SetWindowMinimumSize(window.get(), SMALLEST_CELL * CELLS_ACROSS, SMALLEST_CELL * CELLS_ACROSS);
        followSize();
        if (!game.launch()) return false;

        SDL_SetWindowTitle(window.get(), engine::view().getName().c_str());
        SDL_ShowWindow(window.get());
        // An input method would take keys for itself, and put a keyboard on a touch screen.
        SDL_StopTextInput();
        return true;
    }

    // The pace is the game's own, whatever the monitor's rate.
    void run(const EndSignals& endSignals) {
        engine::FrameLoop& loop = engine::frameLoop();
        RealClock::time_point last = RealClock::now();
        RealClock::time_point due = last;
        while (handleEvents() && !loop.hasEnded() && !endSignals.haveArrived()) {
            const RealClock::time_point now = RealClock::now();
            loop.step(static_cast<float>(std::min<Seconds>(now - std::exchange(last, now), LONGEST_FRAME).count()));
            present();

            // A late frame is made up for by the next, but no more than that.
            const auto interval = std::chrono::round<RealClock::duration>(Seconds{loop.getFrameInterval()});
            due = std::max(due + interval, RealClock::now() - interval);
            std::this_thread::sleep_until(due);
            if (loop.isStopped()) SDL_WaitEventTimeout(nullptr, BACKGROUND_WAIT_MS);
        }
    }

private:
    // False once the window is to close.
    bool handleEvents() {
        for (SDL_Event event; SDL_PollEvent(&event);) {
            switch (event.type) {
                case SDL_QUIT: return false;
                case SDL_WINDOWEVENT: handleWindowEvent(event.window); break;
                case SDL_KEYDOWN:
                case SDL_KEYUP: handleKey(event.key); break;
                case SDL_MOUSEBUTTONDOWN: handleButton(TouchPhase::BEGAN, event.button); break;
                case SDL_MOUSEBUTTONUP: handleButton(TouchPhase::ENDED, event.button); break;
                case SDL_MOUSEMOTION: handleMouse(TouchPhase::MOVED, event.motion.x, event.motion.y); break;
                case SDL_FINGERDOWN: handleFinger(TouchPhase::BEGAN, event.tfinger); break;
                case SDL_FINGERMOTION: handleFinger(TouchPhase::MOVED, event.tfinger); break;
                case SDL_FINGERUP: handleFinger(TouchPhase::ENDED, event.tfinger); break;
                default: break;
            }
        }
        return true;
    }

    void handleWindowEvent(const SDL_WindowEvent& event) {
        switch (event.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED: followSize(); return;
            case SDL_WINDOWEVENT_FOCUS_LOST: unfocused = true; break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: unfocused = minimised = false; break;
            case SDL_WINDOWEVENT_MINIMIZED: minimised = true; break;
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_RESTORED: minimised = false; break;
            default: return;
        }
        game.setInBackground(unfocused || minimised);
        sound.setPaused(game.isInBackground());
    }

    void handleKey(const SDL_KeyboardEvent& event) {
        const bool isBack = event.keysym.sym == SDLK_ESCAPE || event.keysym.sym == SDLK_AC_BACK;
        if (isBack && !event.repeat) game.key(engine::KeyCode::BACK, event.state == SDL_PRESSED);
    }

    void handleButton(TouchPhase phase, const SDL_MouseButtonEvent& event) {
        if (event.button == SDL_BUTTON_LEFT) handleMouse(phase, event.x, event.y);
    }

    void handleMouse(TouchPhase phase, int x, int y) { touch(phase, MOUSE_FINGER, {x + 0.5f, y + 0.5f}); }

    void handleFinger(TouchPhase phase, const SDL_TouchFingerEvent& event) {
        // A touch pad reports fingers too, but it moves the mouse.
        if (SDL_GetTouchDeviceType(event.touchId) != SDL_TOUCH_DEVICE_DIRECT) return;
        constexpr SDL_FingerID FINGER_BITS = 0xFFFFFF;
        // Fingers are placed from 0 to 1 across the whole window.
        touch(phase, MOUSE_FINGER + 1 + static_cast<int>(event.fingerId & FINGER_BITS),
              {event.x * static_cast<float>(windowSize.x), event.y * static_cast<float>(windowSize.y)});
    }

    // In the window's pixels, from its top left corner. A place beside the game's picture lies outside the screen.
    void touch(TouchPhase phase, int finger, engine::Point pixel) {
        const engine::Size visible = engine::view().getVisibleSize();
        const engine::Point place{(pixel.x - static_cast<float>(shown.x)) / static_cast<float>(shown.w),
                                  (pixel.y - static_cast<float>(shown.y)) / static_cast<float>(shown.h)};
        game.touch(phase, finger, {place.x * visible.width, (1 - place.y) * visible.height});
    }

    void followSize() {
        SDL_GetWindowSize(window.get(), &windowSize.x, &windowSize.y);
        shown = shownPart(windowSize.x, windowSize.y);
        engine::view().setFrameSize({static_cast<float>(shown.w), static_cast<float>(shown.h)});
    }

    void present() {
        SDL_Surface* surface = minimised ? nullptr : SDL_GetWindowSurface(window.get());
        if (!surface) return;
        engine::frameLoop().draw(picture);
        // The surface may not have followed the last change of size yet.
        const SDL_Rect part = shownPart(surface->w, surface->h);
        fillAround(*surface, part);
        auto* corner = static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(part.y) * surface->pitch +
                       static_cast<ptrdiff_t>(part.x) * surface->format->BytesPerPixel;
        SDL_ConvertPixels(std::min(picture.width, part.w), std::min(picture.height, part.h), SDL_PIXELFORMAT_RGBA32,
                          picture.pixels.data(), picture.pitch(), surface->format->format, corner, surface->pitch);
        SDL_UpdateWindowSurface(window.get());
    }

    static void fillAround(SDL_Surface& surface, const SDL_Rect& part) {
        const Uint32 black = SDL_MapRGB(surface.format, 0, 0, 0);
        const SDL_Rect sides[] = {
            {0, 0, surface.w, part.y},
            {0, part.y + part.h, surface.w, surface.h - part.y - part.h},
            {0, part.y, part.x, part.h},
            {part.x + part.w, part.y, surface.w - part.x - part.w, part.h},
        };
        for (const SDL_Rect& side : sides)
            if (side.w > 0 && side.h > 0) SDL_FillRect(&surface, &side, black);
    }

    Game& game;
    audio::DeviceOutput& sound;
    std::unique_ptr<SDL_Window, decltype(&SDL_DestroyWindow)> window{nullptr, SDL_DestroyWindow};
    engine::Bitmap picture;
    SDL_Point windowSize{1, 1};
    SDL_Rect shown{0, 0, 1, 1};
    bool unfocused = false;
    bool minimised = false;
};

struct GameWithSound {
    audio::DeviceOutput sound;
    Game game;
};

}  // namespace

Display::Display() {
    // Left to itself, SDL would settle for a driver that shows nothing. The environment can still choose any.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, SDL_getenv("WAYLAND_DISPLAY") ? "x11,wayland" : "x11");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    available = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    // X takes pixels as they are. Going through OpenGL would gain nothing, and costs dearly with no graphics card.
    if (available && SDL_GetCurrentVideoDriver() == std::string_view{"x11"})
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

Display::~Display() { SDL_Quit(); }

bool Display::playInWindow(const LibraryLoadHook& loadLibrary) {
    // When the connection to X breaks, its library calls exit(), which leaves the stack alone but destroys thread-local
    // objects before any static one. So even then the progress is written and the threads end before the services do.
    thread_local std::optional<GameWithSound> running;
    running.emplace();

    // In place of the display library's own, which turns only two of them into a closed window.
    const EndSignals endSignals;
    Window window{running->game, running->sound};
    const bool opened = window.open(loadLibrary);
    if (opened) window.run(endSignals);
    running.reset();
    return opened;
}

}  // namespace desktop
