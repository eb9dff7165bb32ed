; The sound effects, on channels 6 to 8.

GUN_CHANNEL     = 6
BLAST_CHANNEL   = 7
EVENT_CHANNEL   = 8

; An effect on one channel. Its track follows.
        .macro  effect priority, channel, instrument
        cue     \priority
        part    \channel, .track\@
        end_cue
.track\@:
        voice   \instrument
        .endm

; Voices:        multiple, level, attack, decay, sustain, release

shot_voice:
        operator 2, 24, 15, 8, 8, 8
        operator 1, 15, 15, 7, 4, 9
        wiring  5, -42
hit_voice:
        operator 7, 12, 15, 9, 8, 9
        operator 2, 14, 15, 9, 15, 10
        wiring  6
blast_voice:
        operator 1, 0, 15, 7, 4, 3
        operator 1, 0, 15, 5, 3, 6
        wiring  7, -9
roar_voice:
        operator 1, 0, 15, 5, 3, 2
        operator 1, 0, 15, 3, 2, 5
        wiring  7, -2
boom_voice:
        operator 0, 12, 15, 4, 6, 4, VIBRATO
        operator 1, 0, 15, 3, 2, 5
        wiring  5, -4
whoosh_voice:
        operator 1, 6, 15, 3, 4, 4, HELD
        operator 1, 7, 6, 4, 3, 6
        wiring  6, 7
bell_voice:
        operator 4, 28, 15, 6, 6, 6
        operator 1, 6, 15, 6, 8, 7
        wiring  0
siren_voice:
        operator 2, 20, 15, 0, 0, 8, HELD
        operator 1, 5, 12, 0, 0, 8, HELD
        wiring  5, 6

shot:   effect  1, GUN_CHANNEL, shot_voice
        ticks   A5,12
        end_track

hit:    effect  1, BLAST_CHANNEL, hit_voice
        ticks   E5,6
        end_track

blast:  effect  2, BLAST_CHANNEL, blast_voice
        ticks   A2,50
        end_track

big_blast:
        cue     4
        part    BLAST_CHANNEL, roar
        part    EVENT_CHANNEL, boom
        end_cue
roar:   voice   roar_voice
        ticks   B2,14, G2,14, A1,130
        end_track
boom:   voice   boom_voice
        ticks   B2,140
        end_track

bomb:   cue     4
        part    GUN_CHANNEL, whoosh
        part    BLAST_CHANNEL, barrage
        part    EVENT_CHANNEL, boom
        end_cue
barrage:
        voice   roar_voice
        ticks   B3,30, A2,36, G2,36, A1,120
        end_track

gem:    effect  1, EVENT_CHANNEL, bell_voice
        ticks   E6,7, B6,24
        end_track

power_up:
        effect  3, GUN_CHANNEL, bell_voice
        ticks   A4,6, E5,6, A5,6, Cs6,6, E6,6, A6,30
        end_track

alarm:  effect  3, EVENT_CHANNEL, siren_voice
        ticks   E4,48, REST,12, E4,48, REST,12, E4,48
        end_track

launch: cue     2
        part    GUN_CHANNEL, whoosh
        end_cue
whoosh: voice   whoosh_voice
        ticks   C3,90
        end_track
