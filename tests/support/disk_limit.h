// As good as a full disk: while the object lives, the process cannot write past the given offset of any file.
#pragma once

#include <sys/resource.h>

#include <csignal>

class DiskLimit {
public:
    explicit DiskLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &usualLimit);
        const rlimit limit{bytes, usualLimit.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    DiskLimit(const DiskLimit&) = delete;
    DiskLimit& operator=(const DiskLimit&) = delete;
    ~DiskLimit() {
        setrlimit(RLIMIT_FSIZE, &usualLimit);
        std::signal(SIGXFSZ, usualHandler);
    }

private:
    rlimit usualLimit{};
    void (*usualHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
};
