// A launch with the shipped stand-ins while another program throws at them everything that a client can send.
#include <sys/resource.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/e2e/program_test.h"
#include "tests/support/local_client.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::HasSubstr;

// A sanitizer's own memory is part of every peak, so the budget holds in plain builds only.
constexpr size_t MEMORY_BUDGET = HALVEX_SANITIZED ? SIZE_MAX : 300 << 20;
// Far more than the game itself holds, and far fewer than the attack opens.
constexpr size_t MOST_DESCRIPTORS = 200;
constexpr size_t IDLE_CONNECTIONS = 1100;
constexpr int RANGE_CLIENTS = 32;
constexpr int RANGES = 2600;
constexpr int HEADER_LINE_CLIENTS = 8;
constexpr size_t HEADER_LINES = 5'000'000;
constexpr int MADE_UP_USERS = 1024;
constexpr int TRICKLING_CLIENTS = 40;
constexpr uint32_t STARTING_DIAMONDS = 300;

size_t openDescriptors(pid_t process) {
    std::error_code missing;
    const fs::directory_iterator files{"/proc/" + std::to_string(process) + "/fd", missing};
    return missing ? 0 : static_cast<size_t>(std::distance(files, fs::directory_iterator{}));
}

// What the attack got out of the stand-ins, and how hard it tried.
struct Tally {
    std::atomic<size_t> connections = 0;
    std::atomic<size_t> bytesReceived = 0;

    void ask(const std::string& socket, const std::string& request) {
        const int connection = connectToLocalSocket(socket);
        if (connection < 0) return;
        ++connections;
        send(connection, request.data(), request.size(), MSG_NOSIGNAL);
        bytesReceived += receiveAll(connection, 1000).size();
        close(connection);
    }
};

class Attack {
public:
    explicit Attack(const std::vector<std::string>& sockets) {
        for (size_t connection = 0; connection < IDLE_CONNECTIONS; ++connection)
            if (const int idle = connectToLocalSocket(sockets[connection % sockets.size()]); idle >= 0) {
                idleConnections.push_back(idle);
                ++tally.connections;
            }
        std::string ranges = "Range: bytes=0-";
        for (int range = 1; range < RANGES; ++range) ranges += ",0-";
        const std::string rangeBomb = "GET /img/BG.png HTTP/1.1\r\n" + ranges + "\r\n\r\n";
        for (int client = 0; client < RANGE_CLIENTS; ++client)
            repeat([=, this](const std::string& socket) { tally.ask(socket, rangeBomb); }, sockets);
        for (int client = 0; client < HEADER_LINE_CLIENTS; ++client)
            repeat([this](const std::string& socket) { sendHeaderLines(socket); }, sockets);
        repeat(
            [this](const std::string& socket) {
                for (int user = 0; user < MADE_UP_USERS && !stopped; ++user) {
                    const std::string form = "idx=" + std::to_string(user) + "&gameid=halvex";
                    tally.ask(socket, "POST /VarnoltGameData/GameReward.aspx HTTP/1.1\r\nContent-Length: " +
                                          std::to_string(form.size()) + "\r\n\r\n" + form);
                }
            },
            sockets);
        for (int client = 0; client < TRICKLING_CLIENTS; ++client)
            repeat([this](const std::string& socket) { trickle(socket); }, sockets);
    }

    ~Attack() {
        stopped = true;
        clients.clear();
        for (const int connection : idleConnections) close(connection);
    }

    Tally tally;

private:
    // Over and over, at each socket in turn, until the attack ends.
    void repeat(std::function<void(const std::string& socket)> client, std::vector<std::string> sockets) {
        clients.emplace_back([this, client = std::move(client), sockets = std::move(sockets)] {
            for (size_t round = 0; !stopped; ++round) client(sockets[round % sockets.size()]);
        });
    }

