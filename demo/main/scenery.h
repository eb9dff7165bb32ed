// The two scrolling layers, and the planet that drifts between them in some stages.

#pragma once

#include "video.h"

typedef struct {
    const Picture* picture;
    int palette;
} Layer;

typedef struct {
    Layer background, foreground, planet;
} Scenery;

enum { FADE_FRAMES = 16 };

// Takes a few frames, so the old scenery should have faded out. The new one fades in.
void showScenery(const Scenery* scenery);
void fadeOutScenery(void);
void setWarp(bool on);
// A white flash and a tremor.
void shakeScenery(void);

void updateScenery(void);
