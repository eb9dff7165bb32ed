/*
 * Runs the HTTP client against servers on the loopback interface and checks replies, redirects,
 * limits and refusals. A request's answer waits in the main thread's queue, and its callback runs
 * only when the test drains that queue. Most tests go through fetch, which sends one request and
 * waits until the client is idle. A request that gets no usable reply still calls back, with
 * status 0 and an empty body.
 */
#include "platform/engine/system/http_client.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <thread>

#include "platform/engine/base/log.h"
#include "platform/engine/system/main_thread.h"
#include "tests/support/loopback_server.h"
#include "tests/support/temporary_data_folder.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

class Http : public testing::Test {
protected:
    void send(HttpRequest request) {
        // The callback holds the fixture's address, so a test must not end with a request that can
        // still reply.
        sendHttpRequest(std::move(request), [this](const HttpResponse& response) { replies.push_back(response); });
    }

    // Expects exactly one reply, so no other request may be under way when it is called.
    HttpResponse fetch(HttpRequest request) {
        replies.clear();
        send(std::move(request));
        runUntilHttpIsIdle();
        EXPECT_EQ(replies.size(), 1u);
        return replies.at(0);
    }

    LoopbackServer server;
    std::vector<HttpResponse> replies;
};

TEST_F(Http, GetsAndPostsAndRepliesThroughTheMainThreadQueue) {
    server.serve("/data", "a\0b"s);
    send({server.url("/data")});
    waitForHttpReplies();
    // The reply has arrived, but no callback runs before the queue does.
    EXPECT_TRUE(replies.empty());
    runMainThreadQueue();
    EXPECT_EQ(replies.at(0).body, "a\0b"s);

    // A request with a body goes out as a POST, and one without as a GET.
    EXPECT_TRUE(fetch({server.url("/data"), "x=1&y=2"}).succeeded());
    using Request = LoopbackServer::Request;
    EXPECT_THAT(server.requests(),
                testing::ElementsAre(Request{"GET", "/data", ""}, Request{"POST", "/data", "x=1&y=2"}));
}

TEST_F(Http, AnErrorStatusIsAReplyButNoSuccess) {
    server.serve("/broken", "150", 500);
    const HttpResponse response = fetch({server.url("/broken")});
    EXPECT_EQ(response.status, 500);
    EXPECT_FALSE(response.succeeded());
}

TEST_F(Http, FollowsARedirectAndStillNamesTheAddressAskedFor) {
    server.redirect("/old", "/new");
    server.serve("/new", "moved");
    const HttpResponse response = fetch({server.url("/old")});
    EXPECT_EQ(response.body, "moved");
    EXPECT_EQ(response.url, server.url("/old"));
}

TEST(HttpRedirects, GoWhereTheRequestsRuleAllows) {
    constexpr auto OWN = Redirects::OWN_ORIGIN;
    constexpr auto ANY = Redirects::ANY_HOST;
    struct Row {
        Redirects rule;
        const char* from;
        const char* to;
        bool allowed;
    };
    for (const Row& row : {
             Row{OWN, "http://a.example/x", "http://A.example:80/y", true},
             {OWN, "http://a.example/x", "https://a.example/x", true},
             {OWN, "http://a.example:8080/x", "https://a.example:8443/x", true},
             {OWN, "https://a.example/x", "https://a.example:443/y", true},
             {OWN, "https://a.example/x", "http://a.example/x", false},
             {OWN, "http://a.example/x", "http://a.example:81/x", false},
             {OWN, "https://a.example/x", "https://a.example:444/x", false},
             {OWN, "http://a.example/x", "http://b.example/x", false},
             {OWN, "http://127.0.0.1/x", "http://localhost/x", false},
             {ANY, "http://a.example/x", "https://cdn.example/x", true},
             {ANY, "http://a.example/x", "http://cdn.example:81/x", true},
             {ANY, "https://a.example/x", "https://cdn.example/x", true},
             {ANY, "https://a.example/x", "http://cdn.example/x", false},
             {ANY, "https://a.example/x", "http://a.example/x", false},
             {ANY, "http://a.example/x", "not an address", false},
         })
        EXPECT_EQ(redirectAllowed(row.rule, row.from, row.to), row.allowed) << row.from << " to " << row.to;
}

TEST_F(Http, FollowsARedirectToAnotherHostOnlyForARequestThatMayGoAnywhere) {
    LoopbackServer other;
    other.serve("/reward", "150");
    for (const std::string& elsewhere : {other.url("/reward"), "//" + other.url().substr(7) + "/reward"}) {
        server.redirect("/away", elsewhere);
        const HttpResponse response = fetch({server.url("/away"), "idx=secret"});
        EXPECT_EQ(response.status, 0) << elsewhere;
        EXPECT_EQ(response.body, "") << elsewhere;
    }
    // The other server must not even be asked, since the form would already have reached it.
    EXPECT_THAT(other.requests(), testing::IsEmpty());
    const HttpResponse response = fetch({.url = server.url("/away"), .redirects = Redirects::ANY_HOST});
    EXPECT_EQ(response.body, "150");
    EXPECT_EQ(other.requests().size(), 1U);

    // Five at most, wherever they lead.
    for (int hop = 0; hop < 6; ++hop) {
        // Even hops start at the other server and odd ones at this one, so each redirect changes
        // origin and hop 5 ends at the other's /hop6.
        LoopbackServer& at = hop % 2 ? server : other;
        at.redirect("/hop" + std::to_string(hop), (hop % 2 ? other : server).url("/hop" + std::to_string(hop + 1)));
    }
    other.serve("/hop6", "six");
    // From hop 0 it takes six redirects to reach the end, one too many, and from hop 1 exactly
    // five.
    EXPECT_EQ(fetch({.url = other.url("/hop0"), .redirects = Redirects::ANY_HOST}).body, "");
    EXPECT_EQ(fetch({.url = server.url("/hop1"), .redirects = Redirects::ANY_HOST}).body, "six");
}

