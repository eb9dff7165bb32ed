// A library to preload into the game, which counts the calls that change files under one folder and, at the Nth of
// them, makes that call fail or kills the process just before or just after it. It shows what a full disk, a failing
// device or a sudden end does to what the game has stored. Any thread may make the calls; they are counted in order.
//
//     FILE_FAULTS_FOLDER   only the folder itself and the paths below it count; an absolute path
//     FILE_FAULTS_AT       the call to act on, from 1; with none, calls are only counted
//     FILE_FAULTS_ACTION   fail (the default), kill-before, kill-after, or end-early, with which a read brings nothing
//                          back, as at the end of the file
//     FILE_FAULTS_ERRNO    what a failed call sets errno to (EIO by default)
//     FILE_FAULTS_KINDS    changes (the default) or reads: which calls count
//     FILE_FAULTS_LOG      a file that gets a line for each call counted: its number, its name and its path
//
// The changes counted: an open that may write, write and pwrite, fsync and fdatasync, ftruncate, rename, link and
// unlink (and their variants with an "at", a "2" or a "64"). The reads counted: read, pread and pread64. A call on a
// descriptor counts when the descriptor was opened under the folder, whatever its flags, so that syncing the folder
// itself counts too.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>

namespace {

enum class Action { FAIL, KILL_BEFORE, KILL_AFTER, END_EARLY };

// Looked up on first use, since a call may come before any constructor of this library has run.
template <class Function>
Function* real(const char* name) {
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

struct Settings {
    // Without a slash at its end.
    std::string folder;
    long at = 0;
    Action action = Action::FAIL;
    int error = EIO;
    bool countsReads = false;
    int log = -1;

    Settings() {
        if (const char* named = std::getenv("FILE_FAULTS_FOLDER")) folder = named;
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        if (const char* named = std::getenv("FILE_FAULTS_KINDS")) countsReads = std::string_view{named} == "reads";
        if (const char* number = std::getenv("FILE_FAULTS_AT")) at = std::atol(number);
        if (const char* named = std::getenv("FILE_FAULTS_ACTION")) {
            const std::string_view word = named;
            action = word == "kill-before"  ? Action::KILL_BEFORE
                     : word == "kill-after" ? Action::KILL_AFTER
                     : word == "end-early"  ? Action::END_EARLY
                                            : action;
        }
        if (const char* number = std::getenv("FILE_FAULTS_ERRNO")) error = std::atoi(number);
        if (const char* file = std::getenv("FILE_FAULTS_LOG"))
            log = real<int(const char*, int, ...)>("open")(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    }
};

const Settings& settings() {
    static const Settings read;
    return read;
}

// Which descriptors were opened under the folder. Higher ones are not followed; the game keeps few open.
constexpr int FOLLOWED_DESCRIPTORS = 4096;
std::array<std::atomic<bool>, FOLLOWED_DESCRIPTORS> underFolder{};

std::mutex counting;
long counted = 0;

bool isUnderFolder(const char* path) {
    const std::string& folder = settings().folder;
    return path && !folder.empty() && std::strncmp(path, folder.c_str(), folder.size()) == 0 &&
           (path[folder.size()] == '\0' || path[folder.size()] == '/');
}

bool changesCount() { return !settings().countsReads; }
bool readsCount() { return settings().countsReads; }

bool isFollowed(int descriptor) {
    return descriptor >= 0 && descriptor < FOLLOWED_DESCRIPTORS && underFolder[descriptor];
}

void follow(int descriptor, bool on) {
    if (descriptor >= 0 && descriptor < FOLLOWED_DESCRIPTORS) underFolder[descriptor] = on;
}

void killNow() { kill(getpid(), SIGKILL); }

// What becomes of one counted call.
class Call {
public:
    Call(bool counts, const char* name, const char* path) {
        if (!counts) return;
        const Settings& set = settings();
        long number = 0;
        {
            std::lock_guard lock{counting};
            number = ++counted;
        }
        if (set.log >= 0) {
            char line[512];
            const int length = std::snprintf(line, sizeof line, "%ld %s %s\n", number, name, path ? path : "-");
            real<ssize_t(int, const void*, size_t)>("write")(set.log, line, std::min<size_t>(length, sizeof line - 1));
        }
        if (number != set.at) return;
        if (set.action == Action::KILL_BEFORE) killNow();
        failing = set.action == Action::FAIL;
        killsAfter = set.action == Action::KILL_AFTER;
        endsEarly = set.action == Action::END_EARLY;
    }

    // Runs the real call, unless this one is to fail or, for a read, to end early.
    template <class Result, class Run>
    Result run(Run&& realCall) {
        if (failing) {
            errno = settings().error;
            return Result(-1);
        }
        if (endsEarly) return Result(0);
        const Result result = realCall();
        if (killsAfter) killNow();
        return result;
    }

private:
    bool failing = false;
    bool killsAfter = false;
    bool endsEarly = false;
};

bool mayWrite(int flags) { return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0; }

// A path relative to a descriptor other than the working folder's is compared as it is, and so does not count.
int opened(const char* name, int folder, const char* path, int flags, mode_t mode) {
    const bool under = isUnderFolder(path);
    Call call{under && mayWrite(flags) && changesCount(), name, path};
    const int descriptor = call.run<int>([&] {
        return folder == AT_FDCWD ? real<int(const char*, int, ...)>(name)(path, flags, mode)
                                  : real<int(int, const char*, int, ...)>(name)(folder, path, flags, mode);
    });
    if (descriptor >= 0) follow(descriptor, under);
    return descriptor;
}

mode_t modeOf(int flags, va_list& arguments) {
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return opened("open", AT_FDCWD, path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return opened("open64", AT_FDCWD, path, flags, mode);
}

int openat(int folder, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return opened("openat", folder, path, flags, mode);
}

int openat64(int folder, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return opened("openat64", folder, path, flags, mode);
}

ssize_t read(int descriptor, void* bytes, size_t count) {
    return Call{isFollowed(descriptor) && readsCount(), "read", nullptr}.run<ssize_t>(
        [&] { return real<ssize_t(int, void*, size_t)>("read")(descriptor, bytes, count); });
}

ssize_t pread(int descriptor, void* bytes, size_t count, off_t at) {
    return Call{isFollowed(descriptor) && readsCount(), "pread", nullptr}.run<ssize_t>(
        [&] { return real<ssize_t(int, void*, size_t, off_t)>("pread")(descriptor, bytes, count, at); });
}

ssize_t pread64(int descriptor, void* bytes, size_t count, off64_t at) {
    return Call{isFollowed(descriptor) && readsCount(), "pread64", nullptr}.run<ssize_t>(
        [&] { return real<ssize_t(int, void*, size_t, off64_t)>("pread64")(descriptor, bytes, count, at); });
}

int close(int descriptor) {
    follow(descriptor, false);
    return real<int(int)>("close")(descriptor);
}

ssize_t write(int descriptor, const void* bytes, size_t count) {
    return Call{isFollowed(descriptor) && changesCount(), "write", nullptr}.run<ssize_t>(
        [&] { return real<ssize_t(int, const void*, size_t)>("write")(descriptor, bytes, count); });
}

ssize_t pwrite(int descriptor, const void* bytes, size_t count, off_t at) {
    return Call{isFollowed(descriptor) && changesCount(), "pwrite", nullptr}.run<ssize_t>(
        [&] { return real<ssize_t(int, const void*, size_t, off_t)>("pwrite")(descriptor, bytes, count, at); });
}

ssize_t pwrite64(int descriptor, const void* bytes, size_t count, off64_t at) {
    return Call{isFollowed(descriptor) && changesCount(), "pwrite64", nullptr}.run<ssize_t>(
        [&] { return real<ssize_t(int, const void*, size_t, off64_t)>("pwrite64")(descriptor, bytes, count, at); });
}

int fsync(int descriptor) {
    return Call{isFollowed(descriptor) && changesCount(), "fsync", nullptr}.run<int>(
        [&] { return real<int(int)>("fsync")(descriptor); });
}

int fdatasync(int descriptor) {
    return Call{isFollowed(descriptor) && changesCount(), "fdatasync", nullptr}.run<int>(
        [&] { return real<int(int)>("fdatasync")(descriptor); });
}

int ftruncate(int descriptor, off_t length) {
    return Call{isFollowed(descriptor) && changesCount(), "ftruncate", nullptr}.run<int>(
        [&] { return real<int(int, off_t)>("ftruncate")(descriptor, length); });
}

int ftruncate64(int descriptor, off64_t length) {
    return Call{isFollowed(descriptor) && changesCount(), "ftruncate64", nullptr}.run<int>(
        [&] { return real<int(int, off64_t)>("ftruncate64")(descriptor, length); });
}

int rename(const char* from, const char* to) {
    return Call{(isUnderFolder(from) || isUnderFolder(to)) && changesCount(), "rename", to}.run<int>(
        [&] { return real<int(const char*, const char*)>("rename")(from, to); });
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
    return Call{(isUnderFolder(from) || isUnderFolder(to)) && changesCount(), "renameat", to}.run<int>(
        [&] { return real<int(int, const char*, int, const char*)>("renameat")(fromFolder, from, toFolder, to); });
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
    return Call{(isUnderFolder(from) || isUnderFolder(to)) && changesCount(), "renameat2", to}.run<int>([&] {
        return real<int(int, const char*, int, const char*, unsigned)>("renameat2")(fromFolder, from, toFolder, to,
                                                                                    flags);
    });
}

int link(const char* from, const char* to) {
    return Call{isUnderFolder(to) && changesCount(), "link", to}.run<int>(
        [&] { return real<int(const char*, const char*)>("link")(from, to); });
}

int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
    return Call{isUnderFolder(to) && changesCount(), "linkat", to}.run<int>([&] {
        return real<int(int, const char*, int, const char*, int)>("linkat")(fromFolder, from, toFolder, to, flags);
    });
}

int unlink(const char* path) {
    return Call{isUnderFolder(path) && changesCount(), "unlink", path}.run<int>(
        [&] { return real<int(const char*)>("unlink")(path); });
}

int unlinkat(int folder, const char* path, int flags) {
    return Call{isUnderFolder(path) && changesCount(), "unlinkat", path}.run<int>(
        [&] { return real<int(int, const char*, int)>("unlinkat")(folder, path, flags); });
}

}  // extern "C"
