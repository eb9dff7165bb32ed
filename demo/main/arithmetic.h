// Small sums. The processor multiplies and divides by 16-bit numbers only, and no library stands in for the rest: a
// `*`, `/` or `%` that the compiler cannot turn into shifts fails to link, and is written with one of these.

#pragma once

#include <stdint.h>

static inline int product(int16_t a, int16_t b) {
    int result = a;
    __asm__("muls.w %1, %0" : "+d"(result) : "d"(b) : "cc");
    return result;
}

static inline int16_t quotient(int dividend, int16_t divisor) {
    __asm__("divs.w %1, %0" : "+d"(dividend) : "d"(divisor) : "cc");
    return dividend;
}

static inline int lesser(int a, int b) { return a < b ? a : b; }

static inline int approach(int value, int goal, int step) {
    if (value < goal - step) return value + step;
    return value > goal + step ? value - step : goal;
}
