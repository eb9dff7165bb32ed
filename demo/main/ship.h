// The player's ship and its bombs. The host moves the ship; the keys only make it bank.

#pragma once

#include "geometry.h"

extern Vector shipPlace;

void placeShipAtStart(void);
// A new ship flies in to where the last one was, so that the player's finger need not move.
void launchShip(void);
bool hasShipArrived(void);
// A ship that is not engaged neither fires nor can be hit. Engaging it gives it a shield for a moment.
void setShipEngaged(bool engaged);
void wreckShip(void);

bool isShipPresent(void);
bool isShipEngaged(void);
bool isBombBurning(void);
// Something touches the ship. False if it passes through.
bool hitShip(void);

void updateShip(void);
