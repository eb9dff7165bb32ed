// The platform's games services: sign-in, achievements and leaderboards. Main thread only, except for
// `silentSignInStatus`, which the cloud worker asks.
#pragma once

#include <cstdint>
#include <map>
#include <string>

class PlayCenter {
public:
    enum class Achievements : int32_t {
        Clear1stStageInEasyLevel,
        Clear5thStageInEasyLevel,
        Clear5thStageInNormalLevel,
        Clear5thStageInHardLevel,
        Clear3rdStageInVeryHardLevel,
        Clear10thStageInEasyLevel,
        Clear10thStageInNormalLevel,
        Clear10thStageInHardLevel,
        Clear10thStageInVeryHardLevel,
        ClearEasyLevel2Times,
        ClearNormalLevel2Times,
        ClearHardLevel2Times,
        ClearVeryHardLevel2Times,
    };

    // In the order of Difficulty.
    enum class Leaderboards : int32_t {
        HighScoreRankingEasy,
        HighScoreRankingNormal,
        HighScoreRankingHard,
        HighScoreRankingVeryHard,
    };

    // Any other value of `silentSignInStatus` means that the sign-in is still running.
    static constexpr int SILENT_SIGN_IN_SUCCEEDED = 1;
    static constexpr int SILENT_SIGN_IN_FAILED = 2;

    static PlayCenter& instance();

    // Reads the service's ids from the configuration.
    PlayCenter();

    bool isSignIn() const;
    void signIn();
    void signOut();
    // How the sign-in that the Java side starts at launch is getting on; failed if the Java side cannot be asked.
    int silentSignInStatus() const;

    void showAchievements();
    void showLeaderboards();

    void sendAchievement(Achievements achievement, int value);
    void sendLeaderboard(Leaderboards leaderboard, int score);

private:
    template <class Key>
    struct Entry {
        Key value;
        std::string name;
        std::string serviceId;
    };

    std::map<Achievements, Entry<Achievements>> achievements;
    std::map<Leaderboards, Entry<Leaderboards>> leaderboards;
};
