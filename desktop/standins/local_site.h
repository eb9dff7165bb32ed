// A small HTTP server for the desktop's stand-ins of web services. It listens on a local socket in a folder of its own
// that only the player's account can open, so no other user of the machine reaches it, and it answers only the game's
// own process: a connection from any other is closed as soon as it is taken, before a byte of it is read. The game
// reaches it at a fixed origin, "http://NAME", which the HTTP client sends over that socket; NAME is never looked up.
//
// It speaks just what the game's requests need, so that even the game's own connections cost little: GET and POST,
// one request a connection, its head within HEAD_BYTES and its body within BODY_BYTES, the whole request within
// REQUEST_TIME of its connection and the whole answer taken within ANSWER_TIME after that, at most OPEN_CONNECTIONS
// open at once (any more are closed at once), every answer whole (a Range header is not read).
//
// Its answers are set up before it starts, and its handlers run on the one thread that it serves on, which never
// waits on a client. It ends with the object.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace desktop {

class LocalSite {
public:
    static constexpr size_t HEAD_BYTES = 8 << 10;
    static constexpr size_t BODY_BYTES = 4 << 10;
    static constexpr std::chrono::seconds REQUEST_TIME{5};
    // As long as the game's client waits for a reply, so that a busy machine does not cut one short.
    static constexpr std::chrono::seconds ANSWER_TIME{30};
    static constexpr size_t OPEN_CONNECTIONS = 16;

    struct Answer {
        int status = 404;
        std::string body = "not here";
    };
    // Given the request's path and its body.
    using Handler = std::function<Answer(const std::string& path, const std::string& body)>;

    // NAME is a host name of the game's own, such as "more-games.stand-in".
    explicit LocalSite(const std::string& name);
    LocalSite(const LocalSite&) = delete;
    LocalSite& operator=(const LocalSite&) = delete;
    ~LocalSite();

    // Before `start`. A path is a whole path or, ending in '/', every path below it.
    void onGet(std::string path, Handler handler);
    void onPost(std::string path, Handler handler);

    // "http://NAME", or empty if the socket cannot be made, which is logged.
    const std::string& address() const { return origin; }
    // Where it listens.
    const std::string& socketPath() const;
    void start();

private:
    struct State;

    std::unique_ptr<State> state;
    std::string origin;
};

}  // namespace desktop
