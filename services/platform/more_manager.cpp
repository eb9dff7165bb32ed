#include "services/platform/more_manager.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <utility>

#include "platform/engine/base/file_utils.h"
#include "platform/engine/base/log.h"
#include "platform/engine/base/stable_hash.h"
#include "platform/engine/render/resample.h"
#include "platform/engine/system/device.h"
#include "platform/engine/system/ending.h"
#include "platform/engine/system/http_client.h"
#include "platform/engine/system/main_thread.h"
#include "platform/engine/system/time_source.h"
#include "services/platform/letter_case.h"
#include "services/platform/service_url.h"

namespace {

constexpr int HTTP_OK = 200;

constexpr char PICTURE_FOLDER[] = "more_games";
// Parsing costs up to some 55 times the size in memory, for a document of nothing but empty lists or objects, and the
// game as a whole must stay under 300 MB. The main catalogue holds two small maps. A category catalogue of a few dozen
// apps takes a few kilobytes and one of this size some fifty thousand, of which only the first are read.
constexpr size_t MOST_MAIN_CATALOGUE_BYTES = 64 << 10;
constexpr size_t MOST_CATEGORY_CATALOGUE_BYTES = 4 << 20;

// The pictures that are not an app's icon, in the order of CategoryCatalogue::extraAddresses. They have no ids.
std::array<_IconInfo, CategoryCatalogue::EXTRA_PICTURES> g_etcInfo;

// The pictures with words on them that the app carries for a language.
struct BuiltInPictures {
    const char* gotIt;
    const char* more;
    const char* start;
    const char* title;
    std::array<const char*, 2> installBadges;
};
constexpr BuiltInPictures JAPANESE_PICTURES{
    "varnolt/moregames/japan/gotit_2.png",
    "varnolt/moregames/japan/more_2.png",
    "varnolt/moregames/japan/start_2.png",
    "varnolt/moregames/japan/title_v2.png",
    {"varnolt/moregames/japan/ad_install_0_2.png", "varnolt/moregames/japan/ad_install_1_2.png"},
};
constexpr BuiltInPictures KOREAN_PICTURES{
    "varnolt/moregames/korea/gotit_1.png",
    "varnolt/moregames/korea/more_1.png",
    "varnolt/moregames/korea/start_1.png",
    "varnolt/moregames/korea/title_v1.png",
    {"varnolt/moregames/korea/ad_install_0_1.png", "varnolt/moregames/korea/ad_install_1_1.png"},
};

// The screen's title is always one of the app's own, so a catalogue's background is to carry no words. Every other
// language has this one alone, and the catalogue's pictures for the rest.
constexpr const char* ENGLISH_TITLE = "varnolt/moregames/english/title.png";

_MoreEtcImgInfo extraPictures() {
    const auto& [background, gotIt, iconFrame, more, start, close] = g_etcInfo;
    _MoreEtcImgInfo extra{
        background.picture, gotIt.picture, iconFrame.picture, more.picture, start.picture, close.picture, {}, {},
    };
    const engine::Language language = engine::currentLanguage();
    if (language != engine::Language::Japanese && language != engine::Language::Korean) {
        extra.title = ENGLISH_TITLE;
        return extra;
    }

    const BuiltInPictures& builtIn = language == engine::Language::Japanese ? JAPANESE_PICTURES : KOREAN_PICTURES;
    extra.gotIt = builtIn.gotIt;
    extra.more = builtIn.more;
    extra.start = builtIn.start;
    extra.title = builtIn.title;
    std::ranges::copy(builtIn.installBadges, extra.installBadges.begin());
    return extra;
}

void markOnDisk(std::span<_IconInfo> pictures, const std::string& address, const std::string& path) {
    for (_IconInfo& entry : pictures) {
        if (entry.flag || entry.picture != address) continue;
        entry.picture = path;
        entry.flag = 1;
    }
}

bool allMarked(std::span<const _IconInfo> pictures) { return std::ranges::all_of(pictures, &_IconInfo::flag); }

// The first picture whose file has gone is struck off, so that it never counts as being on disk again.
bool allStillOnDisk(std::span<_IconInfo> pictures) {
    const auto gone = std::ranges::find_if_not(pictures, engine::fileExists, &_IconInfo::picture);
    if (gone == pictures.end()) return true;
    engine::removeFile(gone->picture);
    gone->picture.clear();
    gone->flag = 0;
    return false;
}

// What stands at a kept picture's name but is no picture that the game can use goes, so that the picture can be kept
// there. What cannot be removed, such as a folder with something in it, is moved aside, as the store does with its
// file.
void clearWayForPicture(const std::string& path) {
    std::error_code error;
    std::filesystem::remove(path, error);
    if (engine::entryAt(path) == engine::Entry::Missing) return;
    std::string aside = path + ".damaged";
    for (int copy = 2;; aside = path + ".damaged-" + std::to_string(copy++)) {
        const int failure = engine::renameWithoutReplacing(path, aside);
        if (failure == EEXIST) continue;
        engine::logError("more games", path + " is in the way of a picture and " +
                                           (failure ? "cannot be moved aside" : "was moved to " + aside));
        return;
    }
}

void seedRandomWithTime() {
    const auto now = std::chrono::floor<std::chrono::seconds>(engine::wallTime());
    std::srand(static_cast<unsigned>(now.time_since_epoch().count()));
}

}  // namespace

