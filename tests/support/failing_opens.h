// For tests of what the settings store does when it cannot open its file. One at a time, on any thread.
#pragma once

#include <fcntl.h>
#include <sqlite3.h>

#include <cerrno>
#include <limits>
#include <string>
#include <string_view>

// Makes SQLite's opens of one file fail while it lives: every open, or those for writing only, after which SQLite goes
// on with the file opened for reading. That is what a full table of descriptors or a read error does at the wrong
// moment. With `besideToo`, so do the opens of every file whose name begins with the file's.
class FailingOpens {
public:
    enum Which { ALL, FOR_WRITING };
    FailingOpens(const std::string& file, Which which, int times = std::numeric_limits<int>::max(),
                 bool besideToo = false) {
        failing = {file, which, times, besideToo};
        vfs()->xSetSystemCall(vfs(), "open", reinterpret_cast<sqlite3_syscall_ptr>(&open));
    }
    FailingOpens(const FailingOpens&) = delete;
    FailingOpens& operator=(const FailingOpens&) = delete;
    ~FailingOpens() { vfs()->xSetSystemCall(vfs(), "open", nullptr); }

private:
    struct Failing {
        std::string file;
        Which which;
        int times;
        bool besideToo;
    };

    static sqlite3_vfs* vfs() { return sqlite3_vfs_find(nullptr); }

    static int open(const char* name, int flags, int mode) {
        const bool forWriting = (flags & O_ACCMODE) != O_RDONLY;
        const std::string_view opened = name;
        const bool matches = failing.besideToo ? opened.starts_with(failing.file) : opened == failing.file;
        if (matches && (failing.which == ALL || forWriting) && failing.times > 0) {
            --failing.times;
            errno = EIO;
            return -1;
        }
        return ::open(name, flags, mode);
    }

    static inline Failing failing;
};
