#include "desktop/end_signals.h"

#include <csignal>

#include "platform/engine/system/ending.h"

namespace desktop {
namespace {

volatile std::sig_atomic_t arrived = 0;

// A handler may do next to nothing safely, so the frame loop looks at this between frames. Work on other threads that
// would hold the last frame up gives up.
void noteArrival(int) {
    arrived = 1;
    engine::setEndAsked(true);
}

}  // namespace

EndSignals::EndSignals() {
    arrived = 0;
    engine::setEndAsked(false);
    struct sigaction handling {};
    handling.sa_handler = noteArrival;
    sigemptyset(&handling.sa_mask);
    // A write or a sleep that the signal cuts short goes on, so that saving is not broken off by it. A second signal of
    // the same kind ends the program at once, for when the orderly end cannot come; what is stored stays whole.
    handling.sa_flags = SA_RESTART | SA_RESETHAND;
    for (size_t at = 0; at < HANDLED.size(); ++at) {
        sigaction(HANDLED[at], nullptr, &before[at]);
        if (before[at].sa_handler != SIG_IGN) sigaction(HANDLED[at], &handling, nullptr);
    }
}

EndSignals::~EndSignals() {
    for (size_t at = 0; at < HANDLED.size(); ++at) sigaction(HANDLED[at], &before[at], nullptr);
}

bool EndSignals::haveArrived() const { return arrived != 0; }

}  // namespace desktop
