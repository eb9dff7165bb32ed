// The stand-in more-games server, as the game reaches it.
#include "desktop/standins/more_games_catalogue.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

#include "platform/engine/system/config.h"
#include "platform/engine/system/http_client.h"
#include "platform/engine/system/json.h"
#include "tests/support/local_client.h"
#include "tests/support/temporary_data_folder.h"

namespace desktop {
namespace {

namespace config = engine::config;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class MoreGamesStandIn : public testing::Test {
protected:
    MoreGamesStandIn() {
        config::setText("standIns.moreGames.catalogue", folder.path("catalogue"));
        folder.write("catalogue/category.json", R"({"BG_IMG_URL_COL": "{site}/img/BG", "PACKAGE": [
            {"IMG_URL": "{site}/img/link"}, {"IMG_URL": "{site}/img/huge"}, {"IMG_URL": "{site}/img/pipe"},
            {"IMG_URL": "{site}/img/large"}, {"IMG_URL": "{site}/img/../outside"}]})");
        folder.write("catalogue/BG.png", "picture");
    }

    // A connection to the stand-in, with the receive buffer of that size if one is given.
    static int connectToIt(int receiveBuffer = 0) {
        const int connection = connectToLocalSocket(engine::localSocketOf(config::text("moreGames.address")));
        EXPECT_GE(connection, 0);
        if (receiveBuffer) setsockopt(connection, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        return connection;
    }

    // The whole answer.
    static std::string get(const std::string& path) {
        return exchange(engine::localSocketOf(config::text("moreGames.address")),
                        "GET " + path + " HTTP/1.1\r\nHost: here\r\n\r\n");
    }

    // Waits that long, unless the thread is asked to stop first.
    static void sleepUnlessStopped(const std::stop_token& stop, Clock::duration time) {
        for (const auto end = Clock::now() + time; !stop.stop_requested() && Clock::now() < end;)
            std::this_thread::sleep_for(10ms);
    }

    static std::string bodyOf(const std::string& answer) { return answer.substr(answer.find("\r\n\r\n") + 4); }

    TemporaryDataFolder folder;
};

TEST_F(MoreGamesStandIn, ServesOnlyTheRegularFilesOfItsFolderWithinABound) {
    const std::string outside = folder.write("outside.png", "not the stand-in's");
    std::filesystem::create_symlink(outside, folder.path("catalogue/link.png"));
    folder.write("catalogue/huge.png", std::string((4 << 20) + 1, 'x'));
    const std::string pipe = folder.path("catalogue/pipe.png");
    ASSERT_EQ(mkfifo(pipe.c_str(), S_IRWXU), 0);
    // Should the stand-in open the pipe, this ends its wait, late.
    const std::jthread writer{[&](const std::stop_token& stop) {
        sleepUnlessStopped(stop, 3s);
        if (const int end = open(pipe.c_str(), O_WRONLY | O_NONBLOCK); end >= 0) close(end);
    }};

    const auto start = Clock::now();
    const MoreGamesCatalogue standIn;
    EXPECT_LT(Clock::now() - start, 1s) << "It waited on the pipe.";
    EXPECT_THAT(get("/img/BG.png"), testing::AllOf(testing::StartsWith("HTTP/1.1 200"), testing::EndsWith("picture")));
    // Nor one that the catalogue does not name, or names outside the folder.
    folder.write("catalogue/unnamed.png", "picture");
    folder.write("catalogue/category.png", "picture");
    for (const char* refused : {"/img/link.png", "/img/huge.png", "/img/pipe.png", "/img/unnamed.png",
                                "/img/category.png", "/img/../outside.png", "/img/BG.png/", "/img/BG"})
        EXPECT_EQ(get(refused).substr(0, 12), "HTTP/1.1 404") << refused;
}

TEST_F(MoreGamesStandIn, ReadsAPictureOnlyWhenItIsAskedFor) {
    // Many large files that the catalogue does not name cost nothing; those that it does are read afresh each time.
    for (int file = 0; file < 150; ++file)
        folder.write("catalogue/unnamed" + std::to_string(file) + ".png", std::string(4 << 20, 'x'));
    const MoreGamesCatalogue standIn;
    folder.write("catalogue/BG.png", "changed");
    EXPECT_THAT(get("/img/BG.png"), testing::EndsWith("changed"));
    std::filesystem::remove(folder.path("catalogue/BG.png"));
    EXPECT_EQ(get("/img/BG.png").substr(0, 12), "HTTP/1.1 404");
}

TEST_F(MoreGamesStandIn, IsAtTheSameAddressAtEveryLaunch) {
    std::string first;
    {
        const MoreGamesCatalogue standIn;
        first = config::text("moreGames.address");
        EXPECT_THAT(bodyOf(get("/category.json")), testing::HasSubstr('"' + first + "/img/BG\""));
    }
    config::setText("moreGames.address", "");
    const MoreGamesCatalogue again;
    EXPECT_EQ(config::text("moreGames.address"), first);
    EXPECT_THAT(get("/img/BG.png"), testing::EndsWith("picture"));
}

TEST_F(MoreGamesStandIn, TheMainCatalogueNamesAnyPackageIdExactly) {
    const std::string package = "our\"game\\\n";
    config::setText("app.packageId", package);
    const MoreGamesCatalogue standIn;
    std::string problem;
    const std::optional<Json::Value> catalogue = engine::parseJsonObject(bodyOf(get("/moregame/main.json")), problem);
    ASSERT_TRUE(catalogue) << problem;
    EXPECT_EQ((*catalogue)["APPS"][package], "standIn");
    EXPECT_EQ((*catalogue)["CATEGORYS"]["standIn"], config::text("moreGames.address") + "/category.json");
}

TEST_F(MoreGamesStandIn, AClientThatTricklesItsRequestHoldsUpTheOthersAndTheExitOnlyBriefly) {
    std::optional<MoreGamesCatalogue> standIn{std::in_place};
    const int trickling = connectToIt();
    std::jthread trickle{[trickling](const std::stop_token& stop) {
        for (int byte = 0; byte < 60 && !stop.stop_requested(); ++byte) {
            if (send(trickling, "G", 1, MSG_NOSIGNAL) != 1) return;
            std::this_thread::sleep_for(100ms);
        }
    }};
    std::this_thread::sleep_for(100ms);

    // Well within the six seconds that the trickle and the late reader take, however busy the machine.
    constexpr auto BRIEFLY = 5s;
    auto start = Clock::now();
    EXPECT_THAT(get("/img/BG.png"), testing::EndsWith("picture"));
    EXPECT_LT(Clock::now() - start, BRIEFLY);

    // And one that asks for much and reads nothing.
    folder.write("catalogue/large.png", std::string(4 << 20, 'x'));
    standIn.reset();
    config::setText("moreGames.address", "");
    standIn.emplace();
    const int reading = connectToIt(4096);
    const std::string request = "GET /img/large.png HTTP/1.1\r\n\r\n";
    send(reading, request.data(), request.size(), MSG_NOSIGNAL);
    // Should the stand-in wait on it for ever, this ends its wait, late, by reading at last.
    std::jthread lateReader{[reading](const std::stop_token& stop) {
        sleepUnlessStopped(stop, 6s);
        char buffer[4096];
        while (recv(reading, buffer, sizeof buffer, 0) > 0) continue;
    }};
    std::this_thread::sleep_for(100ms);
    start = Clock::now();
    standIn.reset();
    EXPECT_LT(Clock::now() - start, BRIEFLY);

    for (std::jthread* thread : {&trickle, &lateReader}) {
        thread->request_stop();
        thread->join();
    }
    close(trickling);
    close(reading);
}

}  // namespace
}  // namespace desktop
