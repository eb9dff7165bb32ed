#include "desktop/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace desktop {

DataFolderLock::DataFolderLock(const std::string& folder) {
    // Not inherited, so that a program that the game starts, such as a browser, cannot keep the folder after it.
    descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0 && flock(descriptor, LOCK_EX | LOCK_NB) == 0) return;

    const int error = errno;
    heldElsewhere = descriptor >= 0 && error == EWOULDBLOCK;
    if (!heldElsewhere && error != ENOENT && error != ENOTDIR) problem = std::generic_category().message(error);
    if (descriptor >= 0) close(std::exchange(descriptor, -1));
}

DataFolderLock::~DataFolderLock() {
    if (descriptor >= 0) close(descriptor);
}

}  // namespace desktop
