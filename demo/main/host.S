// The places that the host watches or patches. title.ld gives each section its address.

.macro  hook name, place
        .section \place, "ax"
        .globl  \name
\name:  nop
        rts
.endm

        hook    reportPlayStart, .playStart
        hook    reportInPlay, .inPlay
        hook    reportContinuePoint, .continuePoint
        hook    reportStageClear, .stageClear

        .text
        .globl  reportGameOver, testShipLost
// The host takes only every second pass as the end of a game.
reportGameOver:
        jsr     gameOver
        jmp     gameOver

testShipLost:
        move.l  %a6, -(%sp)
        lea     shipFlags - 0x18, %a6
        jsr     hitTest
        move.l  (%sp)+, %a6
        rts

        .section .gameOver, "ax"
gameOver:
        rts

// For its no-death mode the host swaps the first two instructions for ones that clear the bit and always branch.
        .section .hitTest, "ax"
hitTest:
        btst    #6, 0x18(%a6)
        beq.w   noHit
        bra.w   shipLost

        .section .shipLost, "ax"
shipLost:
        moveq   #1, %d0
        rts

        .section .noHit, "ax"
noHit:  moveq   #0, %d0
        rts
