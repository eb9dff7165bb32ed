; The sound processor's program: nine tracks, one for each FM channel, stepped 150 times a second by timer 1.
; Tunes and effects are the same thing to it: a cue, which starts some of the tracks.

        .include "notation.s"

FM_ADDRESS      = 0x00
FM_DATA         = 0x01
SWITCH_PORT     = 0x50

FM_TIMER_PERIOD = 0x02
FM_TIMER_SETUP  = 0x04
FM_FREQUENCY    = 0xA0
FM_KEY_BLOCK    = 0xB0
FM_CONNECTION   = 0xC0
KEY_BIT         = 5
CHANNELS        = 9
TICK_PERIOD     = 256 - 81              ; 81 x 288 clocks

; The RAM that the main processor sees too (main/board.h).
RAM             = 0x8000
RAM_SIZE        = 0x800
SWITCHES        = RAM                   ; a copy of the difficulty switches
REQUESTS        = RAM + 1               ; a byte for each cue, non-zero to play it
TRACKS          = RAM + 0x100

; A track, always reached through IX.
CHANNEL         = 0
PRIORITY        = 1                     ; of the cue that it plays, 0 when it is idle
TICKS_LEFT      = 2
POSITION        = 3                     ; word
PHRASE_RETURN   = 5                     ; word
TRANSPOSITION   = 7
SLIDE           = 8
FREQUENCY       = 9                     ; word
KEY_BLOCK       = 11
TRACK_SIZE      = 12

        .macro  store_hl field
        ld      (ix+\field),l
        ld      (ix+\field+1),h
        .endm

        .macro  load_hl field
        ld      l,(ix+\field)
        ld      h,(ix+\field+1)
        .endm

        .text
        jp      reset

        .org    0x38                    ; The idle loop uses no register, so none is saved.
        in      a,(SWITCH_PORT)
        ld      (SWITCHES),a
        call    take_requests
        call    step_tracks
        ei
        reti

reset:  ld      sp,RAM + RAM_SIZE
        xor     a
        ld      r,a                     ; It powers up at random, and would make each build's start state differ.
        ld      hl,RAM
        ld      de,RAM + 1
        ld      bc,RAM_SIZE - 1
        ld      (hl),a
        ldir

        ld      ix,TRACKS
        ld      de,TRACK_SIZE
.number:
        ld      (ix+CHANNEL),a
        add     ix,de
        inc     a
        cp      CHANNELS
        jr      nz,.number

        ld      a,FM_TIMER_PERIOD
        ld      e,TICK_PERIOD
        call    write_fm
        ld      a,FM_TIMER_SETUP
        ld      e,1
        call    write_fm
        im      1
        ei
.idle:  jr      .idle                   ; Not HALT: the board gives a halted processor no interrupts.

; Writes E to register A of the track's channel.
write_channel:
        add     a,(ix+CHANNEL)
; Writes E to register A.
write_fm:
        out     (FM_ADDRESS),a
        ld      a,e
        out     (FM_DATA),a
        ret

take_requests:
        ld      hl,REQUESTS
        ld      iy,cues
        ld      b,CUE_COUNT
.request:
        ld      a,(hl)
        or      a
        jr      z,.next_request
        ld      (hl),0
        exx
        ld      l,(iy+0)
        ld      h,(iy+1)
        call    start_cue
        exx
.next_request:
        inc     hl
        inc     iy
        inc     iy
        djnz    .request
        ret

; Starts the parts of the cue at HL, except on channels that play something more important.
start_cue:
        ld      c,(hl)
        inc     hl
.part:  ld      a,(hl)
        cp      CHANNELS
        ret     nc
        ld      ix,TRACKS - TRACK_SIZE
        ld      de,TRACK_SIZE
        ld      b,a
        inc     b
.find:  add     ix,de
        djnz    .find
        inc     hl
        call    read_word
        ld      a,c
        cp      (ix+PRIORITY)
        jr      c,.part
        ld      (ix+PRIORITY),c
        ld      (ix+POSITION),e
        ld      (ix+POSITION+1),d
        ld      (ix+TRANSPOSITION),0
        ld      (ix+TICKS_LEFT),1
        jr      .part

; Reads DE from HL onwards.
read_word:
        ld      e,(hl)
        inc     hl
        ld      d,(hl)
        inc     hl
        ret

