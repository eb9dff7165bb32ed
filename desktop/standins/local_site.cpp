/*
 * Serves small HTTP requests from this same process over a Unix socket in a private temporary
 * folder. The constructor binds the socket and tells the HTTP client to reach the origin through
 * it; routes are added next, and start() then runs serve() on a thread of its own. There each
 * connection goes from readFrom() through parsed() and answer() to sendTo(), and carries one
 * request only. Handlers run on that thread one at a time, so a slow one holds up all connections.
 * The destructor wakes the thread through an eventfd and joins it.
 */
#include "desktop/standins/local_site.h"

#include <poll.h>
#include <strings.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <list>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/engine/base/log.h"
#include "platform/engine/system/http_client.h"

namespace desktop {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr char TAG[] = "stand-ins";
constexpr char SOCKET_NAME[] = "socket";
// Connections not yet taken; the kernel turns away any beyond them rather than keep them for us.
constexpr int WAITING_CONNECTIONS = 64;
// Taken in one go before the open ones are served again, so that a flood of them cannot starve those.
constexpr int TAKEN_AT_ONCE = 64;
// After running out of descriptors, before trying to take a connection again.
constexpr auto PAUSE_WITHOUT_DESCRIPTORS = 100ms;
constexpr std::string_view HEAD_END = "\r\n\r\n";
constexpr std::string_view LINE_END = "\r\n";

// A handler may answer with a status that is not listed; answerText() then gives the reason
// "Unknown".
constexpr std::array<std::pair<int, std::string_view>, 7> REASONS{{
    {200, "OK"},
    {400, "Bad Request"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {413, "Content Too Large"},
    {431, "Request Header Fields Too Large"},
    {500, "Internal Server Error"},
}};

// Owns one file descriptor and closes it when destroyed; -1 stands for none.
class Descriptor {
public:
    explicit Descriptor(int opened = -1) : fd(opened) {}
    Descriptor(Descriptor&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    // Swapping hands the old descriptor to the other object, whose destructor closes it.
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(fd, other.fd);
        return *this;
    }
    ~Descriptor() {
        if (fd >= 0) close(fd);
    }
    int get() const { return fd; }

private:
    int fd;
};

struct Route {
    std::string path;
    LocalSite::Handler handler;

    // A route that ends in '/' takes whatever lies below it, but not itself: "/a/" matches "/a/b"
    // and not "/a/". Any other route needs the exact path.
    bool matches(std::string_view asked) const {
        return path.ends_with('/') ? asked.starts_with(path) && asked.size() > path.size() : asked == path;
    }
};

// A folder of its own, made with no access for anyone but the player, in the temporary files' folder; empty if none
// can be made where the socket's path fits.
std::string privateFolder() {
    const char* chosen = std::getenv("TMPDIR");
    for (const std::string& base : {std::string{chosen ? chosen : ""}, std::string{"/tmp"}}) {
        std::string folder = base + "/halvex-stand-in-XXXXXX";
        // The sum is the socket path's length without its ending zero byte, which must fit too:
        // where sun_path has 108 bytes, a path of 107 passes and one of 108 is skipped.
        if (!base.starts_with('/') || folder.size() + 1 + std::strlen(SOCKET_NAME) >= sizeof(sockaddr_un::sun_path))
            continue;
        // mkdtemp() writes the final name over the X's in place, so `folder` then holds the real
        // path.
        if (mkdtemp(folder.data())) return folder;
    }
    return {};
}

// The kernel notes the peer's process as it connects. Other programs are turned away by this, even
// those of the same user.
bool isOwnProcess(int connection) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.pid == getpid();
}

// HTTP header names ignore case. The sizes are compared first, as strncasecmp() is given only one
// length and the views have no ending zero byte.
bool namesEqual(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// What the bytes so far make of a request.
struct Request {
    // While this is false and `refusal` is 0, the request needs more bytes.
    bool whole = false;
    // The status of the answer that refuses it, once that is known.
    int refusal = 0;
    // These three are views into the bytes given to parsed(), and hold only until that buffer
    // changes.
    std::string_view method{};
    std::string_view path{};
    std::string_view body{};
};

// The body's length by the head, or a refusal's status as a negative number.
long long bodyLength(std::string_view headers) {
    // Stays 0 without a Content-Length, so such a request has no body.
    long long length = 0;
    for (size_t at = 0; at < headers.size();) {
        // The last header has no line end, because parsed() cuts the head before the blank line.
        // It runs to the end of the text, and `at` then lies beyond it and ends the loop.
        const size_t end = std::min(headers.find(LINE_END, at), headers.size());
        const std::string_view line = headers.substr(at, end - at);
        at = end + LINE_END.size();
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) return -400;
        const std::string_view name = line.substr(0, colon);
        const std::string_view value = trimmed(line.substr(colon + 1));
        // No request of the game's is sent in chunks, which the length would not bound.
        if (namesEqual(name, "Transfer-Encoding")) return -400;
        if (!namesEqual(name, "Content-Length")) continue;
        const auto [stop, problem] = std::from_chars(value.data(), value.data() + value.size(), length);
        // The whole value must be a number: "12x", an empty value, "-5" and a number too large for
        // the type all give 400.
        if (problem != std::errc{} || stop != value.data() + value.size() || length < 0) return -400;
        if (length > static_cast<long long>(LocalSite::BODY_BYTES)) return -413;
    }
    return length;
}

// Judges all the bytes received so far from the beginning, since nothing is kept between calls.
// The result is a whole request, a refusal, or neither, which means to wait for more.
Request parsed(std::string_view received) {
    const size_t headSize = received.find(HEAD_END);
    // An end of the head found beyond the limit implies that at least HEAD_BYTES have come, so it
    // gives 431 like a head with no end in sight. A shorter beginning gives 0 and waits.
    if (headSize == std::string_view::npos || headSize + HEAD_END.size() > LocalSite::HEAD_BYTES)
        return {.refusal = received.size() >= LocalSite::HEAD_BYTES ? 431 : 0};
    const std::string_view head = received.substr(0, headSize);
    const std::string_view line = head.substr(0, head.find(LINE_END));
    const size_t methodEnd = line.find(' ');
    // For "GET /a?b HTTP/1.1" the spaces are at 3 and 8, so the target is "/a?b" and the path
    // "/a". Without a first space npos is passed on, as npos + 1 would wrap to 0 and search from
    // the start.
    const size_t targetEnd = methodEnd == std::string_view::npos ? methodEnd : line.find(' ', methodEnd + 1);
    if (targetEnd == std::string_view::npos || !line.substr(targetEnd + 1).starts_with("HTTP/1."))
        return {.refusal = 400};
    Request request{.method = line.substr(0, methodEnd)};
    const std::string_view target = line.substr(methodEnd + 1, targetEnd - methodEnd - 1);
    if (request.method != "GET" && request.method != "POST") return {.refusal = 405};
    if (!target.starts_with('/')) return {.refusal = 400};
    // The query is cut off here, so neither the routes nor the handlers see it.
    request.path = target.substr(0, target.find('?'));

    // With no headers the request line is the whole head, and skipping a line end would make
    // substr() throw.
    const long long length = bodyLength(line.size() < head.size() ? head.substr(line.size() + LINE_END.size()) : "");
    if (length < 0) return {.refusal = static_cast<int>(-length)};
    const std::string_view rest = received.substr(headSize + HEAD_END.size());
    // The head is fine but the body is still on its way.
    if (rest.size() < static_cast<size_t>(length)) return {};
    // Bytes after the body are ignored.
    request.body = rest.substr(0, static_cast<size_t>(length));
    request.whole = true;
    return request;
}

// The body is appended as raw bytes, and its length is announced. "Connection: close" matches
// sendTo(), which ends the connection after one answer.
std::string answerText(const LocalSite::Answer& answer) {
    const auto known = std::ranges::find(REASONS, answer.status, &std::pair<int, std::string_view>::first);
    const std::string_view reason = known == REASONS.end() ? "Unknown" : known->second;
    return "HTTP/1.1 " + std::to_string(answer.status) + ' ' + std::string{reason} +
           "\r\nContent-Type: application/octet-stream\r\nContent-Length: " + std::to_string(answer.body.size()) +
           "\r\nConnection: close\r\n\r\n" + answer.body;
}

struct Connection {
    Descriptor socket;
    // First the time by which the request must be whole; readFrom() then replaces it with the time
    // by which the answer must be taken.
    Clock::time_point deadline;
    std::string received{};
    // Empty until the request is whole or refused.
    std::string answer{};
    size_t sent = 0;
    // Only a mark: serve() erases the connection after its walk through the list.
    bool ended = false;
};

}  // namespace

