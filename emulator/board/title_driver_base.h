// The board as its chips see it: every memory access, port access and interrupt line goes through a title driver.
// Used only on the thread that runs the emulator.
#pragma once

#include <cstdint>

class titleDriverBase {
public:
    virtual ~titleDriverBase();

    virtual uint8_t getByte(uint32_t) { return 0; }
    virtual uint16_t getWord(uint32_t) { return 0; }
    virtual uint32_t getLongWord(uint32_t) { return 0; }
    virtual void setByte(uint32_t, uint8_t) {}
    virtual void setWord(uint32_t, uint16_t) {}
    virtual void setLongWord(uint32_t, uint32_t) {}

    virtual uint8_t getByteZ80(uint32_t) { return 0; }
    virtual uint16_t getWordZ80(uint32_t) { return 0; }
    virtual void setByteZ80(uint32_t, uint8_t) {}
    virtual void setWordZ80(uint32_t, uint16_t) {}
    virtual uint8_t z80in(uint16_t) { return 0; }
    virtual void z80out(uint16_t, uint8_t) {}

    virtual uint8_t getByte32010(uint32_t) { return 0; }
    virtual uint16_t getWord32010(uint32_t) { return 0; }
    virtual uint8_t getByteRam32010(uint32_t) { return 0; }
    virtual uint16_t getWordRam32010(uint32_t) { return 0; }
    virtual void setWord32010(uint32_t, uint16_t) {}
    virtual void setByteRam32010(uint32_t, uint8_t) {}
    virtual void setWordRam32010(uint32_t, uint16_t) {}
    virtual uint16_t tms32010in(uint16_t) { return 0; }
    virtual void tms32010out(uint16_t, uint16_t) {}
    virtual uint16_t tms32010bioIn() { return 0; }

    virtual void z80nmi() {}
    virtual bool z80interrupt() { return true; }

    virtual int exec68kExCode(uint32_t, uint16_t) { return 0; }
};
