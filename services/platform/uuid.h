// Time-based UUIDs, from which the user id is cut. Any thread.
#pragma once

#include <cstddef>

inline constexpr size_t UUID_LENGTH = 36;

// Writes a version-1 UUID in upper case and a terminating zero: UUID_LENGTH + 1 bytes. Returns 1.
int M_Create_UUID(char* buffer);
