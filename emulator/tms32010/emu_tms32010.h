// The board's signal processor, a TMS32010 that does arithmetic for the main processor. It reaches its program, its
// data and its ports only through the title driver. Used only on the thread that runs the emulator.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class titleDriverBase;

namespace EMUTMS32010 {

// The bits of the status register.
constexpr uint16_t ST_OV = 0x8000;    // An addition or subtraction has overflowed.
constexpr uint16_t ST_OVM = 0x4000;   // Overflows saturate.
constexpr uint16_t ST_INTM = 0x2000;  // Interrupts are masked.
constexpr uint16_t ST_ARP = 0x0100;   // The auxiliary register that indirect operands use.
constexpr uint16_t ST_DP = 0x0001;    // The data page that direct operands lie in.
constexpr uint16_t ST_ALWAYS_SET = 0x1EFE;

// All that a state image keeps of the processor, with the values that a reset gives.
struct Registers {
    uint16_t pc = 0;
    uint16_t st = ST_ALWAYS_SET | ST_OVM | ST_INTM;
    int32_t accBefore = 0;  // The accumulator as the last addition or subtraction found it.
    int32_t acc = 0;
    int32_t alu = 0;  // The last operand, or the working value that an instruction left in its place.
    int32_t p = 0;
    int16_t t = 0;
    std::array<uint16_t, 2> ar{};
    std::array<uint16_t, 4> stack{};  // The deepest level first.
    uint16_t programMask = 0x0FFF;
    uint16_t lastDataAddress = 0;
    uint16_t arp = 0;  // ST_ARP as an index.
    uint16_t interruptRequest = 0;

    template <class Cursor>
    constexpr void fields(Cursor& at) {
        at(pc, st, accBefore, acc, alu, p, t, ar, stack, programMask, lastDataAddress, arp, interruptRequest);
    }
    bool operator==(const Registers&) const = default;
};

// A program counter beyond these words wraps round to the first.
constexpr uint32_t PROGRAM_WORDS = 0x8000;

class emuTMS32010 {
public:
    static constexpr size_t RECORD_SIZE = 42;
    // The driver is never asked for a data word beyond these.
    static constexpr size_t DATA_WORDS = 256;

    // `titleDriver` must point to the titleDriverBase itself, not to a class derived from it.
    void setupModule(void* titleDriver);
    // The auxiliary registers keep their values.
    void hwReset(int hz);
    int calcExecClock(float seconds) const;

    // Runs until `cycles` are counted and returns the count, which the last instruction may take beyond them.
    int execCode(int cycles);
    void setInterruptFlag() { reg.interruptRequest = 1; }
    // While this holds, execCode(n) would return n and change nothing, so the caller may leave it out.
    bool isAsleep() const { return parked && !isInterruptRequested(); }

    // These take RECORD_SIZE bytes at `p`, whatever `size` says, and set `*next`, if given, to the byte behind them.
    bool saveState(uint8_t* p, int size, uint8_t** next);
    bool loadState(uint8_t* p, int size, uint8_t** next);

    const Registers& registers() const { return reg; }

private:
    struct Row {
        void (emuTMS32010::*handler)();
        uint32_t cycles;
    };
    // A row for each high byte, then one for each instruction of the 0x7F group.
    using DecodeTable = std::array<Row, 256 + 32>;
    static constexpr DecodeTable makeDecodeTable();
    static const DecodeTable DECODE_TABLE;

    bool isInterruptRequested() const { return reg.interruptRequest == 1; }
    bool acceptsInterrupt() const;
    void enterInterrupt();

    uint16_t programWord(uint16_t address) const;
    uint16_t fetch();
    void setStatus(uint16_t value);
    void setStatusBit(uint16_t bit, bool set);
    void pushLevel(uint16_t value);
    uint16_t popLevel();

    uint16_t operandAddress() const;
    void stepAuxiliary(int step);
    void followIndirect();
    uint16_t readData();
    int32_t readShifted();
    void writeData(uint16_t value);
    void writeDataAt(uint16_t address, uint16_t value);
    void setAluLow(uint16_t value);

    void accumulate(int64_t amount);
    void branchIf(bool condition);

    // The handlers of the decode table.
    void add_sh(), addh(), adds(), sub_sh(), subh(), subs(), subc(), abst();
    void lac_sh(), lack(), zac(), zalh(), zals(), sacl(), sach_sh();
    void and_code(), or_code(), xor_code();
    void lt(), lta(), ltd(), mpy(), mpyk(), pac(), apac(), spac();
    void lar_ar0(), lar_ar1(), lark_ar0(), lark_ar1(), sar_ar0(), sar_ar1(), larp_mar();
    void ldp(), ldpk(), lst(), sst(), dint_code(), eint(), rovm(), sovm();
    void dmov(), tblr(), tblw(), in_p(), out_p();
    void br(), banz(), bv(), bioz(), blz(), blez(), bgz(), bgez(), bnz(), bz();
    void call(), cala(), ret(), push(), pop();
    void nop(), illegal(), extCode(), SYSTEM_SLEEP();

    Registers reg;
    uint16_t opcode = 0;  // The word being executed, and between instructions the last one.
    bool parked = false;  // The last run ended on SYSTEM_SLEEP.
    uint32_t clock = 0;
    uint32_t cycleBudget = 0;
    uint32_t cyclesDone = 0;
    titleDriverBase* driver = nullptr;
};

}  // namespace EMUTMS32010
