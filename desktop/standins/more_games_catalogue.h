// The desktop's stand-in for the service behind the more-games screen: a small HTTP server on loopback that serves
// the catalogues and pictures shipped under the assets. It stands in only while moreGames.address is empty, and then
// points that setting at itself, so that a real build keeps its own address.
//
// The host makes one on the main thread once the settings are read, before the game starts, and keeps it until the
// game has ended. Its own thread only answers requests.
#pragma once

#include <map>
#include <string>
#include <thread>

namespace desktop {

class MoreGamesCatalogue {
public:
    MoreGamesCatalogue();
    MoreGamesCatalogue(const MoreGamesCatalogue&) = delete;
    MoreGamesCatalogue& operator=(const MoreGamesCatalogue&) = delete;
    ~MoreGamesCatalogue();

private:
    // Fills `files` from the asset folder, for the server's address.
    void load(const std::string& folder, const std::string& address);
    void answerRequests() const;
    void answer(int connection) const;

    // The answers, by path. Only read once the thread runs.
    std::map<std::string, std::string> files;
    int listener = -1;
    std::thread thread;
};

}  // namespace desktop
