// Raw clients of a server on a local socket: from this process, or from a child process of its own, as any other
// program of the player's would reach it.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

// A connected socket, or -1.
inline int connectToLocalSocket(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return -1;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int connection = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connection >= 0 && connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        return connection;
    if (connection >= 0) close(connection);
    return -1;
}

// Everything that arrives until the server closes the connection, or until it has been quiet for `patienceMs`.
inline std::string receiveAll(int connection, int patienceMs = 5000) {
    std::string received;
    char buffer[4096];
    for (pollfd ready{connection, POLLIN, 0}; poll(&ready, 1, patienceMs) > 0;) {
        const ssize_t count = recv(connection, buffer, sizeof buffer, 0);
        if (count <= 0) break;
        received.append(buffer, static_cast<size_t>(count));
    }
    return received;
}

// The whole answer to that request, sent from this process.
inline std::string exchange(const std::string& path, const std::string& request) {
    const int connection = connectToLocalSocket(path);
    if (connection < 0) return "no connection";
    send(connection, request.data(), request.size(), MSG_NOSIGNAL);
    std::string answer = receiveAll(connection);
    close(connection);
    return answer;
}

// How many bytes a child process receives for that request, or -1 if it cannot connect. The child only makes calls
// that are safe after a fork in a process with threads.
inline long strangerReceives(const std::string& path, const std::string& request) {
    int counted[2];
    if (pipe(counted) != 0) return -2;
    const pid_t child = fork();
    if (child == 0) {
        close(counted[0]);
        long received = -1;
        const int connection = connectToLocalSocket(path);
        if (connection >= 0) {
            send(connection, request.data(), request.size(), MSG_NOSIGNAL);
            received = 0;
            char buffer[4096];
            for (pollfd ready{connection, POLLIN, 0}; poll(&ready, 1, 5000) > 0;) {
                const ssize_t count = recv(connection, buffer, sizeof buffer, 0);
                if (count <= 0) break;
                received += count;
            }
        }
        const ssize_t ignored = write(counted[1], &received, sizeof received);
        (void)ignored;
        _exit(0);
    }
    close(counted[1]);
    long received = -2;
    if (read(counted[0], &received, sizeof received) != sizeof received) received = -2;
    close(counted[0]);
    waitpid(child, nullptr, 0);
    return received;
}
