// Keeps a data folder to one copy of the game at a time. Each copy keeps its own cache of every record, so with two on
// one folder the last to save would undo what the other had saved. Main thread only.
#pragma once

#include <string>

namespace desktop {

class DataFolderLock {
public:
    // The lock is an empty file in the folder, which this creates if need be; nothing else is written there. It is held
    // for the object's life, and the system lets go of it when the process ends, however it ends.
    explicit DataFolderLock(const std::string& folder);
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;
    ~DataFolderLock();

    // When there is no lock to be had, as in a folder that cannot be written to, the folder counts as free: nothing
    // can be saved there anyway.
    bool isHeldElsewhere() const { return heldElsewhere; }

private:
    int descriptor = -1;
    bool heldElsewhere = false;
};

}  // namespace desktop