// What the site's thread works on. No lock guards it, so once the thread runs, others may only
// write to `wake`, until the thread is joined.
struct LocalSite::State {
    std::string folder;
    std::string socketPath;
    Descriptor listening;
    // Nothing reads it, so one write leaves it readable for good and the thread cannot miss it.
    Descriptor wake{eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};
    std::vector<Route> gets;
    std::vector<Route> posts;
    std::list<Connection> connections;
    // Starts at the clock's zero, which is past, so connections are taken from the first round on.
    Clock::time_point takingAgainAt{};
    std::thread thread;

    bool listen(const std::string& name);
    void serve();
    int timeoutMs(Clock::time_point now) const;
    void takeWaiting(Clock::time_point now);
    void readFrom(Connection& connection);
    void sendTo(Connection& connection);
    Answer answer(const Request& request) const;
};

bool LocalSite::State::listen(const std::string& name) {
    folder = privateFolder();
    if (folder.empty() || wake.get() < 0) {
        engine::logError(TAG, "cannot make a folder for the socket of " + name + ": " + std::strerror(errno));
        return false;
    }
    socketPath = folder + '/' + SOCKET_NAME;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies the ending zero byte too; privateFolder() has made sure that it fits.
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    listening = Descriptor{socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)};
    const bool made = listening.get() >= 0 &&
                      bind(listening.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                      ::listen(listening.get(), WAITING_CONNECTIONS) == 0;
    if (!made) engine::logError(TAG, "cannot listen for " + name + " at " + socketPath + ": " + std::strerror(errno));
    return made;
}

