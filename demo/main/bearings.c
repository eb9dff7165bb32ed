#include "bearings.h"

#include "board.h"

// The link counts in words, and reaches work RAM from this address on.
enum { LINK_WORK_RAM = 0x6000 };

extern char workRam[];
extern volatile struct { int16_t busy, count, stride, targetX, targetY, firstRecord; } bearingRequest;

void takeBearings(Tracker* first, int count, int stride, Vector target) {
    bearingRequest.busy = true;
    bearingRequest.count = count;
    bearingRequest.stride = stride / 2;
    bearingRequest.targetX = target.x;
    bearingRequest.targetY = target.y;
    bearingRequest.firstRecord = LINK_WORK_RAM + ((char*)first - workRam) / 2;

    // This processor stands still inside the write, while the other one reads and changes its memory.
    __asm__ volatile("move.w %1, %0" : "=m"(CONTROL) : "i"(CONTROL_RUN_SIGNAL_PROCESSOR) : "memory");
}
