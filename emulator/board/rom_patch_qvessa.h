// The changes that the main title's program needs to run inside the game. They are applied to the current board
// through the call interface, on its thread.
#pragma once

class RomPatch_qvessa {
public:
    // Once for each board, in this order, and before the hooks are installed.
    void setPatchData();
    void setPatchData2nd();

    // Between any two frames.
    void setNoDeath(bool on);
};