// Each round waits for events, serves the open connections, drops those that are finished or late,
// and only then takes new ones.
void LocalSite::State::serve() {
    for (;;) {
        const Clock::time_point now = Clock::now();
        // The wake event comes first, the listening socket second, and the connections follow in
        // list order. During a pause the listening socket is watched for nothing, or a waiting
        // connection would make poll() return at once, again and again.
        std::vector<pollfd> watched{{wake.get(), POLLIN, 0},
                                    {listening.get(), static_cast<short>(now < takingAgainAt ? 0 : POLLIN), 0}};
        for (const Connection& connection : connections)
            watched.push_back(
                {connection.socket.get(), static_cast<short>(connection.answer.empty() ? POLLIN : POLLOUT), 0});
        if (poll(watched.data(), watched.size(), timeoutMs(now)) < 0 && errno != EINTR) {
            engine::logError(TAG, std::string{"stops answering: "} + std::strerror(errno));
            return;
        }
        // Checked before any connection is served, so no further handler starts once the site is
        // to end.
        if (watched[0].revents) return;

        // Entries and connections stay in step because the list neither grows nor shrinks during
        // this walk.
        auto watch = watched.begin() + 2;
        for (Connection& connection : connections) {
            const short events = (watch++)->revents;
            // A peer that hangs up while its answer is being sent ends the connection. During a
            // request the hang-up goes to readFrom() instead, as bytes may still be waiting to be
            // read.
            if (!connection.answer.empty()) connection.ended |= (events & (POLLERR | POLLHUP | POLLNVAL)) != 0;
            if (connection.ended) continue;
            if (events & POLLOUT)
                sendTo(connection);
            else if (events & (POLLIN | POLLHUP | POLLERR))
                readFrom(connection);
            else if (events & POLLNVAL)
                connection.ended = true;
        }
        // Read again, because handlers may have taken a while since `now`.
        const Clock::time_point later = Clock::now();
        std::erase_if(connections, [later](const Connection& connection) {
            // Finished connections go without a word and those with time left stay; what passes
            // this line has run out of time.
            if (connection.ended || later < connection.deadline) return connection.ended;
            engine::logInfo(TAG, connection.answer.empty() ? "a request was not whole in time, and is dropped"
                                                           : "an answer was not taken in time, and is dropped");
            return true;
        });
        // Taken last, so the places just freed count towards OPEN_CONNECTIONS.
        if (watched[1].revents & POLLIN) takeWaiting(later);
    }
}

// The time to the nearest deadline or the end of a pause, or -1, with which poll() waits for as
// long as it takes.
int LocalSite::State::timeoutMs(Clock::time_point now) const {
    Clock::time_point next = Clock::time_point::max();
    for (const Connection& connection : connections) next = std::min(next, connection.deadline);
    if (now < takingAgainAt) next = std::min(next, takingAgainAt);
    if (next == Clock::time_point::max()) return -1;
    // Rounded up, since 0.4 ms cut to 0 would make poll() return at once until the deadline came.
    // A time already past gives 0.
    return static_cast<int>(
        std::chrono::ceil<std::chrono::milliseconds>(std::max(next - now, Clock::duration{})).count());
}

void LocalSite::State::takeWaiting(Clock::time_point now) {
    for (int taken = 0; taken < TAKEN_AT_ONCE; ++taken) {
        Descriptor connection{accept4(listening.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)};
        if (connection.get() < 0) {
            // Only this one connection failed or the call was interrupted, so the next try may
            // succeed. It still counts towards TAKEN_AT_ONCE.
            if (errno == ECONNABORTED || errno == EINTR) continue;
            // EAGAIN only means that none is left waiting. Other errors would come back at once,
            // hence the pause.
            if (errno != EAGAIN && errno != EWOULDBLOCK) takingAgainAt = now + PAUSE_WITHOUT_DESCRIPTORS;
            return;
        }
        // Anything else is closed as it goes out of scope, unread.
        if (isOwnProcess(connection.get()) && connections.size() < OPEN_CONNECTIONS)
            connections.push_back({std::move(connection), now + REQUEST_TIME});
    }
}

