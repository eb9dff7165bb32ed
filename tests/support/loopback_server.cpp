/*
 * Runs an httplib server on a thread of its own and answers from tables that the test fills in
 * meanwhile. Both sides meet in State, under one mutex and one condition variable. A request is
 * logged first, then held while its path is stalled, and only then is its answer looked up, so it
 * gets what is set at its release.
 */
#include "tests/support/loopback_server.h"

#include <httplib.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "platform/engine/system/http_client.h"
#include "platform/engine/system/main_thread.h"

namespace {

constexpr char HOST[] = "127.0.0.1";

// The subject is also the issuer and the key signs its own certificate, so no chain leads to an
// authority. It is valid from a day ago until a day from now.
std::unique_ptr<httplib::Server> makeSelfSignedServer() {
    constexpr long DAY = 24 * 60 * 60;
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"),
                                                                  EVP_PKEY_free};
    const std::unique_ptr<X509, decltype(&X509_free)> certificate{X509_new(), X509_free};
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const uint8_t*>(HOST), -1, -1, 0);
    X509_set_issuer_name(certificate.get(), name);
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -DAY);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), DAY);
    X509_set_pubkey(certificate.get(), key.get());
    // The signature covers the fields set above, so it has to come last.
    X509_sign(certificate.get(), key.get(), EVP_sha256());
    return std::make_unique<httplib::SSLServer>(certificate.get(), key.get());
}

}  // namespace

struct LoopbackServer::State {
    struct Answer {
        int status = 404;
        std::string body{};
        std::string location{};
    };

    std::unique_ptr<httplib::Server> server;
    std::string origin;
    std::thread thread;

    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::string, Answer> answers;
    std::set<std::string> stalled;
    std::vector<Request> requests;
    bool closing = false;

    // Wakes all waiters, because stalled requests and waitForRequests wait on the same variable
    // for different conditions.
    template <class Change>
    void change(Change apply) {
        std::lock_guard lock{mutex};
        apply();
        changed.notify_all();
    }

    void answer(const httplib::Request& request, httplib::Response& response) {
        // Logged before the wait, so that waitForRequests can see a stalled request arrive. The
        // lock taken in here is released again before the next line takes it.
        change([&] { requests.push_back({request.method, request.path, request.body}); });
        std::unique_lock lock{mutex};
        changed.wait(lock, [&] { return closing || !stalled.contains(request.path); });

        // A path that was never set gets a default Answer here, hence 404 with an empty body. The
        // lock is held to the end, so no setter can change the answer while it is copied.
        const Answer& chosen = answers[request.path];
        response.status = chosen.status;
        response.set_content(chosen.body, "application/octet-stream");
        if (!chosen.location.empty()) response.set_header("Location", chosen.location);
    }
};

LoopbackServer::LoopbackServer(Scheme scheme) : state(std::make_unique<State>()) {
    const bool secure = scheme == Scheme::HTTPS;
    state->server = secure ? makeSelfSignedServer() : std::make_unique<httplib::Server>();
    const auto answer = [this](const httplib::Request& request, httplib::Response& response) {
        state->answer(request, response);
    };
    httplib::Server& server = *state->server;
    server.Get(".*", answer).Post(".*", answer);
    // An idle connection that is kept alive would hold up the server's end.
    server.set_keep_alive_max_count(1);
    // The default lets two servers share a port, and tests run side by side.
    server.set_socket_options([](socket_t) {});
    // Binding comes before the thread starts, because the origin needs the port that was picked.
    const int port = server.bind_to_any_port(HOST);
    state->origin = std::string{secure ? "https://" : "http://"} + HOST + ':' + std::to_string(port);
    state->thread = std::thread{[&server] { server.listen_after_bind(); }};
    // Stopping has no effect before this.
    while (port > 0 && !server.is_running()) std::this_thread::yield();
}

// Stalled requests are let go first; otherwise their handlers would keep the server from finishing
// and join would never return. The join comes before State is destroyed, which the thread still
// uses.
LoopbackServer::~LoopbackServer() {
    state->change([&] { state->closing = true; });
    state->server->stop();
    state->thread.join();
}

std::string LoopbackServer::url(const std::string& path) const { return state->origin + path; }

// The status is ignored, and a failed request gives the same empty string as an empty body.
std::string LoopbackServer::fetchUnverified(const std::string& path) const {
    httplib::Client client{state->origin};
    client.enable_server_certificate_verification(false);
    const httplib::Result reply = client.Get(path);
    return reply ? reply->body : "";
}

// Replaces the whole answer, so a location left by an earlier redirect is gone.
void LoopbackServer::serve(const std::string& path, std::string body, int status) {
    state->change([&] { state->answers[path] = {status, std::move(body)}; });
}

void LoopbackServer::redirect(const std::string& path, std::string location, int status) {
    state->change([&] { state->answers[path] = {.status = status, .location = std::move(location)}; });
}

// Paths are kept in a set, so one release undoes any number of stalls.
void LoopbackServer::stall(const std::string& path) {
    state->change([&] { state->stalled.insert(path); });
}

void LoopbackServer::release(const std::string& path) {
    state->change([&] { state->stalled.erase(path); });
}

std::vector<LoopbackServer::Request> LoopbackServer::requests() const {
    std::lock_guard lock{state->mutex};
    return state->requests;
}

// Counts from the server's start, not from the last call: after two requests, waiting for 2
// returns at once and the next one needs 3. There is no time limit.
void LoopbackServer::waitForRequests(size_t count) const {
    std::unique_lock lock{state->mutex};
    state->changed.wait(lock, [&] { return state->requests.size() >= count; });
}

// Waiting comes first in each pass, so that what the replies have queued by then is run in the
// same pass.
void runUntilHttpIsIdle() {
    do engine::waitForHttpReplies();
    while (engine::runMainThreadQueue());
}
