// cpu68000-vectors DIR: runs the main processor through the single-instruction cases in DIR/*.txt.
//
// A case is a line of six fields between " | ", with hexadecimal numbers:
//   a name | registers before | memory before | registers after | bytes written | SR bits to compare, cycles
// The registers are d0-d7, a0-a6, usp, ssp, pc and sr. Memory is a list of address=byte; every other byte is 0.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "emulator/board/title_driver_base.h"
#include "emulator/cpu68000/emu68000.h"

namespace {

// Failures past this number are still counted, but not printed.
constexpr int FAILURES_SHOWN = 20;
// The 68000 has 24 address lines, so 0xFF001000 and 0x001000 are the same byte.
constexpr uint32_t ADDRESS_MASK = 0xFFFFFF;
// The status register's supervisor bit, which decides which stack pointer A7 stands for.
constexpr uint32_t SUPERVISOR = 0x2000;

// The order is that of the fields in a case line and of the indices into `Registers`;
// `RegisterIndex` has to follow it.
constexpr std::array REGISTER_NAMES{"d0", "d1", "d2", "d3", "d4", "d5",  "d6",  "d7", "a0", "a1",
                                    "a2", "a3", "a4", "a5", "a6", "usp", "ssp", "pc", "sr"};
// D0 is index 0, and SSP, PC and SR follow USP as 16, 17 and 18.
enum RegisterIndex { A0 = 8, USP = 15, SSP, PC, SR };

using Registers = std::array<uint32_t, REGISTER_NAMES.size()>;
using Memory = std::map<uint32_t, uint8_t>;

// `memoryAfter` is the whole expected memory, the bytes before overlaid with the bytes written,
// and not just the field from the line.
struct Case {
    Registers before{};
    Memory memoryBefore;
    Registers after{};
    Memory memoryAfter;
    uint32_t srMask = 0;
    uint32_t cycles = 0;
};

bool skipSeparator(std::istream& in) {
    char bar = 0;
    return in >> bar && bar == '|';
}

// A number that cannot be read leaves the stream failed, and the separator check then fails too,
// so the loop needs no check of its own.
bool read(std::istream& in, Registers& registers) {
    for (uint32_t& value : registers) in >> value;
    return skipSeparator(in);
}

bool read(std::istream& in, Memory& memory) {
    // An empty list is a bar straight away. At the end of the line `peek` gives no bar either, so
    // the loop is entered once more and the failed extraction rejects the case.
    while ((in >> std::ws).peek() != '|') {
        uint32_t address = 0;
        uint32_t value = 0;
        char equals = 0;
        if (!(in >> address >> equals >> value) || equals != '=' || value > 0xFF) return false;
        // A repeated address takes the later value, which is what lets the written bytes replace
        // those from before.
        memory[address & ADDRESS_MASK] = static_cast<uint8_t>(value);
    }
    return skipSeparator(in);
}

// Parses the fields behind the name.
std::optional<Case> parseCase(std::istream& in) {
    Case test;
    in >> std::hex;
    if (!read(in, test.before) || !read(in, test.memoryBefore) || !read(in, test.after)) return std::nullopt;
    // Reading into a copy of the memory before keeps the bytes that the instruction should leave
    // alone, so a stray write to one of them shows up as a difference.
    test.memoryAfter = test.memoryBefore;
    if (!read(in, test.memoryAfter) || !(in >> test.srMask >> test.cycles)) return std::nullopt;
    return test;
}

// Memory for the processor under test, kept as a map from address to byte. Words and long words
// are put together from `getByte` and `setByte`, high byte first, so masking happens in one place
// and a word at 0xFFFFFF takes its second byte from address 0.
class SparseBus : public titleDriverBase {
public:
    // Every byte that is read gets an entry, so that the map ends up with all that the instruction touched.
    uint8_t getByte(uint32_t address) override { return memory[address & ADDRESS_MASK]; }
    uint16_t getWord(uint32_t address) override { return getByte(address) << 8 | getByte(address + 1); }
    uint32_t getLongWord(uint32_t address) override { return uint32_t{getWord(address)} << 16 | getWord(address + 2); }

    void setByte(uint32_t address, uint8_t value) override { memory[address & ADDRESS_MASK] = value; }
    void setWord(uint32_t address, uint16_t value) override {
        setByte(address, value >> 8);
        setByte(address + 1, value & 0xFF);
    }
    void setLongWord(uint32_t address, uint32_t value) override {
        setWord(address, value >> 16);
        setWord(address + 2, value & 0xFFFF);
    }

