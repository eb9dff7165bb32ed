/*
 * Carries out HTTP requests with libcurl's multi interface on one thread. sendHttpRequest queues a
 * Transfer with the shared Client, whose thread prepares it, runs it beside the others and, when
 * it is done, either sends it on to a redirect's target or delivers the reply to the main thread's
 * queue. Redirects are judged here and not by libcurl, so that each hop is checked against the
 * request's rule and aimed afresh at the network or a local socket. A count of unanswered requests
 * lets callers wait for the replies.
 */
#include "platform/engine/system/http_client.h"

#include <curl/curl.h>
#include <strings.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/engine/base/log.h"
#include "platform/engine/system/main_thread.h"

namespace engine {
namespace {

constexpr const char* PROTOCOLS = "http,https";
constexpr long MAX_REDIRECTS = 5;
constexpr long MAX_CONNECTIONS_PER_HOST = 6;
// Can be this long because send and the destructor both wake the poll.
constexpr int IDLE_POLL_MS = 60'000;
// A transfer queued behind the per-host limit can be left waiting with no timer of its own after another's connection
// closes, until its whole time limit has passed; while any transfer runs, libcurl is therefore asked again this often.
constexpr int BUSY_POLL_MS = 50;

// Any other status, such as 304, is delivered to the handler as it came.
constexpr std::array REDIRECT_STATUSES{301L, 302L, 303L, 307L, 308L};

// The scheme, host and port that redirect rules compare and that local sockets are filed under.
struct Origin {
    std::string scheme;
    std::string host;
    std::string port;

    bool operator==(const Origin&) const = default;
    std::string key() const { return scheme + "://" + host + ':' + port; }
};

// With the port filled in where the address leaves it out, in lower case; nothing if the address does not parse.
std::optional<Origin> originOf(const std::string& url) {
    const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed{curl_url(), curl_url_cleanup};
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return std::nullopt;
    Origin origin;
    for (const auto& [part, flags, into] :
         {std::tuple{CURLUPART_SCHEME, 0U, &origin.scheme},
          {CURLUPART_HOST, 0U, &origin.host},
          {CURLUPART_PORT, static_cast<unsigned>(CURLU_DEFAULT_PORT), &origin.port}}) {
        char* text = nullptr;
        if (curl_url_get(parsed.get(), part, &text, flags) != CURLUE_OK) return std::nullopt;
        *into = text;
        // The text belongs to libcurl's allocator, so it is copied first and then freed by
        // libcurl's own function.
        curl_free(text);
        std::ranges::transform(*into, into->begin(), [](unsigned char c) { return std::tolower(c); });
    }
    return origin;
}

bool mayRedirect(Redirects rule, const Origin& from, const Origin& to) {
    if (from.scheme == "https" && to.scheme != "https") return false;
    if (rule == Redirects::ANY_HOST) return true;
    // Once the scheme is known to differ, it can only be http to https, which changes the port as well.
    return from.host == to.host && (from.scheme != to.scheme || from.port == to.port);
}

struct LocalSockets {
    std::mutex mutex;
    // By the origin's key.
    std::map<std::string, std::string> paths;
};

LocalSockets& localSockets() {
    static LocalSockets sockets;
    return sockets;
}

// Returns a copy, so the entry may be changed or erased as soon as the lock is gone.
std::string localSocketFor(const Origin& origin) {
    LocalSockets& sockets = localSockets();
    std::lock_guard lock{sockets.mutex};
    const auto found = sockets.paths.find(origin.key());
    return found == sockets.paths.end() ? std::string{} : found->second;
}

// Given no scheme, libcurl would guess one, and take the first folder of a bare path for the name of a host.
bool isWebAddress(const std::string& url) {
    // libcurl takes a C string and would see only the part before a null character, a different
    // address from the one given.
    if (url.find('\0') != url.npos) return false;
    // A match proves that the address is at least as long as the scheme, so the index is at most
    // its size, where a string yields a null character.
    for (const std::string_view scheme : {"http://", "https://"})
        if (strncasecmp(url.c_str(), scheme.data(), scheme.size()) == 0) return url[scheme.size()] != '/';
    return false;
}

// The option that takes this list overrides libcurl's own reading of the environment, so the
// variable is merged in here. The asterisk stands for all hosts only when it is the whole list,
// and is therefore returned alone.
std::string hostsWithoutProxy() {
    std::string hosts = "localhost,127.0.0.1,::1";
    const char* more = std::getenv("no_proxy");
    if (!more) more = std::getenv("NO_PROXY");
    if (!more) return hosts;
    return more == std::string_view{"*"} ? more : hosts + ',' + more;
}

// One request from sending to reply. The client's thread calls prepare once, redirect after each
// whole reply, and deliver once at the end. The handle holds pointers to this object and its body,
// so a transfer must not move while it runs.
class Transfer {
public:
    Transfer(HttpRequest toSend, HttpHandler onReply) : request(std::move(toSend)), handler(std::move(onReply)) {}

