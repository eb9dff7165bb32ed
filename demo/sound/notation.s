; How music.s and effects.s are written down.

; The events of a track. Anything below REST is a note: C0 to B7, with s for sharp and b for flat.
REST            = 0x80                  ; ticks (a note is followed by its ticks too)
VOICE           = 0x81                  ; address
PHRASE          = 0x82                  ; transposition, address
RETURN          = 0x83
JUMP            = 0x84                  ; address
STOP            = 0x85

        .macro  name_note name, semitone
        .irp    octave, 0, 1, 2, 3, 4, 5, 6, 7
        .equ    \name\octave, \octave * 12 + \semitone
        .endr
        .endm

.semitone = 0
        .irp    name, C, Cs, D, Ds, E, F, Fs, G, Gs, A, Bb, B
        name_note \name, .semitone
.semitone = .semitone + 1
        .endr

SIXTEENTH       = 15                    ; ticks, for 150 beats a minute

; A cue is its priority, then its parts, then end_cue.
        .macro  cue priority
        .byte   \priority
        .endm

        .macro  part channel, track
        .byte   \channel
        .word   \track
        .endm

        .macro  end_cue
        .byte   0xFF
        .endm

; Pairs of a note (or REST) and its length: in sixteenths for `notes`, in ticks for `ticks`.
        .macro  notes pitch, length, more:vararg
        .byte   \pitch, \length * SIXTEENTH
        .ifnb   \more
        notes   \more
        .endif
        .endm

        .macro  ticks pairs:vararg
        .byte   \pairs
        .endm

        .macro  voice address
        .byte   VOICE
        .word   \address
        .endm

; Plays a phrase once for each transposition given. Phrases do not nest.
        .macro  phrase address, transpositions:vararg
        .irp    semitones, \transpositions
        .byte   PHRASE, \semitones
        .word   \address
        .endr
        .endm

        .macro  end_phrase
        .byte   RETURN
        .endm

        .macro  repeat_from address
        .byte   JUMP
        .word   \address
        .endm

        .macro  end_track
        .byte   STOP
        .endm

; A voice is its modulator, its carrier and its wiring. The levels are attenuations in steps of 0.75 dB.
VIBRATO         = 0x40
HELD            = 0x20                  ; The sustain level holds until the note ends.

        .macro  operator multiple, level, attack, decay, sustain, release, flags=0
        .byte   \flags | \multiple, \level, \attack << 4 | \decay, \sustain << 4 | \release
        .endm

; The slide is added to the frequency number on every tick.
        .macro  wiring feedback, slide=0
        .byte   \feedback << 1, \slide
        .endm
