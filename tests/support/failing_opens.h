// For tests of what the settings store does when it cannot open its file: while the object lives, opens of one file
// fail as they would with a full table of descriptors or a read error at the wrong moment. One at a time; the opens may
// come from any thread.
#pragma once

#include <limits>
#include <string>

// Every open of the file fails with EIO, `times` of them: with FOR_WRITING only those that may write in the file's
// folder, where a new file takes its place at each flush.
class FailingOpens {
public:
    enum Which { ALL, FOR_WRITING };
    FailingOpens(const std::string& file, Which which, int times = std::numeric_limits<int>::max());
    FailingOpens(const FailingOpens&) = delete;
    FailingOpens& operator=(const FailingOpens&) = delete;
    ~FailingOpens();
};