    // The handle, ready to be started; null if the request cannot be made.
    CURL* prepare() {
        if (!isWebAddress(request.url)) return nullptr;
        const std::optional<Origin> origin = originOf(request.url);
        if (!origin) return nullptr;
        // The time limit starts when the client's thread takes up the request, not when it is
        // sent.
        deadline = std::chrono::steady_clock::now() + request.timeLimit;
        handle.reset(curl_easy_init());
        // Stops at the first option that fails, and the request is then not made. Following
        // redirects is left switched off, so libcurl reports a redirect as an ordinary finished
        // reply, which redirect then examines.
        const bool ready = set(CURLOPT_PROTOCOLS_STR, PROTOCOLS) && set(CURLOPT_SSL_VERIFYPEER, 1L) &&
                           set(CURLOPT_SSL_VERIFYHOST, 2L) && set(CURLOPT_NOSIGNAL, 1L) &&
                           set(CURLOPT_WRITEFUNCTION, &Transfer::receive) && set(CURLOPT_WRITEDATA, this) &&
                           (!request.body || setBody(*request.body)) && aimAt(request.url, *origin);
        return ready ? handle.get() : nullptr;
    }

    // After a whole reply: true if it sends the request on where its rule allows, and the handle is ready to ask there.
    bool redirect() {
        long status = 0;
        char* location = nullptr;
        curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &status);
        if (std::ranges::find(REDIRECT_STATUSES, status) == REDIRECT_STATUSES.end() ||
            curl_easy_getinfo(handle.get(), CURLINFO_REDIRECT_URL, &location) != CURLE_OK || !location)
            return false;
        // The text belongs to the handle, which is about to be given a new address, so it is
        // copied first.
        const std::string next = location;
        const std::optional<Origin> to = originOf(next);
        // Judged from the latest hop, not from the first address. The count holds the redirects
        // already followed, so the fifth still passes and the sixth is refused; deliver then
        // reports status 0.
        refused = !to || !mayRedirect(request.redirects, *currentOrigin, *to) || redirects == MAX_REDIRECTS;
        if (refused) return false;
        ++redirects;
        // The redirect's own page must not end up in front of the final body, nor count towards
        // its size limit.
        received.clear();
        // As browsers do: only these two ask again with the same method and body.
        const bool sameMethod = status == 307 || status == 308;
        // A POST answered with 302 is asked again as a GET without its body, while after 307 the
        // body is posted again.
        return (sameMethod || set(CURLOPT_HTTPGET, 1L)) && aimAt(next, *to);
    }

    // The handler moves to the main thread, so that what it has captured is also destroyed there.
    void deliver(CURLcode result) {
        HttpResponse response{request.url};
        response.tooLarge = tooLarge;
        if (refused) {
            logDebug("http", quoted(request.url) + ": not following a redirect where it may not go, or one too many");
        } else if (result == CURLE_OK) {
            // An error status such as 404 also arrives here, with its body, because to libcurl the
            // transfer has succeeded.
            long status = 0;
            curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &status);
            response.status = static_cast<int>(status);
            response.body = std::move(received);
        } else {
            logDebug("http", quoted(request.url) + ": " + curl_easy_strerror(result));
        }
        // The exchange leaves the member empty for certain, so nothing captured is left to be
        // destroyed with the transfer on the client's thread.
        runOnMainThread([handler = std::exchange(handler, nullptr), response = std::move(response)] {
            if (handler) handler(response);
        });
    }

private:
    template <class T>
    bool set(CURLoption option, T value) {
        // The value is passed on through variable arguments without conversion, so callers must
        // give the exact type that the option expects, such as 1L and not 1. libcurl copies
        // strings, apart from the POST body, so temporaries will do.
        return curl_easy_setopt(handle.get(), option, value) == CURLE_OK;
    }

