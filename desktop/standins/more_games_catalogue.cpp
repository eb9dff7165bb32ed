#include "desktop/standins/more_games_catalogue.h"

#include <arpa/inet.h>
#include <json/value.h>
#include <json/writer.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string_view>
#include <utility>

#include "platform/engine/base/file_utils.h"
#include "platform/engine/base/log.h"
#include "platform/engine/system/config.h"

namespace desktop {
namespace {

namespace config = engine::config;

constexpr char CATEGORY_FILE[] = "category.json";
// The category catalogue names the pictures by this, since the port is known only once the server runs.
constexpr std::string_view ADDRESS_MARK = "{site}";
// No request of the game's is longer; anything longer is not answered.
constexpr size_t LONGEST_REQUEST = 8192;
// The game reads no picture larger than a megabyte, nor a category catalogue larger than four.
constexpr size_t LARGEST_FILE = 4 << 20;
// For the whole of a request and its answer, so that a client that trickles its bytes or reads none holds up the
// others, and the exit, no longer than this.
constexpr std::chrono::milliseconds PATIENCE{2000};

std::string replacedAll(std::string text, std::string_view mark, const std::string& by) {
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + by.size()))
        text.replace(at, mark.size(), by);
    return text;
}

// Bounds the next wait of the connection for `option` by what is left until the deadline. False once it has passed.
bool waitUntil(int connection, int option, std::chrono::steady_clock::time_point deadline) {
    using std::chrono::microseconds;
    const auto left = std::chrono::duration_cast<microseconds>(deadline - std::chrono::steady_clock::now());
    if (left <= microseconds::zero()) return false;
    const timeval patience{static_cast<time_t>(left.count() / 1'000'000),
                           static_cast<suseconds_t>(left.count() % 1'000'000)};
    return setsockopt(connection, SOL_SOCKET, option, &patience, sizeof patience) == 0;
}

void sendAll(int connection, std::string_view bytes, std::chrono::steady_clock::time_point deadline) {
    while (!bytes.empty() && waitUntil(connection, SO_SNDTIMEO, deadline)) {
        const ssize_t sent = send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) return;
        bytes.remove_prefix(static_cast<size_t>(sent));
    }
}

// The path of "GET /path HTTP/1.1", or empty.
std::string requestedPath(std::string_view request) {
    if (!request.starts_with("GET /")) return {};
    const size_t end = request.find(' ', 4);
    return end == std::string_view::npos ? std::string{} : std::string{request.substr(4, end - 4)};
}

}  // namespace

MoreGamesCatalogue::MoreGamesCatalogue() {
    const std::string folder = config::text("standIns.moreGames.catalogue");
    if (folder.empty() || !config::text("moreGames.address").empty()) return;

    listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, SOMAXCONN) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        engine::logError("more-games stand-in", "cannot listen on loopback");
        if (listener >= 0) close(std::exchange(listener, -1));
        return;
    }

    const std::string site = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    load(folder, site);
    config::setText("moreGames.address", site);
    thread = std::thread{[this] { answerRequests(); }};
}

MoreGamesCatalogue::~MoreGamesCatalogue() {
    if (listener < 0) return;
    // Wakes the thread from its wait for the next connection.
    shutdown(listener, SHUT_RDWR);
    thread.join();
    close(listener);
}

void MoreGamesCatalogue::load(const std::string& folder, const std::string& address) {
    // The main catalogue assigns the game to the one category that the folder holds.
    Json::Value mainCatalogue;
    mainCatalogue["APPS"][config::text("app.packageId")] = "standIn";
    mainCatalogue["CATEGORYS"]["standIn"] = address + "/" + CATEGORY_FILE;
    files["/moregame/main.json"] = Json::writeString(Json::StreamWriterBuilder{}, mainCatalogue);
    // The asset search finds files only.
    const std::filesystem::path found = engine::fullPath(folder + "/" + CATEGORY_FILE);
    if (found.empty()) engine::logError("more-games stand-in", "there is no " + folder + "/" + CATEGORY_FILE);
    std::error_code error;
    for (std::filesystem::directory_iterator entry{found.parent_path(), error}, end; !error && entry != end;
         entry.increment(error)) {
        // Only regular files: a link is not followed, and a pipe would never end.
        const std::optional<engine::Bytes> read = engine::readRegularFile(entry->path().string(), LARGEST_FILE);
        if (!read) continue;
        const std::string name = entry->path().filename().string();
        std::string content{read->begin(), read->end()};
        if (name == CATEGORY_FILE)
            files[std::string{"/"}.append(name)] = replacedAll(std::move(content), ADDRESS_MARK, address);
        else
            files[std::string{"/img/"}.append(name)] = std::move(content);
    }
}

void MoreGamesCatalogue::answerRequests() const {
    for (;;) {
        const int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;
        }
        answer(connection);
        close(connection);
    }
}

void MoreGamesCatalogue::answer(int connection) const {
    const auto deadline = std::chrono::steady_clock::now() + PATIENCE;
    std::string request;
    char buffer[1024];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < LONGEST_REQUEST) {
        if (!waitUntil(connection, SO_RCVTIMEO, deadline)) return;
        const ssize_t received = recv(connection, buffer, sizeof buffer, 0);
        if (received <= 0) return;
        request.append(buffer, static_cast<size_t>(received));
    }

    const auto file = files.find(requestedPath(request));
    const bool found = file != files.end();
    const std::string_view body = found ? std::string_view{file->second} : "not here";
    std::string head = found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n";
    head += "Connection: close\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    sendAll(connection, head, deadline);
    sendAll(connection, body, deadline);
}

}  // namespace desktop