step_tracks:
        ld      ix,TRACKS
        ld      b,CHANNELS
.track: push    bc
        ld      a,(ix+PRIORITY)
        or      a
        call    nz,step_track
        ld      de,TRACK_SIZE
        add     ix,de
        pop     bc
        djnz    .track
        ret

step_track:
        dec     (ix+TICKS_LEFT)
        jr      nz,slide
        res     KEY_BIT,(ix+KEY_BLOCK)
        call    write_pitch
        load_hl POSITION
next_event:
        ld      a,(hl)
        inc     hl
        cp      REST
        jr      c,start_note
        jr      z,wait
        cp      VOICE
        jr      z,set_voice
        cp      PHRASE
        jr      z,enter_phrase
        cp      RETURN
        jr      z,leave_phrase
        cp      JUMP
        jr      z,follow_jump
        ld      (ix+PRIORITY),0
        ret

enter_phrase:
        ld      a,(hl)
        inc     hl
        ld      (ix+TRANSPOSITION),a
        call    read_word
        store_hl PHRASE_RETURN
        ex      de,hl
        jr      next_event

leave_phrase:
        ld      (ix+TRANSPOSITION),0
        load_hl PHRASE_RETURN
        jr      next_event

follow_jump:
        call    read_word
        ex      de,hl
        jr      next_event

set_voice:
        call    read_word
        push    hl
        ex      de,hl
        call    load_voice
        pop     hl
        jr      next_event

start_note:
        push    hl
        call    tune_note
        pop     hl
wait:   ld      a,(hl)
        inc     hl
        ld      (ix+TICKS_LEFT),a
        store_hl POSITION
        ret

; Bends the pitch by the voice's slide, as far as the ten bits of the frequency number go.
slide:  ld      a,(ix+SLIDE)
        or      a
        ret     z
        ld      e,a
        rla
        sbc     a,a
        ld      d,a
        load_hl FREQUENCY
        add     hl,de
        ld      a,h
        cp      4
        ret     nc
        store_hl FREQUENCY
write_pitch:
        ld      e,(ix+FREQUENCY)
        ld      a,FM_FREQUENCY
        call    write_channel
        ld      a,(ix+FREQUENCY+1)
        or      (ix+KEY_BLOCK)
        ld      e,a
        ld      a,FM_KEY_BLOCK
        jp      write_channel

; Sounds note A.
tune_note:
        add     a,(ix+TRANSPOSITION)
        ld      c,(1 << KEY_BIT) - 4
.octave:
        inc     c                       ; The block number lies in bits 2 to 4.
        inc     c
        inc     c
        inc     c
        sub     12
        jr      nc,.octave
        ld      (ix+KEY_BLOCK),c
        add     a,12
        add     a,a
        ld      e,a
        ld      d,0
        ld      hl,frequencies
        add     hl,de
        call    read_word
        ex      de,hl
        store_hl FREQUENCY
        jr      write_pitch

; Gives the track's channel the voice at HL.
load_voice:
        ld      iy,modulators
        ld      e,(ix+CHANNEL)
        ld      d,0
        add     iy,de
        ld      a,(iy+0)
        call    load_operator
        ld      a,(iy+0)
        add     a,3
        call    load_operator
        call    read_word
        ld      (ix+SLIDE),d
        ld      a,FM_CONNECTION
        jp      write_channel

; Copies four bytes from HL onwards to the registers 0x20, 0x40, 0x60 and 0x80 of operator A.
load_operator:
        ld      b,4
.register:
        add     a,0x20
        ld      c,a
        ld      e,(hl)
        inc     hl
        call    write_fm
        ld      a,c
        djnz    .register
        ret

modulators:
        .byte   0, 1, 2, 8, 9, 10, 16, 17, 18
frequencies:                            ; C to B
        .word   353, 374, 396, 419, 444, 471, 499, 528, 560, 593, 628, 666

; In the order of the Cue enumeration in main/sound.h.
cues:   .word   first_theme, second_theme, boss_theme, clear_fanfare, game_over_tune
        .word   shot, hit, blast, big_blast, bomb, gem, power_up, alarm, launch
CUE_COUNT = ($ - cues) / 2

        .include "music.s"
        .include "effects.s"
