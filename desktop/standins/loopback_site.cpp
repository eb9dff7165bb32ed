#include "desktop/standins/loopback_site.h"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <future>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/engine/base/log.h"

namespace desktop {
namespace {

using namespace std::chrono_literals;

constexpr char HOST[] = "127.0.0.1";
// The game asks for a few catalogues and pictures at once, and other programs' clients must not take every worker.
constexpr size_t WORKERS = 32;
// For each wait on a client, and for the end.
constexpr std::chrono::milliseconds PATIENCE = 2s;
// No request of the game's needs a longer body.
constexpr size_t LONGEST_BODY = 4096;
// The library listens with room for only five connections not yet taken, and a client that finds no room tries again a
// second later: the game alone opens more than that at once.
constexpr int WAITING_CONNECTIONS = 128;

struct Route {
    std::string path;
    LoopbackSite::Handler handler;

    bool matches(const std::string& asked) const {
        return path.ends_with('/') ? asked.starts_with(path) && asked.size() > path.size() : asked == path;
    }
};

}  // namespace

struct LoopbackSite::State {
    httplib::Server server;
    std::vector<Route> gets;
    std::vector<Route> posts;
    std::thread thread;
    std::future<void> ended;
    // The handlers use what their owner holds, so none runs once the site has begun to go: a worker that a client held
    // past the end answers nothing.
    std::shared_mutex serving;
    bool closed = false;

    void answer(const std::vector<Route>& routes, const httplib::Request& request, httplib::Response& response) {
        Answer answer;
        {
            std::shared_lock lock{serving};
            if (!closed)
                for (const Route& route : routes)
                    if (route.matches(request.path)) answer = route.handler(request.path, request.body);
        }
        response.status = answer.status;
        response.set_content(std::move(answer.body), "application/octet-stream");
    }
};

LoopbackSite::LoopbackSite() : state(std::make_shared<State>()) {
    httplib::Server& server = state->server;
    server.new_task_queue = [] { return new httplib::ThreadPool(WORKERS); };
    server.set_read_timeout(PATIENCE);
    server.set_write_timeout(PATIENCE);
    // Each connection serves one request, so that none is kept idle between them.
    server.set_keep_alive_max_count(1);
    server.set_payload_max_length(LONGEST_BODY);
    // Not the default's reuse of the address and the port, which would let another program listen on it too.
    socket_t listening = INVALID_SOCKET;
    server.set_socket_options([&listening](socket_t made) { listening = made; });
    const int port = server.bind_to_any_port(HOST);
    // Listening again on a socket that listens already only gives it more room.
    if (port > 0) ::listen(listening, WAITING_CONNECTIONS);
    if (port <= 0) {
        engine::logError("stand-ins", "cannot listen on loopback");
        return;
    }
    origin = std::string{"http://"} + HOST + ':' + std::to_string(port);
}

LoopbackSite::~LoopbackSite() {
    {
        std::unique_lock lock{state->serving};
        state->closed = true;
    }
    if (!state->thread.joinable()) return;
    state->server.stop();
    // A worker that a client still holds would hold up the end, so the thread is left to finish on its own, with
    // what it uses.
    if (state->ended.wait_for(PATIENCE) == std::future_status::ready)
        state->thread.join();
    else
        state->thread.detach();
}

void LoopbackSite::onGet(std::string path, Handler handler) {
    state->gets.push_back({std::move(path), std::move(handler)});
}

void LoopbackSite::onPost(std::string path, Handler handler) {
    state->posts.push_back({std::move(path), std::move(handler)});
}

void LoopbackSite::start() {
    if (origin.empty()) return;
    State& site = *state;
    site.server.Get(".*", [&site](const httplib::Request& request, httplib::Response& response) {
        site.answer(site.gets, request, response);
    });
    site.server.Post(".*", [&site](const httplib::Request& request, httplib::Response& response) {
        site.answer(site.posts, request, response);
    });
    std::promise<void> ending;
    site.ended = ending.get_future();
    site.thread = std::thread{[keep = state, ending = std::move(ending)]() mutable {
        keep->server.listen_after_bind();
        ending.set_value();
    }};
    // Stopping has no effect before this.
    while (!site.server.is_running() && site.ended.wait_for(0s) != std::future_status::ready) std::this_thread::yield();
}

}  // namespace desktop
