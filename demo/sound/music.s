; The tunes, on channels 0 to 5.

        .macro  tune lead, echo, bass, chords, drums, cymbals
        cue     1
        part    0, \lead
        part    1, \echo
        part    2, \bass
        part    3, \chords
        part    4, \drums
        part    5, \cymbals
        end_cue
        .endm

; A melody on two tracks: the lead, and a quieter copy three sixteenths behind it.
        .macro  echoed lead, echo, melody
\echo:  voice   echo_voice
        notes   REST,3
        repeat_from \melody
\lead:  voice   lead_voice
\melody:
        .endm

; Voices:        multiple, level, attack, decay, sustain, release

lead_voice:
        operator 1, 23, 14, 4, 1, 6, HELD|VIBRATO
        operator 1, 3, 14, 4, 1, 8, HELD|VIBRATO
        wiring  6
echo_voice:
        operator 2, 31, 13, 3, 1, 6, HELD
        operator 1, 16, 12, 4, 1, 7, HELD|VIBRATO
        wiring  4
bass_voice:
        operator 1, 14, 15, 7, 3, 6, HELD
        operator 1, 1, 15, 5, 3, 9, HELD
        wiring  5
chord_voice:
        operator 3, 26, 15, 7, 5, 7
        operator 1, 12, 15, 6, 6, 7
        wiring  3
kick_voice:
        operator 1, 14, 15, 11, 15, 12
        operator 1, 0, 15, 6, 2, 8
        wiring  4, -38
snare_voice:
        operator 2, 0, 15, 0, 0, 0, HELD
        operator 1, 3, 15, 7, 6, 8
        wiring  7, -12
hat_voice:
        operator 15, 0, 15, 0, 0, 0, HELD
        operator 15, 9, 15, 8, 15, 10
        wiring  7
crash_voice:
        operator 15, 0, 15, 0, 0, 0, HELD
        operator 12, 9, 15, 5, 15, 6
        wiring  7

; Accompaniment, a bar at a time. The phrases are written on C and transposed to the chord.

bass_bar:
        notes   C2,2, C3,1, C2,2, C2,1, C3,2, C2,2, C3,1, C2,2, G2,1, C3,2
        end_phrase
major_bar:
        .rept   2
        notes   C4,1, G4,1, C5,1, E5,1, G5,1, E5,1, C5,1, G4,1
        .endr
        end_phrase
minor_bar:
        .rept   2
        notes   C4,1, G4,1, C5,1, Ds5,1, G5,1, Ds5,1, C5,1, G4,1
        .endr
        end_phrase

        .macro  kick length
        voice   kick_voice
        notes   B2,\length
        .endm

        .macro  snare length
        voice   snare_voice
        notes   G3,\length
        .endm

beat_bar:
        kick    4
        snare   3
        kick    1
        kick    2
        kick    2
        snare   4
        end_phrase
fill_bar:
        kick    4
        snare   2
        kick    2
        snare   1
        snare   1
        kick    2
        .rept   4
        snare   1
        .endr
        end_phrase
drums:  phrase  beat_bar, 0, 0, 0
        phrase  fill_bar, 0
        repeat_from drums

hat_beat:
        notes   A6,2, A6,1, A6,1
        end_phrase
cymbals:
        voice   crash_voice
        notes   A6,8
        voice   hat_voice
        .rept   14
        phrase  hat_beat, 0
        .endr
        repeat_from cymbals

crash:  voice   crash_voice
        notes   A6,16
silence:
        end_track

; Odd stages: Am F C G, Am F G E.
first_theme:
        tune    first_lead, first_echo, first_bass, first_chords, drums, cymbals
        echoed  first_lead, first_echo, first_melody
        notes   A4,3, C5,3, E5,2, A5,4, G5,2, E5,2
        notes   F5,3, E5,3, C5,2, A4,6, C5,2
        notes   G5,3, E5,3, C5,2, G5,4, A5,2, G5,2
        notes   D5,6, B4,2, G4,2, B4,2, D5,2, G5,2
        notes   A4,3, C5,3, E5,2, A5,4, B5,2, C6,2
        notes   C6,3, B5,3, A5,2, F5,6, A5,2
        notes   B5,3, A5,3, G5,2, D5,2, G5,2, B5,2, D6,2
        notes   B5,6, Gs5,2, E5,4, D5,2, B4,2
        repeat_from first_melody
