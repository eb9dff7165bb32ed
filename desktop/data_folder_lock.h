// Keeps a data folder to one copy of the game at a time. Each copy keeps its own cache of every record, so with two on
// one folder the last to save would undo what the other had saved. Main thread only.
#pragma once

#include <string>

namespace desktop {

class DataFolderLock {
public:
    // The lock is taken on the folder itself, so no name inside it can be deleted or replaced to let a second copy in,
    // and nothing is made or opened there. A folder reached through a link is the link's target, which is where the
    // game's files go. The lock is held for the object's life, and the system lets go of it when the process ends,
    // however it ends.
    explicit DataFolderLock(const std::string& folder);
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;
    ~DataFolderLock();

    bool isHeldElsewhere() const { return heldElsewhere; }
    // Why the lock could not be had, when that is for a reason other than another copy; then nobody can tell whether
    // another copy is using the folder. Empty when the lock is held, and when there is no folder, where nothing can be
    // saved anyway.
    const std::string& getProblem() const { return problem; }

private:
    int descriptor = -1;
    bool heldElsewhere = false;
    std::string problem;
};

}  // namespace desktop