TEST_F(Http, FollowsARedirectOnItsOwnOriginAsBrowsersDo) {
    server.serve("/new", "moved");
    // Only 307 and 308 send the form again.
    using Request = LoopbackServer::Request;
    for (const int status : {302, 303, 307, 308}) {
        server.redirect("/old", "/new", status);
        EXPECT_EQ(fetch({server.url("/old"), "idx=1"}).body, "moved") << status;
        const bool again = status >= 307;
        // The last request is the one after the redirect: 302 and 303 turn the POST into a GET
        // without a body.
        EXPECT_EQ(server.requests().back(), (Request{again ? "POST" : "GET", "/new", again ? "idx=1" : ""})) << status;
    }
}

TEST_F(Http, GivesNoReplyForWhatItCannotOrMustNotFetch) {
    const TemporaryDataFolder folder;
    // The file really exists, so an empty reply cannot come from a missing one.
    const std::string secret = "file://" + folder.write("secret", "secret");
    const std::string host = server.url().substr("http://"s.size());
    server.serve("/ok", "0123456789");
    server.redirect("/to-file", secret);
    server.redirect("/loop", "/loop");
    server.stall("/stalled");

    // Most rows point at something that would answer if read loosely. The address with a NUL, for
    // one, would become the served /ok if it were cut there. The last two hit their own limits: 50
    // ms on a stalled path, and 9 bytes for a body of 10.
    const HttpRequest requests[] = {
        {"http://127.0.0.1:1/refused"},
        {""},
        {host + "/ok"},
        {"http:///" + host + "/ok"},
        {server.url("/ok\0.png"s)},
        {secret},
        {server.url("/to-file")},
        {server.url("/loop")},
        {.url = server.url("/stalled"), .timeLimit = 50ms},
        {.url = server.url("/ok"), .sizeLimit = 9},
    };
    for (const HttpRequest& request : requests) {
        const HttpResponse response = fetch(request);
        EXPECT_EQ(response.status, 0) << request.url;
        EXPECT_EQ(response.body, "") << request.url;
    }
    // The limit itself is allowed: ten bytes pass a limit of ten.
    EXPECT_TRUE(fetch({.url = server.url("/ok"), .sizeLimit = 10}).succeeded());
}

// An address may come from a downloaded catalogue, which can make it as long as it likes.
TEST_F(Http, QuotesTheAddressOfARequestWithNoReplyInTheDebugLineAsOtherTextFromOutsideIs) {
    // Must come before the first debug line of the process, which settles whether such lines are
    // written.
    setenv("HALVEX_DEBUG", "1", 1);
    const std::string address = "http://127.0.0.1:1/" + std::string(200 << 10, 'a');
    testing::internal::CaptureStderr();
    EXPECT_EQ(fetch({address}).status, 0);
    const std::string logged = testing::internal::GetCapturedStderr();
    // Debug lines are chosen once, at the first.
    if (logged.empty()) GTEST_SKIP() << "debug lines were off before this test";
    EXPECT_THAT(logged, testing::HasSubstr('"' + address.substr(0, LONGEST_QUOTE) + "...\""));
    EXPECT_LT(logged.size(), 2 * LONGEST_QUOTE);
}

TEST_F(Http, SendsNothingToAServerWhoseCertificateIsNotTrusted) {
    LoopbackServer impostor{LoopbackServer::Scheme::HTTPS};
    impostor.serve("/reward", "150");
    server.redirect("/to-impostor", impostor.url("/reward"));

    EXPECT_EQ(fetch({impostor.url("/reward"), "idx=secret"}).status, 0);
    // The rule for redirects allows this step from http to https on the same host, so only the
    // certificate stops it.
    EXPECT_EQ(fetch({server.url("/to-impostor")}).status, 0);
    EXPECT_THAT(impostor.requests(), testing::IsEmpty());
    EXPECT_EQ(impostor.fetchUnverified("/reward"), "150") << "nothing but the certificate may be at fault";
}

TEST_F(Http, AStalledRequestHoldsUpNeitherOthersNorTheEnd) {
    server.stall("/stalled");
    send({.url = server.url("/stalled"), .timeLimit = 24h});
    // Makes sure the stalled request is really under way before the quick one is sent.
    server.waitForRequests(1);
    send({server.url("/quick")});
    while (!runMainThreadQueue()) std::this_thread::yield();

    // With a limit of 24 hours, waiting for idle would not end without this. A cancelled request
    // never calls back, so the quick one's reply stays the only one.
    cancelHttpRequests();
    runUntilHttpIsIdle();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].url, server.url("/quick"));
    // The client still works after a cancel: an unknown path gets the server's own 404, not status
    // 0.
    EXPECT_EQ(fetch({server.url("/again")}).status, 404);
}

}  // namespace
}  // namespace engine
