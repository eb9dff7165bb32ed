// A small HTTP server on loopback for the desktop's stand-ins of web services. Its answers are set up before it starts,
// and it answers on threads of its own until the object goes.
//
// Clients of other programs may reach it too, so none can hold up the others for long: each waits at most a moment
// for the next bytes of a request or for room to send the answer, and there are more workers than the game asks of
// it at once. Its end waits as long at most; a worker still held by a client then finishes on its own.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace desktop {

class LoopbackSite {
public:
    struct Answer {
        int status = 404;
        std::string body = "not here";
    };
    // Given the request's path and its body. Any thread.
    using Handler = std::function<Answer(const std::string& path, const std::string& body)>;

    LoopbackSite();
    LoopbackSite(const LoopbackSite&) = delete;
    LoopbackSite& operator=(const LoopbackSite&) = delete;
    ~LoopbackSite();

    // Before `start`. A path is a whole path or, ending in '/', every path below it.
    void onGet(std::string path, Handler handler);
    void onPost(std::string path, Handler handler);

    // "http://127.0.0.1:PORT", or empty if nothing can listen on loopback, which is logged.
    const std::string& address() const { return origin; }
    void start();

private:
    struct State;

    std::shared_ptr<State> state;
    std::string origin;
};

}  // namespace desktop
