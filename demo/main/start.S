// What C cannot say: the vectors, the start from reset, and decimal addition.

#define VERTICAL_BLANK_VECTOR 0x70

        .section .vectors, "a"
        .long   stackTop, reset
        .org    VERTICAL_BLANK_VECTOR
        .long   verticalBlank

        .text
        .globl  reset, addDecimal
reset:  lea     workRam, %a0
1:      clr.l   (%a0)+
        cmp.l   %sp, %a0
        bne     1b
        jmp     main

// The interrupt only has to end the STOP in waitForFrame.
verticalBlank:
        rte

// void addDecimal(Decimal* sum, Decimal amount)
addDecimal:
        move.l  4(%sp), %a0
        addq.l  #4, %a0
        lea     12(%sp), %a1
        and.b   #0, %ccr
        .rept   4
        abcd    -(%a1), -(%a0)
        .endr
        rts
