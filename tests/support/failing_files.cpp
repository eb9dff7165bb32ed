/*
 * Puts its own read, open and open64 in front of the C library's, so that chosen calls on one file
 * fail while the rest go through to the real functions. The FailingReads and FailingOpens objects
 * hold no state themselves: they fill in the two records below, which the replaced calls consult
 * on whatever thread they run. That is why only one object of each kind may live at a time.
 */
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>

#include "tests/support/failing_opens.h"
#include "tests/support/failing_reads.h"

namespace {

// Covers the plain fields of both records. The active flags are atomic instead, so that calls made
// while no object lives return without locking.
std::mutex guard;

struct Reads {
    std::atomic<bool> active = false;
    std::string file;
    int seen = 0;
    int first = 0;
    int times = 0;
    FailingReads::Fault fault = FailingReads::FAIL;
} reads;

// Here times counts down with each failed open, whereas in Reads it stays fixed and seen counts
// up.
struct Opens {
    std::atomic<bool> active = false;
    std::string file;
    std::string folder;
    FailingOpens::Which which = FailingOpens::ALL;
    int times = 0;
} opens;

// Asks the kernel which path the descriptor has open, so the file must be given as an absolute
// path free of symbolic links. The link's text comes without a closing zero, hence the explicit
// length.
bool isOf(int descriptor, const std::string& file) {
    char name[PATH_MAX];
    const ssize_t length = readlink(("/proc/self/fd/" + std::to_string(descriptor)).c_str(), name, sizeof name - 1);
    return length >= 0 && std::string_view{name, static_cast<size_t>(length)} == file;
}

// Whether this read fails, and how.
std::optional<FailingReads::Fault> readFault(int descriptor) {
    if (!reads.active) return std::nullopt;
    std::lock_guard lock{guard};
    if (!isOf(descriptor, reads.file)) return std::nullopt;
    ++reads.seen;
    // With first 2 and times 3, reads 2, 3 and 4 fail, while 1 and 5 go through. Subtracting
    // avoids the overflow that first + times could meet with a very large times.
    if (reads.seen < reads.first || reads.seen - reads.first >= reads.times) return std::nullopt;
    return reads.fault;
}

bool openFails(const char* path, int flags) {
    if (!opens.active || !path) return false;
    std::lock_guard lock{guard};
    const bool mayWrite = (flags & (O_WRONLY | O_RDWR | O_CREAT)) != 0;
    // Paths are compared as text. For the file /d/a, FOR_WRITING also matches creating /d/b, but
    // not /d/e/b.
    const bool matches = opens.which == FailingOpens::ALL
                             ? path == opens.file
                             : mayWrite && std::filesystem::path{path}.parent_path() == opens.folder;
    if (!matches || opens.times <= 0) return false;
    --opens.times;
    return true;
}

using Read = ssize_t(int, void*, size_t);
using Open = int(const char*, int, ...);

// Finds the next definition after this one in the search order; an ordinary call by name would
// come back to the replacement and recurse without end.
template <class Function>
Function* real(const char* name) {
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

}  // namespace

FailingReads::FailingReads(const std::string& file, int first, int times, Fault fault) {
    std::lock_guard lock{guard};
    reads.file = file;
    reads.seen = 0;
    reads.first = first;
    reads.times = times;
    reads.fault = fault;
    reads.active = true;
}

// Leaves the count in place, so seen() still answers until the next object resets it.
FailingReads::~FailingReads() { reads.active = false; }

int FailingReads::seen() {
    std::lock_guard lock{guard};
    return reads.seen;
}

FailingOpens::FailingOpens(const std::string& file, Which which, int times) {
    std::lock_guard lock{guard};
    opens.file = file;
    opens.folder = std::filesystem::path{file}.parent_path();
    opens.which = which;
    opens.times = times;
    opens.active = true;
}

FailingOpens::~FailingOpens() { opens.active = false; }

namespace {

int openUnlessItFails(Open* realOpen, const char* path, int flags, int mode) {
    if (openFails(path, flags)) {
        errno = EIO;
        return -1;
    }
    return realOpen(path, flags, mode);
}

}  // namespace

extern "C" {

ssize_t read(int descriptor, void* bytes, size_t count) {
    const std::optional<FailingReads::Fault> fault = readFault(descriptor);
    // An empty optional equals neither fault, so an unaffected read falls through to the real one.
    if (fault == FailingReads::END_EARLY) return 0;
    if (fault == FailingReads::FAIL) {
        errno = EIO;
        return -1;
    }
    static Read* const realRead = real<Read>("read");
    return realRead(descriptor, bytes, count);
}

int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const int mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(arguments, int) : 0;
    va_end(arguments);
    static Open* const realOpen = real<Open>("open");
    return openUnlessItFails(realOpen, path, flags, mode);
}

// A symbol of its own, which code built for large files may call in place of open, so both need
// replacing.
int open64(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const int mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(arguments, int) : 0;
    va_end(arguments);
    static Open* const realOpen64 = real<Open>("open64");
    return openUnlessItFails(realOpen64, path, flags, mode);
}

}  // extern "C"