    // For the first request and for each redirect.
    bool aimAt(const std::string& url, const Origin& origin) {
        // Each hop looks up its socket anew, and a null path clears the one left by the hop
        // before. With a socket the proxy is ruled out for all hosts, so that the request goes
        // straight to it.
        currentOrigin = origin;
        const std::string socket = localSocketFor(origin);
        return set(CURLOPT_URL, url.c_str()) &&
               set(CURLOPT_UNIX_SOCKET_PATH, socket.empty() ? nullptr : socket.c_str()) &&
               set(CURLOPT_NOPROXY, socket.empty() ? hostsWithoutProxy().c_str() : "*") && setTimeLeft();
    }

    // The time limit is for the request as a whole, redirects included.
    bool setTimeLeft() {
        using std::chrono::milliseconds;
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
        // At least 1, because 0 would mean no limit to libcurl. If 12 of 30 seconds are gone at a
        // redirect, the next hop gets 18,000 ms.
        return set(CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(left, milliseconds{1}).count()));
    }

    bool setBody(const std::string& body) {
        // The size is given explicitly because the body may contain null characters. libcurl keeps
        // only the pointer, which stays valid because the request is constant and outlives the
        // handle.
        return set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size())) &&
               set(CURLOPT_POSTFIELDS, body.data());
    }

    // Taking fewer bytes than were offered ends the transfer with an error.
    static size_t receive(char* bytes, size_t, size_t count, void* self) {
        auto& transfer = *static_cast<Transfer*>(self);
        // What is held never exceeds the limit, so the subtraction cannot wrap. With a limit of 10
        // and 8 bytes held, 2 more are taken and 3 end the transfer.
        if (count > transfer.request.sizeLimit - transfer.received.size()) {
            transfer.tooLarge = true;
            return 0;
        }
        transfer.received.append(bytes, count);
        return count;
    }

    const HttpRequest request;
    HttpHandler handler;
    std::string received;
    std::chrono::steady_clock::time_point deadline;
    std::optional<Origin> currentOrigin;
    long redirects = 0;
    bool refused = false;
    bool tooLarge = false;
    // Declared last and so destroyed first, while the body that it points to still exists.
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle{nullptr, curl_easy_cleanup};
};

// Owns the thread and the multi handle. The queue and the count are shared under the mutex; the
// running transfers belong to the thread alone until it has been joined, and of the multi handle
// other threads use only the wake-up, which libcurl allows.
class Client {
public:
    Client() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi = curl_multi_init();
        curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, MAX_CONNECTIONS_PER_HOST);
        // Started last, because the thread uses the multi handle at once.
        thread = std::jthread{[this](std::stop_token stop) { run(stop); }};
    }

    ~Client() {
        thread.request_stop();
        // Without this the join could wait for a whole idle poll.
        curl_multi_wakeup(multi);
        thread.join();
        // libcurl wants each handle taken out of the multi handle before it is freed, and the
        // multi handle cleaned up after that. Nothing is delivered here, so these handlers never
        // run.
        for (const auto& [handle, transfer] : running) curl_multi_remove_handle(multi, handle);
        running.clear();
        curl_multi_cleanup(multi);
        curl_global_cleanup();
    }

    void send(std::unique_ptr<Transfer> transfer) {
        std::lock_guard lock{mutex};
        waiting.push_back(std::move(transfer));
        // Counted under the same lock that queues the transfer, so the thread cannot finish it
        // before it has been counted.
        ++unanswered;
        // A wake-up that comes between two polls makes the next one return at once, so the new
        // transfer is not left waiting.
        curl_multi_wakeup(multi);
    }

    void waitForReplies() {
        std::unique_lock lock{mutex};
        answered.wait(lock, [this] { return unanswered == 0; });
    }