    Memory memory;
};

// With sr = 0x2700 the supervisor bit is set and this gives SSP; with sr = 0x0004 it gives USP.
RegisterIndex activeStack(const Registers& registers) { return registers[SR] & SUPERVISOR ? SSP : USP; }

// Registers go in through the processor's saved state: a record is filled, serialised and loaded.
// `savedRegisters` goes the opposite way.
void loadRegisters(emu68000& cpu, const Registers& registers) {
    cpu68000::Record record{
        .usp = registers[USP], .ssp = registers[SSP], .pc = registers[PC], .sr = static_cast<uint16_t>(registers[SR])};
    std::copy_n(registers.begin(), 8, record.dataReg.begin());
    std::copy_n(registers.begin() + A0, 7, record.adrsReg.begin());
    // A case lists only a0-a6, so A7 is filled from whichever stack pointer the status register
    // selects.
    record.adrsReg[7] = registers[activeStack(registers)];

    std::array<uint8_t, emu68000::RECORD_SIZE> bytes{};
    StateWriter{bytes.data()}(record);
    cpu.loadState(0, bytes.data(), bytes.size());
}

Registers savedRegisters(emu68000& cpu) {
    std::array<uint8_t, emu68000::RECORD_SIZE> bytes{};
    cpu.saveState(0, bytes.data(), bytes.size());
    cpu68000::Record record;
    StateReader{bytes.data()}(record);

    Registers registers{};
    std::copy_n(record.dataReg.begin(), 8, registers.begin());
    std::copy_n(record.adrsReg.begin(), 7, registers.begin() + A0);
    registers[USP] = record.usp;
    registers[SSP] = record.ssp;
    registers[PC] = record.pc;
    registers[SR] = record.sr;
    // The active stack pointer is taken from A7, replacing the record's own field. This has to
    // follow the assignment of SR, since the mode after the instruction decides which of the two
    // it is.
    registers[activeStack(registers)] = record.adrsReg[7];
    return registers;
}

// Returns a line for each thing that came out differently.
std::string differences(emu68000& cpu, SparseBus& bus, Case test) {
    // The bus and the processor serve one case after another, so both get their full state from
    // the case before it runs.
    bus.memory = test.memoryBefore;
    loadRegisters(cpu, test.before);
    const int cycles = cpu.execCode(1);
    const Registers registers = savedRegisters(cpu);

    std::ostringstream report;
    report << std::hex << std::showbase;
    // `what` is a register name, an address or a text; under the stream's hex setting an address
    // prints like 0x1000.
    const auto check = [&](auto what, uint32_t actual, uint32_t expected) {
        if (actual != expected) report << "  " << what << " is " << actual << ", expected " << expected << '\n';
    };

    for (size_t index = 0; index < registers.size(); ++index) {
        // The mask is applied to both sides, so status bits that the case leaves out cannot
        // differ: with a mask of 0x1F only the lowest five count.
        const uint32_t mask = index == SR ? test.srMask : 0xFFFFFFFF;
        check(REGISTER_NAMES[index], registers[index] & mask, test.after[index] & mask);
    }
    // An expected write that never happened may have no entry on the bus. It gets one of 0 here,
    // without touching existing entries, so that the next loop sees it.
    for (const auto& [address, value] : test.memoryAfter) bus.memory.try_emplace(address, 0);
    // An address that the case does not name is created as 0 in `memoryAfter`, so a stray write of
    // anything but 0 is reported. This changes the case, which is therefore passed by value.
    for (const auto& [address, value] : bus.memory) check(address, value, test.memoryAfter[address]);
    report << std::dec;
    check("the cycle count", cycles, test.cycles);
    return report.str();
}

class Runner {
public:
    // Has to succeed before `runFile`, as it connects the bus and builds the jump table.
    bool setUp() {
        cpu.setTitleDriver(&bus);
        return cpu.initJumpTable();
    }

    void runFile(const std::filesystem::path& path) {
        std::ifstream file{path};
        for (std::string line; std::getline(file, line);) {
            if (!line.empty()) runLine(path, line);
        }
        // Reading to the end sets eof, even for an empty file. A file that did not open never gets
        // there and counts as one failure.
        if (!file.eof()) fail(path, "", "  the file cannot be read\n");
    }

    int passed = 0;
    int failed = 0;

private:
    void runLine(const std::filesystem::path& path, const std::string& line) {
        std::istringstream fields{line};
        std::string name;
        // This also consumes the first bar, so `parseCase` starts right at the registers.
        std::getline(fields, name, '|');
        std::optional<Case> test = parseCase(fields);
        const std::string report = test ? differences(cpu, bus, std::move(*test)) : "  the line is not a case\n";
        if (report.empty()) {
            ++passed;
        } else {
            fail(path, name, report);
        }
    }

    void fail(const std::filesystem::path& path, const std::string& name, const std::string& report) {
        if (++failed <= FAILURES_SHOWN) std::cout << path.filename().string() << ": " << name << '\n' << report;
    }

    SparseBus bus;
    emu68000 cpu;
};

std::vector<std::filesystem::path> caseFilesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception, and `main` then says that there are no cases.
    for (const auto& entry : std::filesystem::directory_iterator{folder, error}) {
        if (entry.path().extension() == ".txt") files.push_back(entry.path());
    }
    // Directory order is unspecified; sorting keeps the output, and the choice of failures shown,
    // the same from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: cpu68000-vectors DIR\n";
        return 2;
    }
    Runner runner;
    if (!runner.setUp()) {
        std::cerr << "out of memory\n";
        return 1;
    }

    for (const auto& file : caseFilesIn(argv[1])) runner.runFile(file);
    if (runner.passed + runner.failed == 0) std::cerr << "no cases in " << argv[1] << '\n';
    std::cout << runner.passed << " passed, " << runner.failed << " failed\n";
    // A run without a single case counts as failed, so a wrong folder cannot pass for success.
    return runner.passed > 0 && runner.failed == 0 ? 0 : 1;
}