first_bass:
        voice   bass_voice
        phrase  bass_bar, -3, 5, 0, 7, -3, 5, 7, 4
        repeat_from first_bass
first_chords:
        voice   chord_voice
        phrase  minor_bar, -3
        phrase  major_bar, -7, 0, -5
        phrase  minor_bar, -3
        phrase  major_bar, -7, -5, -8
        repeat_from first_chords

; Even stages: Bb C Am Dm, Bb C Dm A.
second_theme:
        tune    second_lead, second_echo, second_bass, second_chords, drums, cymbals
        echoed  second_lead, second_echo, second_melody
        notes   D5,2, F5,2, Bb5,4, A5,2, Bb5,2, A5,2, F5,2
        notes   G5,6, E5,2, C5,4, E5,2, G5,2
        notes   A5,3, G5,3, E5,2, C6,4, A5,2, G5,2
        notes   F5,3, E5,3, D5,2, A5,6, REST,2
        notes   D5,2, F5,2, Bb5,4, A5,2, Bb5,2, A5,2, F5,2
        notes   G5,6, E5,2, G5,2, A5,2, Bb5,2, C6,2
        notes   D6,3, A5,3, F5,2, D6,3, E6,3, D6,2
        notes   Cs6,6, A5,2, E5,4, G5,2, E5,2
        repeat_from second_melody
second_bass:
        voice   bass_voice
        phrase  bass_bar, -2, 0, -3, 2, -2, 0, 2, -3
        repeat_from second_bass
second_chords:
        voice   chord_voice
        phrase  major_bar, -2, 0
        phrase  minor_bar, -3, 2
        phrase  major_bar, -2, 0
        phrase  minor_bar, 2
        phrase  major_bar, -3
        repeat_from second_chords

; Em Em F B.
boss_theme:
        tune    boss_lead, boss_echo, boss_bass, boss_chords, drums, cymbals
        echoed  boss_lead, boss_echo, boss_melody
        notes   E5,1, E5,1, REST,1, E5,1, REST,2, G5,2, Bb5,3, A5,3, G5,2
        notes   E5,1, E5,1, REST,1, E5,1, REST,2, D5,2, E5,8
        notes   F5,1, F5,1, REST,1, F5,1, REST,2, A5,2, C6,3, B5,3, A5,2
        notes   B5,3, Fs5,3, Ds5,2, B5,2, A5,2, Fs5,2, Ds5,2
        repeat_from boss_melody
gallop: notes   C2,1, C2,1, C3,1, C2,1, C2,1, C3,1, Bb2,1, C3,1
        end_phrase
boss_bass:
        voice   bass_voice
        phrase  gallop, 4, 4, 4, 4, 5, 5, -1, -1
        repeat_from boss_bass
boss_chords:
        voice   chord_voice
        phrase  minor_bar, -8, -8
        phrase  major_bar, -7, -1
        repeat_from boss_chords

clear_fanfare:
        tune    clear_lead, clear_echo, clear_bass, clear_chords, silence, crash
        echoed  clear_lead, clear_echo, clear_melody
        notes   C5,1, F5,1, A5,2, D5,1, G5,1, B5,2, Cs6,1, B5,1, Cs6,8
        end_track
clear_bass:
        voice   bass_voice
        notes   F2,4, G2,4, A2,10
        end_track
clear_chords:
        voice   chord_voice
        notes   A4,4, B4,4
        phrase  major_bar, -3
        end_track

game_over_tune:
        tune    over_lead, over_echo, over_bass, silence, silence, silence
        echoed  over_lead, over_echo, over_melody
        notes   REST,2, E5,2, C5,2, A4,2, F4,3, Gs4,3, A4,8
        end_track
over_bass:
        voice   bass_voice
        notes   REST,2, A2,6, D2,3, E2,3, A1,8
        end_track
