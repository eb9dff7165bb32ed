/*
 * Keeps live effects packed at the front of a fixed array. The add functions append to it, and
 * updateEffects ages, moves and draws them. An effect goes when its picture runs out of frames or
 * it leaves the screen.
 */
#include "effects.h"

#include "video.h"

enum { MAX_EFFECTS = 32, TICKS_PER_FRAME = 4, SPARKS_PER_EXPLOSION = 3 };

typedef struct {
    Vector place, velocity;
    const Picture* picture;
    uint16_t look, age;
} Effect;

static Effect effects[MAX_EFFECTS];
static int effectCount;

static void addEffect(const Picture* picture, Vector place, Vector velocity, int palette) {
    if (effectCount == MAX_EFFECTS) return;
    /* A factor of 0 to 3 sets the UPSIDE_DOWN bit and the bit above it at random. */
    const unsigned flips = randomBelow(4) * UPSIDE_DOWN;
    effects[effectCount++] = (Effect){place, velocity, picture, palette | flips | IN_FRONT, 0};
}

void addSpark(Vector place, Vector velocity, int palette) { addEffect(&SPRITE_SPARK, place, velocity, palette); }

void addBlast(Vector place, Vector velocity, int palette) { addEffect(&SPRITE_BLAST, place, velocity, palette); }

void addExplosion(Vector place) {
    addBlast(place, (Vector){0, PIXELS(0.25)}, PALETTE_FIRE);
    for (int spark = 0; spark < SPARKS_PER_EXPLOSION; spark++) {
        addSpark(place, polar(randomBelow(FULL_TURN), PIXELS(2.5)), PALETTE_FIRE);
    }
}

void addShockWave(Vector place, int count, int speed, int palette) {
    const Angle start = randomBelow(FULL_TURN);
    for (int blast = 0; blast < count; blast++)
        addBlast(place, polar(start + quotient(blast * FULL_TURN, count), speed), palette);
}

void updateEffects(void) {
    /* Walking backwards lets the last effect fill a gap: it has already been updated in this call,
       so none is skipped or moved twice. */
    for (Effect* effect = effects + effectCount; effect-- != effects;) {
        /* Ages 0 to 3 show frame 0, so a picture of 5 frames goes on its 21st update. */
        const int frame = effect->age++ / TICKS_PER_FRAME;
        effect->place = sum(effect->place, effect->velocity);
        if (frame < effect->picture->frames && isOnScreen(effect->place, PIXELS(32))) {
            drawSprite(effect->picture, frame, effect->place, effect->look);
        } else {
            *effect = effects[--effectCount];
        }
    }
}