private:
    void run(const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            startWaitingTransfers();
            int ignored;
            curl_multi_perform(multi, &ignored);
            while (const CURLMsg* message = curl_multi_info_read(multi, &ignored)) {
                // Read before the handle is removed, which invalidates the message.
                const CURLcode result = message->data.result;
                // Takes the transfer out of the map without moving it in memory. After a redirect
                // the same node goes back in; otherwise the transfer is destroyed at the end of
                // this round.
                auto done = running.extract(message->easy_handle);
                // A finished handle starts again only after being removed and added once more.
                curl_multi_remove_handle(multi, done.key());
                if (result == CURLE_OK && done.mapped()->redirect() &&
                    curl_multi_add_handle(multi, done.key()) == CURLM_OK)
                    running.insert(std::move(done));
                else
                    finish(*done.mapped(), result);
            }
            curl_multi_poll(multi, nullptr, 0, running.empty() ? IDLE_POLL_MS : BUSY_POLL_MS, nullptr);
        }
    }

    void startWaitingTransfers() {
        std::unique_lock lock{mutex};
        auto transfers = std::exchange(waiting, {});
        // finish locks this mutex too, so holding it through the loop would deadlock; it would
        // also block senders meanwhile.
        lock.unlock();
        for (auto& transfer : transfers) {
            // A request that cannot be started is finished all the same: its handler gets status 0
            // and the count goes down.
            CURL* handle = transfer->prepare();
            if (handle && curl_multi_add_handle(multi, handle) == CURLM_OK)
                running[handle] = std::move(transfer);
            else
                finish(*transfer, CURLE_URL_MALFORMAT);
        }
    }

    void finish(Transfer& transfer, CURLcode result) {
        // Delivers before counting down, so whoever waits for zero finds every reply already in
        // the main thread's queue.
        transfer.deliver(result);
        std::lock_guard lock{mutex};
        --unanswered;
        answered.notify_all();
    }

    CURLM* multi;
    std::map<CURL*, std::unique_ptr<Transfer>> running;

    std::mutex mutex;
    std::vector<std::unique_ptr<Transfer>> waiting;
    int unanswered = 0;
    std::condition_variable answered;

    std::jthread thread;
};

// The client and its thread exist only once there has been a request.
struct SharedClient {
    std::mutex mutex;
    std::shared_ptr<Client> client;
};

SharedClient& shared() {
    static SharedClient instance;
    return instance;
}

}  // namespace

// Puts the same question as a running transfer does at each hop; an address that does not parse is
// refused.
bool redirectAllowed(Redirects rule, const std::string& from, const std::string& to) {
    const std::optional<Origin> fromOrigin = originOf(from);
    const std::optional<Origin> toOrigin = originOf(to);
    return fromOrigin && toOrigin && mayRedirect(rule, *fromOrigin, *toOrigin);
}

void reachOverLocalSocket(const std::string& origin, const std::string& socketPath) {
    const std::optional<Origin> parsed = originOf(origin);
    if (!parsed) return;
    LocalSockets& sockets = localSockets();
    std::lock_guard lock{sockets.mutex};
    if (socketPath.empty())
        sockets.paths.erase(parsed->key());
    else
        sockets.paths[parsed->key()] = socketPath;
}

std::string localSocketOf(const std::string& origin) {
    const std::optional<Origin> parsed = originOf(origin);
    return parsed ? localSocketFor(*parsed) : std::string{};
}

void sendHttpRequest(HttpRequest request, HttpHandler handler) {
    // Held until the transfer is queued, so that a cancellation cannot take the client away
    // between its creation and the send.
    std::lock_guard lock{shared().mutex};
    if (!shared().client) shared().client = std::make_shared<Client>();
    shared().client->send(std::make_unique<Transfer>(std::move(request), std::move(handler)));
}

void waitForHttpReplies() {
    std::unique_lock lock{shared().mutex};
    const std::shared_ptr<Client> client = shared().client;
    // Waiting with the lock held would block every new request and cancellation; the copied
    // pointer keeps the client alive instead.
    lock.unlock();
    if (client) client->waitForReplies();
}

void cancelHttpRequests() {
    // Declared before the lock and so destroyed after it: when this is the last owner, the
    // client's thread is joined with the mutex already free.
    std::shared_ptr<Client> abandoned;
    std::lock_guard lock{shared().mutex};
    abandoned.swap(shared().client);
}

}  // namespace engine
