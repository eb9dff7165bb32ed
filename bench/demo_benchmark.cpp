// Drawn frames of the stand-in title in the middle of play: a ship that cannot die sweeps the screen and fires.
#include "bench/frame_benchmark.h"
#include "tests/support/demo_player.h"

namespace {

void demoFrame(benchmark::State& state) {
    constexpr int OPENING_FRAMES = 300;

    DemoPlayer player;
    if (!player.start(DemoPlayer::HARD)) return state.SkipWithError("The stand-in title did not start.");
    player.patches.setNoDeath(true);
    while (player.frames < OPENING_FRAMES) player.sweep();
    player.drawing = true;
    measureFrames(state, [&] { player.sweep(); });
}

BENCHMARK(demoFrame)->Name("frame/demo");

}  // namespace
