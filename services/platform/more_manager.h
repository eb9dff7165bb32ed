// Prepares the more-games screen: follows the catalogues to the list of the maker's other apps, gets their pictures
// onto the disk, and then reports itself ready. Any failure on the way just leaves it not ready. Main thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/system/ref.h"
#include "services/platform/more_catalogue.h"

// A listed app.
struct _IconInfo {
    // While pictures are arriving: this one is on disk. Once the manager is ready: the app is installed.
    int32_t flag = 0;
    // The picture's address until it is on disk, then its path.
    std::string picture;
    std::string id;
};

// The paths of the screen's other pictures. The last three are empty unless the language has built-in ones.
struct _MoreEtcImgInfo {
    std::string background;
    std::string gotIt;
    std::string iconFrame;
    std::string more;
    std::string start;
    std::string close;
    std::string title;
    // For an app that is not installed, and for one that is.
    std::array<std::string, 2> installBadges;
};

class MoreManager : public engine::Ref {
public:
    static constexpr size_t ICONS_SHOWN = 12;

    static MoreManager& getInstance();
    static void closeInstance();

    // Starts over with a new catalogue request. `country` may be null; `extra` is not used.
    void connect_cdn(VARN_OS os, VARN_IMGTYPE imageType, VARN_SCREEN layout, const char* package, const char* country,
                     const char* extra, bool deny);
    void addInstalledPackage(std::string package);

    // Whether the screen may open now. The first check after a request is also subject to `deny` and to chance.
    bool isMoreViewOk();
    // Picks the apps to show at random. Changes nothing unless the manager is ready.
    void getIconlist(std::array<_IconInfo, ICONS_SHOWN>& shown, _MoreEtcImgInfo& extra) const;
    VARN_SCREEN screen() const { return device.screen; }

private:
    using ReplyHandler = std::function<void(const std::string& body)>;

    void get(const std::string& address, ReplyHandler onArrival);
    void setMoreJson(const std::string& json);
    void fetchMissing(std::span<_IconInfo> pictures);
    void package_install_check();

    static MoreManager* m_Instance;

    MoreDevice device;
    int16_t rate = CategoryCatalogue::DEFAULT_RATE;
    bool ready = false;
    bool first = true;
    bool denyFirst = false;
    std::vector<_IconInfo> icons;
    std::vector<std::string> installed;
    // Replies hold weak references to it, which lapse with the next request or with the manager.
    std::shared_ptr<const void> requestToken;
};
