// Turns the signals that ask a program to end into the game's orderly exit, as closing its window would be: an
// interrupt from the terminal, a terminate from `timeout` or a service manager, and a hang-up when the terminal goes.
// Left to themselves they would end the process at once, and lose what the play had not yet written. A second signal of
// the same kind ends it at once all the same, should the orderly exit never come. Main thread only; one object at a
// time.
#pragma once

#include <signal.h>

#include <array>

namespace desktop {

class EndSignals {
public:
    // A signal that was ignored when the program started, as `nohup` ignores the hang-up, stays ignored.
    EndSignals();
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;
    // Puts back what was there before.
    ~EndSignals();

    bool haveArrived() const;

private:
    static constexpr std::array HANDLED{SIGINT, SIGTERM, SIGHUP};
    std::array<struct sigaction, HANDLED.size()> before{};
};

}  // namespace desktop