MoreManager* MoreManager::m_Instance = nullptr;

float MoreManager::itemScale(float backgroundWidth, float backgroundHeight) {
    return std::min(SCREEN_WIDTH / backgroundWidth, SCREEN_HEIGHT / backgroundHeight);
}

std::string MoreManager::pictureFolder() { return engine::writableDirectory() + PICTURE_FOLDER + "/"; }

bool MoreManager::isOwnPictureFolder() {
    // Without the slash, so that a link there is seen rather than followed.
    std::error_code error;
    const std::filesystem::file_type type =
        std::filesystem::symlink_status(engine::writableDirectory() + PICTURE_FOLDER, error).type();
    return type == std::filesystem::file_type::directory || type == std::filesystem::file_type::not_found;
}

MoreManager& MoreManager::getInstance() {
    if (!m_Instance) m_Instance = new MoreManager;
    return *m_Instance;
}

void MoreManager::closeInstance() {
    if (m_Instance) std::exchange(m_Instance, nullptr)->release();
}

void MoreManager::connect_cdn(VARN_OS os, VARN_IMGTYPE imageType, VARN_SCREEN layout, const char* package,
                              const char* country, const char* /*extra*/, bool deny) {
    requestToken = std::make_shared<char>();
    denyFirst = deny;
    rate = CategoryCatalogue::DEFAULT_RATE;
    ready = false;
    first = true;
    icons.clear();
    g_etcInfo = {};
    device = {
        .platform = os,
        .screen = layout,
        .imageSuffix = imageType == VARN_IMGTYPE_WEBP ? ".webp" : ".png",
        .package = package,
        .country = country ? country : "",
    };

    get(serviceUrl("moreGames.address", "/moregame/main.json"), MOST_MAIN_CATALOGUE_BYTES,
        [this](const std::string& mainCatalogue) {
            if (const std::optional<std::string> address = readMainCatalogue(mainCatalogue, device.package))
                get(*address, MOST_CATEGORY_CATALOGUE_BYTES,
                    [this](const std::string& categoryCatalogue) { setMoreJson(categoryCatalogue); });
        });
}

void MoreManager::addInstalledPackage(std::string package) { installed.push_back(std::move(package)); }

bool MoreManager::isMoreViewOk() {
    if (!std::exchange(first, false)) return ready;
    if (denyFirst || !ready) return false;
    seedRandomWithTime();
    return std::rand() % 100 < rate;
}

void MoreManager::getIconlist(std::array<_IconInfo, ICONS_SHOWN>& shown, _MoreEtcImgInfo& extra) const {
    if (!ready) return;
    extra = extraPictures();

    seedRandomWithTime();
    std::vector<_IconInfo> remaining = icons;
    for (_IconInfo& icon : shown) {
        const auto drawn = remaining.begin() + std::rand() % std::ssize(remaining);
        icon = std::move(*drawn);
        remaining.erase(drawn);
    }
}

