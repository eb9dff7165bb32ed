// For tests of what the settings store does when its file cannot be read: while the object lives, reads of one file
// fail as they would on a flaky card. One at a time; the reads may come from any thread.
#pragma once

#include <string>

// The reads of the file, counted from 1: `times` of them from `first` on fail with EIO, or end early, bringing nothing
// back as at the end of the file.
class FailingReads {
public:
    enum Fault { FAIL, END_EARLY };
    FailingReads(const std::string& file, int first, int times, Fault fault = FAIL);
    FailingReads(const FailingReads&) = delete;
    FailingReads& operator=(const FailingReads&) = delete;
    ~FailingReads();

    // The reads of the file made since the object was made.
    static int seen();
};
