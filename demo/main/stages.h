// The ten stages: nine waves of enemies and a boss each.

#pragma once

#include <stdbool.h>

enum { STAGE_COUNT = 10 };

// How hard the enemies press, from 0 up. It grows with the difficulty switches, the stage and the lap.
extern int pressure;

void beginStage(int lap, int number);
void playStageTune(void);
// Sends in what is due in this frame. The stage waits while this is not called.
void advanceStage(void);
bool isStageOver(void);