void MoreManager::get(const std::string& address, size_t sizeLimit, ReplyHandler onArrival, Document document) {
    engine::sendHttpRequest(
        {.url = address, .sizeLimit = sizeLimit, .redirects = engine::Redirects::ANY_HOST},
        [token = std::weak_ptr{requestToken}, address, sizeLimit, document,
         onArrival = std::move(onArrival)](const engine::HttpResponse& reply) {
            if (token.expired()) return;
            if (reply.tooLarge)
                return engine::logInfo("more games", "refused " + engine::quoted(address) + ": longer than " +
                                                         std::to_string(sizeLimit) + " bytes");
            if (reply.status == HTTP_OK) return onArrival(reply.body);
            // A catalogue that does not arrive leaves the screen away as one that names nothing would; a picture is
            // named.
            if (document == Document::PICTURE)
                engine::logInfo("more games", "cannot fetch the picture " + engine::quoted(address) + ": " +
                                                  (reply.status ? "the answer was " + std::to_string(reply.status)
                                                                : "no whole answer arrived"));
        });
}

void MoreManager::inBackground(std::function<bool()> work, std::function<void(bool)> then) {
    if (!pictureChecks) pictureChecks = std::make_unique<engine::Worker>();
    // The token is only ever read on this thread; its count, which `expired` reads, may be read from any.
    pictureChecks->post(
        [token = std::weak_ptr{requestToken}, work = std::move(work), then = std::move(then)]() mutable {
            // The checks still waiting are dropped once the program is to end, as they are when the manager goes.
            if (token.expired() || engine::isEndAsked()) return;
            engine::runOnMainThread([token, outcome = work(), then = std::move(then)] {
                if (!token.expired()) then(outcome);
            });
        });
}

void MoreManager::setMoreJson(const std::string& json) {
    const std::optional<CategoryCatalogue> catalogue = readCategoryCatalogue(json, device);
    if (!catalogue || !isOwnPictureFolder()) return;

    rate = catalogue->rate;
    for (size_t slot = 0; slot < catalogue->extraAddresses.size(); ++slot)
        g_etcInfo[slot].picture = catalogue->extraAddresses[slot];
    for (const CategoryCatalogue::App& app : catalogue->apps) icons.push_back({0, app.iconAddress, app.id});

    removeUnnamedPictures();
    fetchMissing();
    package_install_check();
}

std::set<std::pair<std::string, MoreManager::PictureUse>> MoreManager::wantedPictures() const {
    std::set<std::pair<std::string, PictureUse>> wanted;
    for (size_t slot = 0; slot < g_etcInfo.size(); ++slot)
        wanted.emplace(g_etcInfo[slot].picture, slot == 0 ? PictureUse::BACKGROUND : PictureUse::ITEM);
    for (const _IconInfo& icon : icons) wanted.emplace(icon.picture, PictureUse::ITEM);
    return wanted;
}

void MoreManager::fetchMissing() {
    // Not a structured binding, which clang cannot capture.
    for (const std::pair<std::string, PictureUse>& picture : wantedPictures()) {
        const std::string& address = picture.first;
        const PictureUse use = picture.second;
        const std::optional<std::string> path = keptPath(address, use);
        if (!path) continue;
        inBackground(
            [path = *path, use] {
                if (isUsablePictureFile(path, use)) return true;
                // Left by a kill, or changed since: it would be reused at every later launch.
                clearWayForPicture(path);
                return false;
            },
            [this, address, use, path = *path](bool kept) {
                kept ? markKept(address, use, path) : fetch(address, use, path);
            });
    }
}

void MoreManager::fetch(const std::string& address, PictureUse use, const std::string& path) {
    get(
        address, MOST_PICTURE_BYTES,
        [this, address, use, path](const std::string& body) {
            inBackground([body, use, address, path] { return keepDownloaded(body, use, address, path); },
                         [this, address, use, path](bool kept) {
                             if (kept) markKept(address, use, path);
                         });
        },
        Document::PICTURE);
}

void MoreManager::markKept(const std::string& address, PictureUse use, const std::string& path) {
    const std::span extras{g_etcInfo};
    if (use == PictureUse::BACKGROUND) {
        markOnDisk(extras.first(1), address, path);
    } else {
        markOnDisk(extras.subspan(1), address, path);
        markOnDisk(icons, address, path);
    }
    package_install_check();
}

