// The signal processor's reset, execution loop and state record. The instructions are in instructions.cpp.
#include "emulator/tms32010/emu_tms32010.h"

#include "emulator/board/state_cursor.h"
#include "emulator/board/title_driver_base.h"

namespace EMUTMS32010 {
namespace {

constexpr uint8_t GROUP_BYTE = 0x7F;
constexpr unsigned FIRST_GROUP_ROW = 0x100;
constexpr unsigned GROUP_ROW_MASK = 0x1F;

constexpr uint8_t MPY_BYTE = 0x6D;
constexpr uint8_t FIRST_MPYK_BYTE = 0x80;
constexpr uint8_t LAST_MPYK_BYTE = 0x9F;
constexpr uint16_t DINT_WORD = 0x7F81;
constexpr uint16_t EINT_WORD = 0x7F82;
constexpr uint16_t PUSH_WORD = 0x7F9C;

constexpr uint16_t INTERRUPT_ROUTINE = 2;

// The low five bits pick the row within the 0x7F group: 0x7F89 gives 0x100 + 9 = 0x109, which is
// ZAC. Any other word goes by its high byte alone, so 0x6D05 gives row 0x6D.
constexpr unsigned rowOf(uint16_t word) {
    return word >> 8 == GROUP_BYTE ? FIRST_GROUP_ROW + (word & GROUP_ROW_MASK) : word >> 8;
}

}  // namespace

constexpr emuTMS32010::DecodeTable emuTMS32010::makeDecodeTable() {
    using Cpu = emuTMS32010;
    struct Rows {
        unsigned first, last;
        Row row;
    };
    // Rows from 0x100 are the 0x7F group.
    constexpr Rows USED_ROWS[]{
        {0x00, 0x0F, {&Cpu::add_sh, 1}},      {0x10, 0x1F, {&Cpu::sub_sh, 1}},   {0x20, 0x2F, {&Cpu::lac_sh, 1}},
        {0x30, 0x30, {&Cpu::sar_ar0, 1}},     {0x31, 0x31, {&Cpu::sar_ar1, 1}},  {0x38, 0x38, {&Cpu::lar_ar0, 1}},
        {0x39, 0x39, {&Cpu::lar_ar1, 1}},     {0x40, 0x47, {&Cpu::in_p, 2}},     {0x48, 0x4F, {&Cpu::out_p, 2}},
        {0x50, 0x50, {&Cpu::sacl, 1}},        {0x58, 0x5F, {&Cpu::sach_sh, 1}},  {0x60, 0x60, {&Cpu::addh, 1}},
        {0x61, 0x61, {&Cpu::adds, 1}},        {0x62, 0x62, {&Cpu::subh, 1}},     {0x63, 0x63, {&Cpu::subs, 1}},
        {0x64, 0x64, {&Cpu::subc, 1}},        {0x65, 0x65, {&Cpu::zalh, 1}},     {0x66, 0x66, {&Cpu::zals, 1}},
        {0x67, 0x67, {&Cpu::tblr, 3}},        {0x68, 0x68, {&Cpu::larp_mar, 1}}, {0x69, 0x69, {&Cpu::dmov, 1}},
        {0x6A, 0x6A, {&Cpu::lt, 1}},          {0x6B, 0x6B, {&Cpu::ltd, 1}},      {0x6C, 0x6C, {&Cpu::lta, 1}},
        {0x6D, 0x6D, {&Cpu::mpy, 1}},         {0x6E, 0x6E, {&Cpu::ldpk, 1}},     {0x6F, 0x6F, {&Cpu::ldp, 1}},
        {0x70, 0x70, {&Cpu::lark_ar0, 1}},    {0x71, 0x71, {&Cpu::lark_ar1, 1}}, {0x78, 0x78, {&Cpu::xor_code, 1}},
        {0x79, 0x79, {&Cpu::and_code, 1}},    {0x7A, 0x7A, {&Cpu::or_code, 1}},  {0x7B, 0x7B, {&Cpu::lst, 1}},
        {0x7C, 0x7C, {&Cpu::sst, 1}},         {0x7D, 0x7D, {&Cpu::tblw, 3}},     {0x7E, 0x7E, {&Cpu::lack, 1}},
        {0x7F, 0x7F, {&Cpu::extCode, 0}},     {0x80, 0x9F, {&Cpu::mpyk, 1}},     {0xA0, 0xA0, {&Cpu::SYSTEM_SLEEP, 1}},
        {0xF4, 0xF4, {&Cpu::banz, 1}},        {0xF5, 0xF5, {&Cpu::bv, 1}},       {0xF6, 0xF6, {&Cpu::bioz, 1}},
        {0xF8, 0xF8, {&Cpu::call, 2}},        {0xF9, 0xF9, {&Cpu::br, 2}},       {0xFA, 0xFA, {&Cpu::blz, 1}},
        {0xFB, 0xFB, {&Cpu::blez, 1}},        {0xFC, 0xFC, {&Cpu::bgz, 1}},      {0xFD, 0xFD, {&Cpu::bgez, 1}},
        {0xFE, 0xFE, {&Cpu::bnz, 1}},         {0xFF, 0xFF, {&Cpu::bz, 1}},       {0x100, 0x100, {&Cpu::nop, 1}},
        {0x101, 0x101, {&Cpu::dint_code, 1}}, {0x102, 0x102, {&Cpu::eint, 1}},   {0x108, 0x108, {&Cpu::abst, 1}},
        {0x109, 0x109, {&Cpu::zac, 1}},       {0x10A, 0x10A, {&Cpu::rovm, 1}},   {0x10B, 0x10B, {&Cpu::sovm, 1}},
        {0x10C, 0x10C, {&Cpu::cala, 2}},      {0x10D, 0x10D, {&Cpu::ret, 2}},    {0x10E, 0x10E, {&Cpu::pac, 1}},
        {0x10F, 0x10F, {&Cpu::apac, 1}},      {0x110, 0x110, {&Cpu::spac, 1}},   {0x11C, 0x11C, {&Cpu::push, 2}},
        {0x11D, 0x11D, {&Cpu::pop, 2}},
    };

    DecodeTable table{};
    // Words without a row of their own, such as 0x32xx, do nothing and count no cycles. The
    // execution loop relies on that zero to notice a program that makes no progress.
    table.fill({&Cpu::illegal, 0});
    for (const auto& [first, last, row] : USED_ROWS)
        for (unsigned index = first; index <= last; ++index) table[index] = row;
    return table;
}

// Built at compile time, so it is ready before any constructor runs. It has to stand below
// makeDecodeTable, whose body the compiler needs by then.
constinit const emuTMS32010::DecodeTable emuTMS32010::DECODE_TABLE = makeDecodeTable();

// A cast from void* does not adjust the address, so a pointer to a derived class could end up
// beside the base object.
void emuTMS32010::setupModule(void* titleDriver) { driver = static_cast<titleDriverBase*>(titleDriver); }

void emuTMS32010::hwReset(int hz) {
    clock = hz;
    // Everything but the auxiliary registers returns to its default, so a pending interrupt
    // request is dropped and interrupts are masked.
    reg = Registers{.ar = reg.ar};
    opcode = 0;
    parked = false;
}

// The fraction is dropped: 0.0625 seconds at 1000 Hz are 62 cycles, not 62.5.
int emuTMS32010::calcExecClock(float seconds) const { return static_cast<int>(static_cast<float>(clock) * seconds); }

int emuTMS32010::execCode(int cycles) {
    if (cycles < 1) return 0;
    cycleBudget = cycles;
    cyclesDone = 0;
    parked = false;

    uint32_t freeWords = 0;
    do {
        // This comes before the fetch, while `opcode` still holds the instruction executed last,
        // perhaps in an earlier run. acceptsInterrupt judges by that word.
        if (isInterruptRequested() && acceptsInterrupt()) enterInterrupt();
        opcode = fetch();
        const Row& row = DECODE_TABLE[rowOf(opcode)];
        // Counted before the handler runs, since SYSTEM_SLEEP sets the total to the budget. Added
        // afterwards, its own cycle would take the run past the count that isAsleep promises.
        cyclesDone += row.cycles;
        (this->*row.handler)();

        // Unused words cost nothing, so a program made of nothing else would go round for ever.
        freeWords = row.cycles == 0 ? freeWords + 1 : 0;
        // An unused word only moves PC on by one, so this many in a row have covered the whole
        // program memory. The full budget is reported as spent, whatever was counted.
        if (freeWords == PROGRAM_WORDS) return cycles;
    } while (cyclesDone < cycleBudget);
    // With a budget of 10 and 9 counted, a two-cycle CALL still runs and the result is 11.
    return static_cast<int>(cyclesDone);
}

// A routine cannot restore P, so the word after a multiplication gets to use it first. Likewise the RET after EINT.
bool emuTMS32010::acceptsInterrupt() const {
    const uint8_t high = opcode >> 8;
    const bool multiplied = high == MPY_BYTE || (high >= FIRST_MPYK_BYTE && high <= LAST_MPYK_BYTE);
    // The stack has four levels. If an interrupt could come between EINT and RET, return addresses
    // would pile up and push out the deepest. SYSTEM_SLEEP also unmasks interrupts, but its word
    // is not EINT_WORD, so a request wakes the processor at once.
    return !(reg.st & ST_INTM) && !multiplied && opcode != EINT_WORD;
}

void emuTMS32010::enterInterrupt() {
    dint_code();
    pushLevel(reg.pc);
    reg.pc = INTERRUPT_ROUTINE;
    // Left set, the same request would enter the routine again as soon as that unmasked
    // interrupts.
    reg.interruptRequest = 0;
    // Entry costs as much as a DINT and a PUSH, 1 + 2 = 3 cycles.
    cyclesDone += DECODE_TABLE[rowOf(DINT_WORD)].cycles + DECODE_TABLE[rowOf(PUSH_WORD)].cycles;
}

uint16_t emuTMS32010::programWord(uint16_t address) const { return driver->getWord32010(2 * address); }

// Only the address wraps, not PC: after word 0x7FFF it holds 0x8000 and reads word 0.
uint16_t emuTMS32010::fetch() { return programWord(reg.pc++ % PROGRAM_WORDS); }

// Catches a field added or widened without a new RECORD_SIZE, but not two fields of equal size
// that change places.
static_assert(recordSize<Registers>() == emuTMS32010::RECORD_SIZE);

bool emuTMS32010::saveState(uint8_t* p, int, uint8_t** next) {
    StateWriter{p}(reg);
    if (next) *next = p + RECORD_SIZE;
    return true;
}

bool emuTMS32010::loadState(uint8_t* p, int, uint8_t** next) {
    StateReader{p}(reg);
    // The one field that is used as an index.
    reg.arp %= reg.ar.size();
    // Not part of the record. If the loaded PC stands on the sleep word, the next run executes it
    // and parks again.
    parked = false;
    if (next) *next = p + RECORD_SIZE;
    return true;
}

}  // namespace EMUTMS32010