    void sendHeaderLines(const std::string& socket) {
        const int connection = connectToLocalSocket(socket);
        if (connection < 0) return;
        ++tally.connections;
        std::string lines = "GET /moregame/main.json HTTP/1.1\r\n";
        while (lines.size() < 64 << 10) lines += "a: b\r\n";
        for (size_t sent = 0; sent < HEADER_LINES * 6 && !stopped; sent += lines.size())
            if (send(connection, lines.data(), lines.size(), MSG_NOSIGNAL) < 0) break;
        tally.bytesReceived += receiveAll(connection, 100).size();
        close(connection);
    }

    void trickle(const std::string& socket) {
        const int connection = connectToLocalSocket(socket);
        if (connection < 0) return;
        ++tally.connections;
        for (const char byte : std::string{"GET /moregame/main.json HTTP/1.1\r\n"}) {
            if (stopped || send(connection, &byte, 1, MSG_NOSIGNAL) < 0) break;
            for (auto until = std::chrono::steady_clock::now() + 1500ms;
                 !stopped && std::chrono::steady_clock::now() < until;)
                std::this_thread::sleep_for(20ms);
        }
        close(connection);
    }

    std::atomic<bool> stopped = false;
    std::vector<int> idleConnections;
    std::vector<std::jthread> clients;
};

class StandInsUnderAttack : public ProgramTest {
protected:
    StandInsUnderAttack() {
        servesShippedCatalogue = true;
        rlimit files{};
        getrlimit(RLIMIT_NOFILE, &files);
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }

    // The stand-ins' sockets, in the temporary files' folder that the launch is given.
    std::vector<std::string> sockets() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator{path("")})
            if (entry.path().filename().string().starts_with("halvex-stand-in-") && fs::exists(entry.path() / "socket"))
                found.push_back(entry.path() / "socket");
        return found;
    }
};

TEST_F(StandInsUnderAttack, TheGamesOwnPurchaseAndRewardGoThroughWithinItsMemoryAndDescriptors) {
    // The game waits at its first screenshot, a pipe, until the attack is under way.
    fs::create_directories(path("out"));
    ASSERT_EQ(mkfifo(path("out/01-held.png").c_str(), 0600), 0);
    dataFolder.write("script",
                     "screenshot held\n" + TO_MAIN_MENU +
                         "tap button_setting\ntap SettingDialog/button_reward\nwait RewardDialog/node_success\n"
                         "tap RewardDialog/button_ok\ntap SettingDialog/button_close\nframes 30\n"
                         "tap button_shop\ntap button_300\nframes 30\n");
    Process game{scriptCommand("script", "data", "out")};
    ASSERT_TRUE(eventually([&] { return game.hasEnded() || sockets().size() == 2; }));
    const std::vector<std::string> found = sockets();
    ASSERT_EQ(found.size(), 2U);

    size_t mostDescriptors = 0;
    Outcome outcome;
    {
        Attack attack{found};
        std::this_thread::sleep_for(500ms);
        std::jthread counter{[&](const std::stop_token& stop) {
            while (!stop.stop_requested()) {
                mostDescriptors = std::max(mostDescriptors, openDescriptors(game.processId()));
                std::this_thread::sleep_for(20ms);
            }
        }};
        std::ifstream{path("out/01-held.png")}.ignore(std::numeric_limits<std::streamsize>::max());
        outcome = game.finish();
        counter.request_stop();
        EXPECT_EQ(attack.tally.bytesReceived, 0U) << "of " << attack.tally.connections << " connections";
        RecordProperty("attackConnections", std::to_string(attack.tally.connections));
    }
    EXPECT_THAT(outcome, succeedsLogging(HasSubstr("product01 is handed over")));
    EXPECT_LT(outcome.peakMemory, MEMORY_BUDGET);
    EXPECT_LT(mostDescriptors, MOST_DESCRIPTORS);
    RecordProperty("peakMemory", std::to_string(outcome.peakMemory));
    RecordProperty("mostDescriptors", std::to_string(mostDescriptors));
    EXPECT_EQ(storedPlayer().value().diamondCount(), STARTING_DIAMONDS + 300 + 50);
}

}  // namespace