std::optional<engine::Bitmap> MoreManager::usablePicture(std::span<const uint8_t> bytes, PictureUse use,
                                                         std::string& fault) {
    // The size comes first, so that a background that could not be used is not decoded.
    const std::optional<engine::PictureSize> size = engine::pictureSize(bytes);
    if (!size) {
        fault = "neither PNG nor WebP";
        return std::nullopt;
    }
    const auto fits = [use](int width, int height) {
        if (width < 1 || height < 1) return false;
        if (use == PictureUse::ITEM) return true;
        const float scale = itemScale(static_cast<float>(width), static_cast<float>(height));
        return scale >= LEAST_ITEM_SCALE && scale <= MOST_ITEM_SCALE &&
               static_cast<float>(width) * scale >= LEAST_BACKGROUND_SHARE * SCREEN_WIDTH &&
               static_cast<float>(height) * scale >= LEAST_BACKGROUND_SHARE * SCREEN_HEIGHT;
    };
    if (!fits(size->width, size->height)) {
        fault = "a size that the screen cannot lay out";
        return std::nullopt;
    }
    std::optional<engine::Bitmap> picture = engine::decodePicture(bytes, &fault);
    if (!picture) return std::nullopt;

    const int longest = std::max(picture->width, picture->height);
    if (use == PictureUse::BACKGROUND || longest <= LONGEST_ITEM_SIDE) return picture;
    const auto scaled = [longest](int side) {
        return std::max(1, static_cast<int>((static_cast<int64_t>(side) * LONGEST_ITEM_SIDE + longest / 2) / longest));
    };
    return engine::shrunk(*picture, scaled(picture->width), scaled(picture->height));
}

bool MoreManager::isUsablePictureFile(const std::string& path, PictureUse use) {
    const std::optional<engine::Bytes> bytes = engine::readRegularFile(path, MOST_KEPT_BYTES);
    if (!bytes) return false;
    // What the game keeps has been scaled down already.
    const std::optional<engine::PictureSize> size = engine::pictureSize(*bytes);
    if (use == PictureUse::ITEM && size && std::max(size->width, size->height) > LONGEST_ITEM_SIDE) return false;
    std::string fault;
    return usablePicture(*bytes, use, fault).has_value();
}

bool MoreManager::keepDownloaded(const std::string& body, PictureUse use, const std::string& address,
                                 const std::string& path) {
    // The reply was bounded by MOST_PICTURE_BYTES as it arrived.
    std::string fault;
    const std::optional<engine::Bitmap> picture = usablePicture(engine::asBytes(body), use, fault);
    if (!picture) {
        engine::logInfo("more games", "refused the picture " + engine::quoted(address) + ": " + fault);
        return false;
    }
    // Whatever is on disk is reused at every later launch, so half a picture must never get there.
    const std::optional<engine::Bytes> file = engine::encodePng(*picture);
    return file && isOwnPictureFolder() && engine::writeFileAtomically(path, *file);
}

std::optional<std::string> MoreManager::keptPath(const std::string& address, PictureUse use) {
    if (!pictureFileName(address)) return std::nullopt;
    engine::StableHash hash;
    hash.add(address);
    char name[40];
    std::snprintf(name, sizeof name, "%s-%016llx.png", use == PictureUse::BACKGROUND ? "background" : "item",
                  static_cast<unsigned long long>(hash.value()));
    return pictureFolder() + name;
}

void MoreManager::removeUnnamedPictures() const {
    std::set<std::string> named;
    for (const auto& [address, use] : wantedPictures())
        if (const std::optional<std::string> path = keptPath(address, use)) named.insert(*path);

    std::error_code error;
    for (std::filesystem::directory_iterator file{pictureFolder(), error}, end; !error && file != end;
         file.increment(error))
        if (!named.contains(pictureFolder() + file->path().filename().string()))
            std::filesystem::remove(file->path(), error);
}

void MoreManager::package_install_check() {
    if (ready || icons.size() < ICONS_SHOWN || !allMarked(g_etcInfo) || !allMarked(icons)) return;
    if (!allStillOnDisk(g_etcInfo) || !allStillOnDisk(icons)) return;

    for (_IconInfo& icon : icons)
        icon.flag =
            std::ranges::any_of(installed, [&](const std::string& id) { return equalsIgnoringCase(id, icon.id); });
    ready = true;
}
