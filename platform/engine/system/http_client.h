// HTTP requests, carried out side by side on a thread of their own, with the replies handled on the main thread.
// Only http and https are spoken, and certificates are verified. A request follows five redirects at most, within its
// one time limit, and never from https to http; where else it may go is the request's own rule. A redirect that breaks
// the rule ends the request with no reply.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace engine {

enum class Redirects {
    // Whatever the request carries, and whatever its reply is taken for, is meant for the host that it names: on to
    // the same scheme, host and port, or from http to https on the same host.
    OWN_ORIGIN,
    // To any host: for requests that carry nothing of the player's, such as catalogues and pictures.
    ANY_HOST,
};

// Whether a request under that rule follows a redirect from one address to the other. Any thread.
bool redirectAllowed(Redirects rule, const std::string& from, const std::string& to);

struct HttpRequest {
    std::string url;
    // With a body the request is a POST of form data, without one a GET.
    std::optional<std::string> body{};
    // In real time, whichever clock the game goes by.
    std::chrono::milliseconds timeLimit = std::chrono::seconds{30};
    size_t sizeLimit = 16 << 20;
    Redirects redirects = Redirects::OWN_ORIGIN;
};

struct HttpResponse {
    // The address that was asked for, wherever redirects led.
    std::string url;
    // 0, with an empty body, when no whole reply arrived.
    int status = 0;
    std::string body{};
    // The reply went on past the request's size limit, and was given up.
    bool tooLarge = false;

    bool succeeded() const { return status >= 200 && status < 300; }
};

using HttpHandler = std::function<void(const HttpResponse&)>;

// From then on, requests to that origin ("http://name", a host that the network need not know) go to the local
// socket at that path instead, redirects included; an empty path ends that. Any thread.
void reachOverLocalSocket(const std::string& origin, const std::string& socketPath);
// The socket's path for that origin, or empty when requests to it go over the network.
std::string localSocketOf(const std::string& origin);

// Any thread; returns at once. The handler runs once, from the main thread's queue, whatever the outcome.
void sendHttpRequest(HttpRequest request, HttpHandler handler);

// Blocks until every request sent so far has put its reply into the main thread's queue. This keeps runs on the
// stepped clock repeatable, and costs next to nothing when no request is under way.
void waitForHttpReplies();

// Abandons the requests under way, whose handlers then never run, and joins the thread. A later request starts anew.
// Main thread only.
void cancelHttpRequests();

}  // namespace engine
