#include "services/platform/more_manager.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <utility>

#include "platform/engine/base/file_utils.h"
#include "platform/engine/render/bitmap.h"
#include "platform/engine/system/device.h"
#include "platform/engine/system/http_client.h"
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

_MoreEtcImgInfo extraPictures() {
    const auto& [background, gotIt, iconFrame, more, start, close] = g_etcInfo;
    _MoreEtcImgInfo extra{
        background.picture, gotIt.picture, iconFrame.picture, more.picture, start.picture, close.picture, {}, {},
    };
    const engine::Language language = engine::currentLanguage();
    if (language != engine::Language::Japanese && language != engine::Language::Korean) return extra;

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

void MoreManager::get(const std::string& address, size_t sizeLimit, ReplyHandler onArrival) {
    engine::sendHttpRequest(
        {.url = address, .sizeLimit = sizeLimit},
        [token = std::weak_ptr{requestToken}, onArrival = std::move(onArrival)](const engine::HttpResponse& reply) {
            if (!token.expired() && reply.status == HTTP_OK) onArrival(reply.body);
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
    const std::span extras{g_etcInfo};
    fetchMissing(extras.first(1), PictureUse::BACKGROUND);
    fetchMissing(extras.subspan(1), PictureUse::ITEM);
    fetchMissing(icons, PictureUse::ITEM);
    package_install_check();
}

// The span stays valid for as long as the request is current, which is as long as its replies are heeded.
void MoreManager::fetchMissing(std::span<_IconInfo> pictures, PictureUse use) {
    for (_IconInfo& entry : pictures) {
        const std::optional<std::string> name = pictureFileName(entry.picture);
        if (!name) continue;

        const std::string path = pictureFolder() + *name;
        if (isUsablePictureFile(path, use)) {
            entry.picture = path;
            entry.flag = 1;
            continue;
        }
        // Left by an earlier version, or by a kill: it would be reused at every later launch.
        engine::removeFile(path);
        get(entry.picture, MOST_PICTURE_BYTES,
            [this, pictures, use, address = entry.picture, path](const std::string& body) {
                // Whatever is on disk is reused at every later launch, so half a picture must never get there.
                if (!isUsablePicture(engine::asBytes(body), use) || !isOwnPictureFolder() ||
                    !engine::writeFileAtomically(path, engine::asBytes(body)))
                    return;
                markOnDisk(pictures, address, path);
                package_install_check();
            });
    }
}

bool MoreManager::isUsablePicture(std::span<const uint8_t> bytes, PictureUse use) {
    // The size comes first, so that a small file that unpacks to gigabytes is never decoded.
    const std::optional<engine::PictureSize> size = engine::pictureSize(bytes);
    if (bytes.size() > MOST_PICTURE_BYTES || !size || size->width < 1 || size->height < 1) return false;
    const float scale = itemScale(static_cast<float>(size->width), static_cast<float>(size->height));
    const bool fits = use == PictureUse::BACKGROUND
                          ? scale >= LEAST_ITEM_SCALE && scale <= MOST_ITEM_SCALE &&
                                static_cast<float>(size->width) * scale >= LEAST_BACKGROUND_SHARE * SCREEN_WIDTH &&
                                static_cast<float>(size->height) * scale >= LEAST_BACKGROUND_SHARE * SCREEN_HEIGHT
                          : std::max(size->width, size->height) <= LONGEST_ITEM_SIDE;
    return fits && engine::decodePicture(bytes).has_value();
}

bool MoreManager::isUsablePictureFile(const std::string& path, PictureUse use) {
    const std::optional<engine::Bytes> bytes = engine::readRegularFile(path, MOST_PICTURE_BYTES);
    return bytes && isUsablePicture(*bytes, use);
}

void MoreManager::removeUnnamedPictures() const {
    std::set<std::string> named;
    for (const std::span<const _IconInfo> pictures : {std::span<const _IconInfo>{g_etcInfo}, std::span{icons}})
        for (const _IconInfo& entry : pictures)
            if (const std::optional<std::string> name = pictureFileName(entry.picture)) named.insert(*name);

    std::error_code error;
    for (std::filesystem::directory_iterator file{pictureFolder(), error}, end; !error && file != end;
         file.increment(error))
        if (!named.contains(file->path().filename().string())) std::filesystem::remove(file->path(), error);
}

void MoreManager::package_install_check() {
    if (ready || icons.size() < ICONS_SHOWN || !allMarked(g_etcInfo) || !allMarked(icons)) return;
    if (!allStillOnDisk(g_etcInfo) || !allStillOnDisk(icons)) return;

    for (_IconInfo& icon : icons)
        icon.flag =
            std::ranges::any_of(installed, [&](const std::string& id) { return equalsIgnoringCase(id, icon.id); });
    ready = true;
}
