// Prepares the more-games screen: follows the catalogues to the list of the maker's other apps, gets their pictures
// onto the disk, and then reports itself ready. Any failure on the way just leaves it not ready. Main thread only; the
// pictures are checked on a thread of its own, which touches only their files.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/render/bitmap.h"
#include "platform/engine/system/ref.h"
#include "platform/engine/system/time_source.h"
#include "services/platform/more_catalogue.h"

// A listed app.
struct _IconInfo {
    // While pictures are arriving: this one is on disk. Once the manager is ready: the app is installed.
    int32_t flag = 0;
    // The picture's address until it is on disk, then its path.
    std::string picture;
    std::string id;
};

// The paths of the screen's other pictures. The title is always a built-in one; the badges are empty unless the
// language has built-in ones.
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

    // The screen is laid out on 720 x 1280 units. Its background is stretched over all of it, and every other picture
    // is drawn at the scale that would fit the background in without stretching.
    static constexpr float SCREEN_WIDTH = 720;
    static constexpr float SCREEN_HEIGHT = 1280;
    static float itemScale(float backgroundWidth, float backgroundHeight);
    // At other scales the pictures are specks or overlap, and memory grows with the square of the scale. A background
    // that would give another counts as a picture that did not arrive.
    static constexpr float LEAST_ITEM_SCALE = 0.5F;
    static constexpr float MOST_ITEM_SCALE = 2;
    // Drawn at that scale, the background spans at least this share of each side of the screen. A narrower one, such as
    // a strip a pixel high, would be stretched out of all shape and say nothing of where the items go.
    static constexpr float LEAST_BACKGROUND_SHARE = 0.25F;
    // For the pictures other than the background: at the largest scale this is more than a cell of the grid. A longer
    // one is scaled down to it once, as it is kept.
    static constexpr int LONGEST_ITEM_SIDE = 512;
    // Of each picture downloaded.
    static constexpr size_t MOST_PICTURE_BYTES = 1 << 20;
    // Of each picture as the game keeps it, which may take more than it did to download, as a lossless PNG of at most
    // 512 x 512 for an item and 1440 x 2560 for the background. With at most 5 + CategoryCatalogue::MOST_APPS items
    // that keeps the folder under 64 MB.
    static constexpr size_t MOST_KEPT_BYTES = 16 << 20;
    // The pictures live in this folder under the writable one, which holds nothing else, so that the manager may clear
    // away whatever the catalogue no longer names. Each is kept as a PNG that the game wrote itself, under a name that
    // only its address and use give, since one address may serve both as background and as icon.
    static std::string pictureFolder();
    // Whether the folder is a real one or not there yet. A link there, or anything else, is left alone: the clean-up
    // and the downloads would reach through it out of the writable folder, so the screen is not offered.
    static bool isOwnPictureFolder();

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
    enum class PictureUse { BACKGROUND, ITEM };

    // A picture as the screen can lay it out, scaled down if need be; none if the bytes are not a whole one of a size
    // that fits its use. Any thread.
    static std::optional<engine::Bitmap> usablePicture(std::span<const uint8_t> bytes, PictureUse use,
                                                       std::string& fault);
    static bool isUsablePictureFile(const std::string& path, PictureUse use);
    static bool keepDownloaded(const std::string& body, PictureUse use, const std::string& address,
                               const std::string& path);
    // Where the picture at that address is kept for that use; none if the address does not end in a file name.
    static std::optional<std::string> keptPath(const std::string& address, PictureUse use);
    // Each picture of the current catalogue with its use: one address may serve as both.
    std::set<std::pair<std::string, PictureUse>> wantedPictures() const;
    // Of the files in the folder, removes those that no current picture is kept under.
    void removeUnnamedPictures() const;

    // Any document that is too long is logged, and a picture that does not arrive for any other reason, too.
    enum class Document { CATALOGUE, PICTURE };
    void get(const std::string& address, size_t sizeLimit, ReplyHandler onArrival,
             Document document = Document::CATALOGUE);
    // Runs the work on the pictures' thread, and then hands its outcome to the main thread, while the request is
    // current.
    void inBackground(std::function<bool()> work, std::function<void(bool)> then);
    void setMoreJson(const std::string& json);
    // Each picture once, however many entries show it.
    void fetchMissing();
    void fetch(const std::string& address, PictureUse use, const std::string& path);
    void markKept(const std::string& address, PictureUse use, const std::string& path);
    void package_install_check();

    static MoreManager* m_Instance;

    MoreDevice device;
    int16_t rate = CategoryCatalogue::DEFAULT_RATE;
    bool ready = false;
    bool first = true;
    bool denyFirst = false;
    std::vector<_IconInfo> icons;
    std::vector<std::string> installed;
    // Created with the first picture, after any stepped clock. It goes after the token, so that the checks still
    // waiting when the manager goes are dropped.
    std::unique_ptr<engine::Worker> pictureChecks;
    // Replies hold weak references to it, which lapse with the next request or with the manager.
    std::shared_ptr<const void> requestToken;
};
