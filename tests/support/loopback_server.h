// A real HTTP server on a free loopback port, for as long as the object lives. Any thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

class LoopbackServer {
public:
    struct Request {
        std::string method;
        std::string path;
        std::string body;

        bool operator==(const Request&) const = default;
    };

    // The certificate for HTTPS is in date and names the right host, but no authority has signed it.
    enum class Scheme { HTTP, HTTPS };

    explicit LoopbackServer(Scheme scheme = Scheme::HTTP);
    ~LoopbackServer();

    // "SCHEME://127.0.0.1:PORT" followed by the path.
    std::string url(const std::string& path = {}) const;
    // The body that a client gets if it trusts any certificate.
    std::string fetchUnverified(const std::string& path) const;

    // Each of these sets the answer to GET and POST requests for a path. Any other path gets 404.
    void serve(const std::string& path, std::string body, int status = 200);
    void redirect(const std::string& path, std::string location, int status = 302);

    // Requests for the path get no answer until `release` or the server's end.
    void stall(const std::string& path);
    void release(const std::string& path);

    // In the order of their arrival, stalled ones included.
    std::vector<Request> requests() const;
    // Blocks until that many have arrived in all.
    void waitForRequests(size_t count) const;

private:
    struct State;

    std::unique_ptr<State> state;
};

// Waits for the HTTP replies and runs the main thread's queue, over and over until neither brings anything new.
void runUntilHttpIsIdle();
