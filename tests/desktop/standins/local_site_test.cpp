// The stand-ins' server, as the game reaches it and as any other program could.
#include "desktop/standins/local_site.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "platform/engine/system/http_client.h"
#include "tests/support/local_client.h"
#include "tests/support/loopback_server.h"

namespace desktop {
namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;
using testing::StartsWith;

class Site : public testing::Test {
protected:
    Site() {
        site.onGet("/picture", [](const std::string&, const std::string&) {
            return LocalSite::Answer{200, "0123456789"};
        });
        site.onPost("/form", [](const std::string&, const std::string& body) { return LocalSite::Answer{200, body}; });
        site.start();
    }

    // Requests go out as raw text over the socket, so a test can send bytes that are no proper
    // request and see the answer's status line and headers as well as its body.
    std::string ask(const std::string& request) const { return exchange(site.socketPath(), request); }

    LocalSite site{"site.stand-in"};
};

TEST_F(Site, AnswersTheGamesClientAtItsOwnAddressInAFolderOnlyThePlayerOpens) {
    ASSERT_EQ(site.address(), "http://site.stand-in");
    std::vector<engine::HttpResponse> replies;
    // The absent body goes to /picture, which is registered for GET, and "a=1" goes to /form,
    // which echoes what is posted. The checks below index the replies, so they also rely on the
    // answers arriving in the order of asking.
    for (const std::optional<std::string>& body : {std::optional<std::string>{}, std::optional<std::string>{"a=1"}})
        engine::sendHttpRequest({site.address() + (body ? "/form" : "/picture"), body},
                                [&replies](const engine::HttpResponse& reply) { replies.push_back(reply); });
    runUntilHttpIsIdle();
    ASSERT_EQ(replies.size(), 2U);
    EXPECT_EQ(replies[0].body, "0123456789");
    EXPECT_EQ(replies[1].body, "a=1");

    struct stat folder {};
    ASSERT_EQ(stat(std::filesystem::path{site.socketPath()}.parent_path().c_str(), &folder), 0);
    // The mask drops the file type bits that st_mode also carries; 0700 leaves nothing for group
    // or others.
    EXPECT_EQ(folder.st_mode & 0777, 0700U);
}

TEST_F(Site, AnswersEveryOneOfManyRequestsAtOnce) {
    // More than the client opens to one host at once, so that most wait for a connection to close.
    size_t answered = 0;
    // A failed reply adds 0 to the count, so a single request that is dropped or runs past its ten
    // seconds leaves the total below 60.
    for (int request = 0; request < 60; ++request)
        engine::sendHttpRequest({.url = site.address() + "/picture", .timeLimit = 10s},
                                [&answered](const engine::HttpResponse& reply) { answered += reply.succeeded(); });
    runUntilHttpIsIdle();
    EXPECT_EQ(answered, 60U);
}

TEST_F(Site, ClosesEveryOtherProcessesConnectionUnread) {
    const std::string request = "GET /picture HTTP/1.1\r\nHost: x\r\n\r\n";
    EXPECT_THAT(ask(request), HasSubstr("0123456789"));
    // The same text was answered just above, so receiving 0 bytes here comes from who is asking
    // and not from the request.
    EXPECT_EQ(strangerReceives(site.socketPath(), request), 0);
}

TEST_F(Site, RefusesWhatNoRequestOfTheGamesLooksLike) {
    // Six bytes a line until the head's bound is reached: no line is long by itself, so this row
    // tests the sum of the headers where the row before it tests one long line.
    const std::string manyLines = [] {
        std::string lines;
        while (lines.size() < LocalSite::HEAD_BYTES) lines += "a: b\r\n";
        return lines;
    }();
    // Each row pairs a request with the start of its answer. The 4097 is one more than the longest
    // body allowed, and that row sends no body at all, so the refusal has to come from the header
    // alone.
    const std::pair<std::string, std::string> rows[] = {
        {"GET /" + std::string(LocalSite::HEAD_BYTES, 'a') + " HTTP/1.1\r\n\r\n", "HTTP/1.1 431"},
        {"GET /picture HTTP/1.1\r\n" + manyLines + "\r\n", "HTTP/1.1 431"},
        {"DELETE /picture HTTP/1.1\r\n\r\n", "HTTP/1.1 405"},
        {"POST /form HTTP/1.1\r\nContent-Length: 4097\r\n\r\n", "HTTP/1.1 413"},
        {"POST /form HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", "HTTP/1.1 400"},
        {"POST /form HTTP/1.1\r\nContent-Length: -1\r\n\r\n", "HTTP/1.1 400"},
        {"GET picture HTTP/1.1\r\n\r\n", "HTTP/1.1 400"},
        {"GET /picture\r\n\r\n", "HTTP/1.1 400"},
        {"GET /elsewhere HTTP/1.1\r\n\r\n", "HTTP/1.1 404"},
    };
    for (const auto& [request, status] : rows) EXPECT_THAT(ask(request), StartsWith(status)) << request.substr(0, 60);

    // A body up to its bound is read whole, however it arrives.
    const std::string body(LocalSite::BODY_BYTES, 'b');
    // The literal 4096 has to equal BODY_BYTES, or the announced length and the body sent no
    // longer agree. The lower-case header name and the query after /form are part of the test:
    // neither may keep the request from its handler.
    EXPECT_THAT(ask("POST /form?x HTTP/1.1\r\ncontent-length: 4096\r\n\r\n" + body), testing::EndsWith(body));
}

TEST_F(Site, AnswersManyRangesWithTheWholeBodyOnce) {
    std::string ranges = "Range: bytes=0-9";
    // The thousand additions of four bytes make a header line of 4016 bytes, which still has to
    // fit within HEAD_BYTES; a longer one would be refused before its ranges mattered.
    for (int range = 0; range < 1000; ++range) ranges += ",0-9";
    const std::string answer = ask("GET /picture HTTP/1.1\r\n" + ranges + "\r\n\r\n");
    EXPECT_THAT(answer, StartsWith("HTTP/1.1 200"));
    EXPECT_THAT(answer, HasSubstr("Content-Length: 10\r\n"));
    EXPECT_THAT(answer, testing::EndsWith("\r\n\r\n0123456789"));
}

// True if the server closes it unanswered within that time: a close with the request unread is a reset.
bool endsUnanswered(int connection, std::chrono::milliseconds patience) {
    pollfd ready{connection, POLLIN, 0};
    char byte;
    // A timeout makes poll return 0, and an answer makes recv return 1, so both give false. Only
    // an orderly close (0) or a reset (-1) gives true.
    return poll(&ready, 1, static_cast<int>(patience.count())) == 1 && recv(connection, &byte, 1, 0) <= 0;
}

TEST_F(Site, ClosesConnectionsBeyondItsBoundAtOnceAndOneThatIsNotWholeInTime) {
    std::vector<int> idle;
    for (size_t connection = 0; connection < LocalSite::OPEN_CONNECTIONS; ++connection)
        idle.push_back(connectToLocalSocket(site.socketPath()));
    // Ask a moment later, so that the idle ones have been taken first.
    std::this_thread::sleep_for(100ms);
    const int excess = connectToLocalSocket(site.socketPath());
    const std::string request = "GET /picture HTTP/1.1\r\n\r\n";
    // The server may have closed this connection already; without MSG_NOSIGNAL the write could
    // then raise SIGPIPE and end the whole test program.
    send(excess, request.data(), request.size(), MSG_NOSIGNAL);
    // Half the request time is too short for the deadline to have ended it, so a close seen here
    // is a refusal for lack of room.
    EXPECT_TRUE(endsUnanswered(excess, LocalSite::REQUEST_TIME / 2)) << "it was kept waiting";
    close(excess);

    // The idle ones end at their deadline, and then there is room again.
    const auto patience = std::chrono::steady_clock::now() + 4 * LocalSite::REQUEST_TIME;
    // All the connections share one end time, so the wait does not grow with their number. Once it
    // has passed, the time left is raised to zero, because poll takes a negative timeout as
    // waiting for ever.
    for (const int connection : idle) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(patience - std::chrono::steady_clock::now());
        EXPECT_TRUE(endsUnanswered(connection, std::max(left, 0ms)));
    }
    for (const int connection : idle) close(connection);
    EXPECT_THAT(ask(request), HasSubstr("0123456789"));
}

}  // namespace
}  // namespace desktop
