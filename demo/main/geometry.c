/*
 * Turns angles into vectors with a quarter-wave table, and draws random numbers from one shared
 * 16-bit state, using integers only.
 */
#include "geometry.h"

enum { QUARTER_TURN = FULL_TURN / 4, HALF_TURN = FULL_TURN / 2 };

// A quarter of a sine wave, in 256ths.
static const int16_t SINES[QUARTER_TURN + 1] = {
    0,   6,   13,  19,  25,  31,  38,  44,  50,  56,  62,  68,  74,  80,  86,  92,  98,  104, 109, 115, 121, 126,
    132, 137, 142, 147, 152, 157, 162, 167, 172, 177, 181, 185, 190, 194, 198, 202, 206, 209, 213, 216, 220, 223,
    226, 229, 231, 234, 237, 239, 241, 243, 245, 247, 248, 250, 251, 252, 253, 254, 255, 255, 256, 256, 256};

static uint16_t randomState;

static int timesSine(Angle angle, int length) {
    const int inHalf = angle % HALF_TURN;
    // The second quarter reads the table backwards, and the sign covers the other half: angle 160
    // and length 64 give index 32, then 181 * 64 >> 8 = 45, then -45.
    const int result = product(SINES[lesser(inHalf, HALF_TURN - inHalf)], length) >> 8;
    return angle < HALF_TURN ? result : -result;
}

Vector polar(Angle angle, int length) {
    return (Vector){timesSine(angle, length), timesSine(angle + QUARTER_TURN, length)};
}

int randomBelow(int limit) {
    randomState = product(randomState, 25173) + 13849;
    // The high bits of such a sequence vary best, so the result is scaled from them: a state of
    // 13849 and a limit of 100 give 6924 * 100 >> 15 = 21.
    return product(randomState >> 1, limit) >> 15;
}

Vector randomNear(Vector place, int reachX, int reachY) {
    place.x += randomBelow(2 * reachX) - reachX;
    place.y += randomBelow(2 * reachY) - reachY;
    return place;
}
