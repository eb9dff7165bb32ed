// Another program, run in a process of its own with its output kept. It outlives neither the object nor the test.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

using Words = std::vector<std::string>;

// Asks again and again in real time, and gives up only after longer than even a loaded machine needs.
bool eventually(const std::function<bool()>& condition);

struct Outcome {
    // As in a shell, 128 and the signal's number if a signal ended the process.
    int exitCode = 0;
    std::string output;
    Words errorLines;
    // The most memory that the process had resident at once, in bytes.
    size_t peakMemory = 0;
};

class Process {
public:
    explicit Process(Words command);
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process();

    // What it has printed so far.
    std::string getOutput() const;
    bool hasEnded();
    void signal(int number);
    pid_t processId() const { return id; }
    // Waits for its end, and kills it if that does not come.
    Outcome finish();

private:
    const int outputFile;
    const int errorFile;
    pid_t id;
    std::optional<int> exitCode;
    size_t peakMemory = 0;
};
