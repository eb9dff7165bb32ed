// The signal processor's addressing and instructions. The execution loop has counted their cycles already.
#include <algorithm>
#include <limits>

#include "emulator/board/title_driver_base.h"
#include "emulator/tms32010/emu_tms32010.h"

namespace EMUTMS32010 {
namespace {

// The operand bits of an instruction word.
constexpr uint16_t INDIRECT = 0x80;
constexpr uint16_t OFFSET_IN_PAGE = 0x7F;
constexpr uint16_t INCREMENT_AR = 0x20;
constexpr uint16_t DECREMENT_AR = 0x10;
constexpr uint16_t KEEP_ARP = 0x08;
constexpr uint16_t NEXT_ARP = 0x01;

constexpr uint16_t PAGE_1 = 0x80;
// Only this much of an auxiliary register counts up and down.
constexpr uint16_t AR_COUNTER = 0x01FF;

constexpr int shiftOf(uint16_t word) { return word >> 8 & 0x0F; }
constexpr int shortShiftOf(uint16_t word) { return word >> 8 & 0x07; }
constexpr uint16_t portOf(uint16_t word) { return word >> 8 & 0x07; }
constexpr uint8_t constantOf(uint16_t word) { return word & 0xFF; }
constexpr int signedConstantOf(uint16_t word) { return static_cast<int16_t>(word << 3) >> 3; }

constexpr uint16_t lowHalf(int32_t value) { return value & 0xFFFF; }
constexpr uint16_t highHalf(int32_t value) { return lowHalf(value >> 16); }
constexpr int32_t joinHalves(uint16_t high, uint16_t low) { return high << 16 | low; }

// What a register of type `Value` holds after an operation: wrapped, or saturated in overflow mode.
template <class Value>
constexpr Value fitted(int64_t exact, uint16_t status) {
    using Limits = std::numeric_limits<Value>;
    return static_cast<Value>(status & ST_OVM ? std::clamp<int64_t>(exact, Limits::min(), Limits::max()) : exact);
}

}  // namespace

void emuTMS32010::setStatus(uint16_t value) {
    reg.st = value | ST_ALWAYS_SET;
    reg.arp = (value & ST_ARP) != 0;
}

void emuTMS32010::setStatusBit(uint16_t bit, bool set) { setStatus(set ? reg.st | bit : reg.st & ~bit); }

void emuTMS32010::pushLevel(uint16_t value) { reg.stack = {reg.stack[1], reg.stack[2], reg.stack[3], value}; }

uint16_t emuTMS32010::popLevel() {
    const uint16_t top = reg.stack[3];
    reg.stack = {reg.stack[0], reg.stack[0], reg.stack[1], reg.stack[2]};
    return top;
}

uint16_t emuTMS32010::operandAddress() const {
    if (opcode & INDIRECT) return reg.ar[reg.arp] % DATA_WORDS;
    return (reg.st & ST_DP ? PAGE_1 : 0) | (opcode & OFFSET_IN_PAGE);
}

void emuTMS32010::stepAuxiliary(int step) {
    uint16_t& ar = reg.ar[reg.arp];
    ar = (ar & ~AR_COUNTER) | ((ar + step) & AR_COUNTER);
}

void emuTMS32010::followIndirect() {
    if (!(opcode & INDIRECT)) return;
    stepAuxiliary(((opcode & INCREMENT_AR) != 0) - ((opcode & DECREMENT_AR) != 0));
    if (!(opcode & KEEP_ARP)) setStatusBit(ST_ARP, opcode & NEXT_ARP);
}

uint16_t emuTMS32010::readData() {
    reg.lastDataAddress = operandAddress();
    const uint16_t value = driver->getWordRam32010(2 * reg.lastDataAddress);
    reg.alu = value;
    followIndirect();
    return value;
}

int32_t emuTMS32010::readShifted() { return reg.alu = static_cast<int16_t>(readData()) << shiftOf(opcode); }

void emuTMS32010::writeDataAt(uint16_t address, uint16_t value) {
    reg.lastDataAddress = address;
    driver->setWordRam32010(2 * address, value);
    followIndirect();
}

void emuTMS32010::writeData(uint16_t value) { writeDataAt(operandAddress(), value); }

void emuTMS32010::setAluLow(uint16_t value) { reg.alu = joinHalves(highHalf(reg.alu), value); }

void emuTMS32010::accumulate(int64_t amount) {
    reg.accBefore = reg.acc;
    const int64_t exact = reg.acc + amount;
    reg.acc = fitted<int32_t>(exact, reg.st);
    if (reg.acc != exact) setStatusBit(ST_OV, true);
}

void emuTMS32010::add_sh() { accumulate(readShifted()); }
void emuTMS32010::adds() { accumulate(readData()); }
void emuTMS32010::sub_sh() { accumulate(-int64_t{readShifted()}); }
void emuTMS32010::subs() { accumulate(-int64_t{readData()}); }

void emuTMS32010::subh() {
    reg.alu = joinHalves(readData(), 0);
    accumulate(-int64_t{reg.alu});
}

// The high half saturates on its own here, and the low half is left as it is.
void emuTMS32010::addh() {
    reg.accBefore = reg.acc;
    const int exact = (reg.acc >> 16) + static_cast<int16_t>(readData());
    const auto high = fitted<int16_t>(exact, reg.st);
    reg.acc = joinHalves(high, lowHalf(reg.acc));
    if (high != exact) setStatusBit(ST_OV, true);
}

// One step of a division. It never sets OV.
void emuTMS32010::subc() {
    reg.accBefore = reg.acc;
    const int64_t divisor = readData() << 15;
    reg.alu = static_cast<int32_t>(reg.acc - divisor);
    reg.acc = reg.alu < 0 ? reg.acc << 1 : reg.alu << 1 | 1;
}

void emuTMS32010::abst() {
    if (reg.acc < 0) reg.acc = fitted<int32_t>(-int64_t{reg.acc}, reg.st);
}

void emuTMS32010::lac_sh() { reg.acc = readShifted(); }
void emuTMS32010::lack() { reg.acc = constantOf(opcode); }
void emuTMS32010::zac() { reg.acc = 0; }
void emuTMS32010::zalh() { reg.acc = joinHalves(readData(), 0); }
void emuTMS32010::zals() { reg.acc = readData(); }
void emuTMS32010::sacl() { writeData(lowHalf(reg.acc)); }

void emuTMS32010::sach_sh() {
    reg.alu = reg.acc << shortShiftOf(opcode);
    writeData(highHalf(reg.alu));
}

void emuTMS32010::and_code() { reg.acc &= readData(); }
void emuTMS32010::or_code() { reg.acc |= readData(); }
void emuTMS32010::xor_code() { reg.acc ^= readData(); }

void emuTMS32010::lt() { reg.t = static_cast<int16_t>(readData()); }

void emuTMS32010::lta() {
    lt();
    apac();
}

void emuTMS32010::ltd() {
    dmov();
    reg.t = static_cast<int16_t>(reg.alu);
    apac();
}

void emuTMS32010::mpy() {
    // The multiplier has only 31 bits, so the square of the most negative word comes out negative.
    constexpr int32_t LARGEST_PRODUCT = 0x40000000;
    const int32_t product = static_cast<int16_t>(readData()) * reg.t;
    reg.p = product == LARGEST_PRODUCT ? -product : product;
}

void emuTMS32010::mpyk() { reg.p = reg.t * signedConstantOf(opcode); }
void emuTMS32010::pac() { reg.acc = reg.p; }
void emuTMS32010::apac() { accumulate(reg.p); }
void emuTMS32010::spac() { accumulate(-int64_t{reg.p}); }

void emuTMS32010::lar_ar0() { reg.ar[0] = readData(); }
void emuTMS32010::lar_ar1() { reg.ar[1] = readData(); }
void emuTMS32010::lark_ar0() { reg.ar[0] = constantOf(opcode); }
void emuTMS32010::lark_ar1() { reg.ar[1] = constantOf(opcode); }
void emuTMS32010::sar_ar0() { writeData(reg.ar[0]); }
void emuTMS32010::sar_ar1() { writeData(reg.ar[1]); }
void emuTMS32010::larp_mar() { followIndirect(); }

void emuTMS32010::ldp() { setStatusBit(ST_DP, readData() & 1); }
void emuTMS32010::ldpk() { setStatusBit(ST_DP, opcode & 1); }

// ARP comes from the data word, whatever the instruction's own ARP bits have just made of it.
void emuTMS32010::lst() {
    reg.alu = readData() & ~ST_INTM;
    setStatus((reg.st & ST_INTM) | reg.alu);
}

// An interrupt routine saves the status before it knows the page, so a direct operand is always in page 1.
void emuTMS32010::sst() {
    if (!(opcode & INDIRECT)) return writeDataAt(PAGE_1 | operandAddress(), reg.st);
    opcode |= KEEP_ARP;
    writeData(reg.st);
}

void emuTMS32010::dint_code() { setStatusBit(ST_INTM, true); }
void emuTMS32010::eint() { setStatusBit(ST_INTM, false); }
void emuTMS32010::rovm() { setStatusBit(ST_OVM, false); }
void emuTMS32010::sovm() { setStatusBit(ST_OVM, true); }

void emuTMS32010::dmov() {
    const uint16_t value = readData();
    const uint32_t next = reg.lastDataAddress + 1;
    if (next < DATA_WORDS) driver->setWordRam32010(2 * next, value);
}

// The table instructions borrow a stack level for PC, which loses the deepest one.
void emuTMS32010::tblr() {
    reg.alu = programWord(lowHalf(reg.acc) & reg.programMask);
    writeData(lowHalf(reg.alu));
    reg.stack[0] = reg.stack[1];
}

// Program memory is ROM on this board, so the word goes nowhere.
void emuTMS32010::tblw() {
    readData();
    reg.stack[0] = reg.stack[1];
}

void emuTMS32010::in_p() {
    setAluLow(driver->tms32010in(portOf(opcode)));
    writeData(lowHalf(reg.alu));
}

void emuTMS32010::out_p() { driver->tms32010out(portOf(opcode), readData()); }

void emuTMS32010::branchIf(bool condition) { reg.pc = condition ? fetch() : reg.pc + 1; }

void emuTMS32010::br() { branchIf(true); }
void emuTMS32010::bv() { branchIf(reg.st & ST_OV); }
void emuTMS32010::bioz() { branchIf(driver->tms32010bioIn() != 0); }
void emuTMS32010::blz() { branchIf(reg.acc < 0); }
void emuTMS32010::blez() { branchIf(reg.acc <= 0); }
void emuTMS32010::bgz() { branchIf(reg.acc > 0); }
void emuTMS32010::bgez() { branchIf(reg.acc >= 0); }
void emuTMS32010::bnz() { branchIf(reg.acc != 0); }
void emuTMS32010::bz() { branchIf(reg.acc == 0); }

void emuTMS32010::banz() {
    const uint16_t counter = reg.ar[reg.arp];
    branchIf(counter & AR_COUNTER);
    setAluLow(counter - 1);
    stepAuxiliary(-1);
}

void emuTMS32010::call() {
    pushLevel(reg.pc + 1);
    br();
}

void emuTMS32010::cala() {
    pushLevel(reg.pc);
    reg.pc = lowHalf(reg.acc) & reg.programMask;
}

void emuTMS32010::ret() { reg.pc = popLevel(); }
void emuTMS32010::push() { pushLevel(lowHalf(reg.acc)); }
void emuTMS32010::pop() { reg.acc = popLevel(); }

void emuTMS32010::nop() {}
void emuTMS32010::illegal() {}
// Holds the place of the 0x7F group, whose words have rows of their own.
void emuTMS32010::extCode() {}

// The board's own opcode, patched over the program's idle loop. PC stays on it, so an interrupt routine returns to it.
void emuTMS32010::SYSTEM_SLEEP() {
    eint();
    --reg.pc;
    cyclesDone = cycleBudget;
    parked = true;
}

}  // namespace EMUTMS32010
