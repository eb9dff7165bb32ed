/*
 * Runs a command as a child process whose output and errors go to two files in memory, so the
 * child cannot block on a full pipe while nobody reads. The constructor forks; hasEnded polls,
 * reaps the child and keeps its exit code, and signal and finish go through it. Once that code is
 * set, the process id is neither waited for nor signalled again.
 */
#include "tests/e2e/process.h"

#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <sstream>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Under ThreadSanitizer the tour takes minutes.
constexpr auto PATIENCE = 8min;
constexpr int EXIT_CANNOT_RUN = 127;
constexpr int EXIT_BY_SIGNAL = 128;

std::string contentOf(int file) {
    std::string content;
    char block[4096];
    // The child shares this file's offset, so pread with an offset of its own leaves the place of
    // the child's next write alone.
    for (ssize_t count; (count = pread(file, block, sizeof block, content.size())) > 0;) content.append(block, count);
    return content;
}

}  // namespace

bool eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + PATIENCE;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

Process::Process(Words command)
    : outputFile(memfd_create("output", MFD_CLOEXEC)), errorFile(memfd_create("errors", MFD_CLOEXEC)) {
    std::vector<char*> arguments;
    for (std::string& word : command) arguments.push_back(word.data());
    arguments.push_back(nullptr);

    id = fork();
    // With the code set, hasEnded is true at once, so an id of -1 does not reach kill, where it
    // would address every process that may be signalled.
    if (id < 0) exitCode = EXIT_CANNOT_RUN;
    if (id != 0) return;
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    dup2(outputFile, STDOUT_FILENO);
    dup2(errorFile, STDERR_FILENO);
    execvp(arguments[0], arguments.data());
    std::perror(arguments[0]);
    // Skips the exit handlers that the child inherited from the test.
    _exit(EXIT_CANNOT_RUN);
}

Process::~Process() {
    signal(SIGTERM);
    finish();
    close(outputFile);
    close(errorFile);
}

std::string Process::getOutput() const { return contentOf(outputFile); }

void Process::signal(int number) {
    if (!hasEnded()) kill(id, number);
}

Outcome Process::finish() {
    while (!eventually([this] { return hasEnded(); })) signal(SIGKILL);

    Outcome outcome{*exitCode, getOutput(), {}, peakMemory};
    std::istringstream errors{contentOf(errorFile)};
    for (std::string line; std::getline(errors, line);) outcome.errorLines.push_back(line);
    return outcome;
}

bool Process::hasEnded() {
    rusage usage{};
    if (int status = 0; !exitCode && wait4(id, &status, WNOHANG, &usage) == id) {
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : EXIT_BY_SIGNAL + WTERMSIG(status);
        constexpr size_t KILOBYTE = 1024;
        peakMemory = static_cast<size_t>(usage.ru_maxrss) * KILOBYTE;
    }
    return exitCode.has_value();
}