void LocalSite::State::readFrom(Connection& connection) {
    // Nothing beyond the largest request is read, so a request that is not whole by then is refused.
    std::array<char, 4096> buffer;
    // Never 0 here: a connection that reaches the limit gets its answer in that same call and is
    // not read again. With no room recv() would return 0, which looks like the peer's end.
    const size_t room = std::min(buffer.size(), HEAD_BYTES + BODY_BYTES - connection.received.size());
    const ssize_t count = recv(connection.socket.get(), buffer.data(), room, MSG_DONTWAIT);
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
    // At 0 the peer has closed its side, and an unfinished request is dropped without an answer.
    if (count <= 0) {
        connection.ended = true;
        return;
    }
    connection.received.append(buffer.data(), static_cast<size_t>(count));
    const Request request = parsed(connection.received);
    const bool full = connection.received.size() == HEAD_BYTES + BODY_BYTES;
    if (request.whole)
        connection.answer = answerText(answer(request));
    else if (request.refusal || full)
        connection.answer = answerText({request.refusal ? request.refusal : 413, "refused"});
    if (connection.answer.empty()) return;
    connection.deadline = Clock::now() + ANSWER_TIME;
    // Tried at once rather than after another poll(); what the socket does not take waits for
    // POLLOUT.
    sendTo(connection);
}

void LocalSite::State::sendTo(Connection& connection) {
    const std::string_view left = std::string_view{connection.answer}.substr(connection.sent);
    // Without MSG_NOSIGNAL, a peer that has gone would raise SIGPIPE, which by default ends the
    // whole program.
    const ssize_t count = send(connection.socket.get(), left.data(), left.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
    if (count < 0) {
        connection.ended = true;
        return;
    }
    // The socket may take only a part: if 4096 of 5000 bytes go out, the next call sends the other
    // 904.
    connection.sent += static_cast<size_t>(count);
    connection.ended = connection.sent == connection.answer.size();
}

// Tries the routes in the order they were added, and the first match answers. An exact path must
// therefore be added before a '/' route that covers it.
LocalSite::Answer LocalSite::State::answer(const Request& request) const {
    const std::string path{request.path};
    // An exception that left the thread's function would end the program; here it costs one
    // request a 500.
    try {
        for (const Route& route : request.method == "GET" ? gets : posts)
            if (route.matches(path)) return route.handler(path, std::string{request.body});
        return {};
    } catch (const std::exception& problem) {
        engine::logError(TAG, std::string{"cannot answer: "} + problem.what());
        return {500, "failed"};
    }
}

LocalSite::LocalSite(const std::string& name) : state(std::make_unique<State>()) {
    // On failure `origin` stays empty, by which start() knows to do nothing.
    if (!state->listen(name)) return;
    origin = "http://" + name;
    // The socket already listens, so connections made before start() wait in the kernel's queue.
    engine::reachOverLocalSocket(origin, state->socketPath);
}

// The thread is joined first, as it uses the routes and descriptors that go with `state`.
LocalSite::~LocalSite() {
    if (state->thread.joinable()) {
        const uint64_t one = 1;
        // An eventfd takes writes of eight bytes, hence the uint64_t.
        if (write(state->wake.get(), &one, sizeof one) < 0) engine::logError(TAG, "cannot end the site's thread");
        state->thread.join();
    }
    if (!origin.empty()) engine::reachOverLocalSocket(origin, "");
    // The socket file goes before its folder, as rmdir() removes only an empty one.
    if (!state->socketPath.empty()) unlink(state->socketPath.c_str());
    if (!state->folder.empty()) rmdir(state->folder.c_str());
}

// Call before start(): the site's thread reads the routes without a lock. The same holds for
// onPost().
void LocalSite::onGet(std::string path, Handler handler) {
    state->gets.push_back({std::move(path), std::move(handler)});
}

void LocalSite::onPost(std::string path, Handler handler) {
    state->posts.push_back({std::move(path), std::move(handler)});
}

const std::string& LocalSite::socketPath() const { return state->socketPath; }

// Call once, after the routes are added; assigning over a thread that is still joinable ends the
// program.
void LocalSite::start() {
    if (origin.empty()) return;
    // Refers to the State on the heap, which the destructor keeps until the thread is joined.
    state->thread = std::thread{[&site = *state] { site.serve(); }};
}

}  // namespace desktop
