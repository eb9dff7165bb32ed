#include "desktop/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <utility>

namespace desktop {
namespace {

constexpr char LOCK_FILE[] = "halvex.lock";

}  // namespace

DataFolderLock::DataFolderLock(const std::string& folder) {
    // Not inherited, so that a program that the game starts, such as a browser, cannot keep the folder after it.
    const std::string path = std::filesystem::path{folder} / LOCK_FILE;
    descriptor = open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, DEFFILEMODE);
    if (descriptor < 0 || flock(descriptor, LOCK_EX | LOCK_NB) == 0) return;
    heldElsewhere = errno == EWOULDBLOCK;
    close(std::exchange(descriptor, -1));
}

DataFolderLock::~DataFolderLock() {
    if (descriptor >= 0) close(descriptor);
}

}  // namespace desktop
