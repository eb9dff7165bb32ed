// HTTP requests, carried out side by side on a thread of their own, with the replies handled on the main thread.
// Only http and https are spoken, and certificates are verified. A redirect is followed only to the same scheme, host
// and port, five at most; one to anywhere else ends the request with no reply.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace engine {

struct HttpRequest {
    std::string url;
    // With a body the request is a POST of form data, without one a GET.
    std::optional<std::string> body{};
    // In real time, whichever clock the game goes by.
    std::chrono::milliseconds timeLimit = std::chrono::seconds{30};
    size_t sizeLimit = 16 << 20;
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

// Any thread; returns at once. The handler runs once, from the main thread's queue, whatever the outcome.
void sendHttpRequest(HttpRequest request, HttpHandler handler);

// Blocks until every request sent so far has put its reply into the main thread's queue. This keeps runs on the
// stepped clock repeatable, and costs next to nothing when no request is under way.
void waitForHttpReplies();

// Abandons the requests under way, whose handlers then never run, and joins the thread. A later request starts anew.
// Main thread only.
void cancelHttpRequests();

}  // namespace engine
