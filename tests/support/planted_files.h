// What another program may leave beside a settings store, for tests that plant it there.
#pragma once

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <string>

// A socket at the path, which nothing listens on.
inline void makeSocket(const std::string& path) {
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
    close(socket);
}

// A rollback journal with no pages in it that names a super-journal at its end, whose files SQLite would delete once
// it had played the journal back.
inline std::string journalNaming(const std::string& superJournal) {
    const std::string magic{"\xD9\xD5\x05\xF9\x20\xA1\x63\xD7", 8};
    std::string journal = magic;
    const auto number = [&](uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8) journal += static_cast<char>(value >> shift);
    };
    // The count of pages, a nonce, the pages that the file had, the sector and the page size.
    for (const uint32_t field : {0u, 0u, 1u, 512u, 4096u}) number(field);
    journal.resize(512);
    // The page number that marks the name, the name, its length and its checksum.
    number(0x40000000 / 4096 + 1);
    journal += superJournal;
    number(superJournal.size());
    uint32_t sum = 0;
    for (const char c : superJournal) sum += static_cast<unsigned char>(c);
    number(sum);
    return journal + magic;
}
