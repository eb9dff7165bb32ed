/* The main processor's memory. The host knows some places in every title by their address, so those are pinned here.
   It also writes patches all over 0x020000-0x02FFFF, where nothing but the hooks may lie. */

MEMORY {
    rom : ORIGIN = 0x000000, LENGTH = 0x20000
    patched : ORIGIN = 0x020000, LENGTH = 0x10000
    ram : ORIGIN = 0x031600, LENGTH = 0x2200
}

bearingRequest = 0x030000;
shipX = 0x030024;
shipY = 0x030026;
shipFlags = 0x030038;
shipPower = 0x03004A;
bombStock = 0x03004C;
highScore = 0x031280;
highScoreCells = 0x03148E;
score = 0x031526;

workRam = 0x030000;
stackTop = 0x034000;

ENTRY(reset)

SECTIONS {
    .text : { KEEP(*(.vectors)) *(.text*) *(.rodata*) } > rom

    .gameOver 0x02070C : { *(.gameOver) } > patched
    .playStart 0x021186 : { *(.playStart) } > patched
    .hitTest 0x022138 : { *(.hitTest) } > patched
    .shipLost 0x022162 : { *(.shipLost) } > patched
    .noHit 0x0221E4 : { *(.noHit) } > patched
    .inPlay 0x023868 : { *(.inPlay) } > patched
    .continuePoint 0x023DD0 : { *(.continuePoint) } > patched
    .stageClear 0x025D16 : { *(.stageClear) } > patched

    .bss : { *(.bss*) *(COMMON) } > ram
    .data : { *(.data*) } > ram
    /DISCARD/ : { *(.comment) *(.note*) }
}

ASSERT(SIZEOF(.data) == 0, "Variables start at zero: nothing copies initial values into RAM.")
