#include "services/platform/more_manager.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/engine/base/file_utils.h"
#include "platform/engine/system/device.h"
#include "platform/engine/system/http_client.h"
#include "platform/engine/system/time_source.h"
#include "services/platform/letter_case.h"
#include "services/platform/service_url.h"

namespace {

constexpr int HTTP_OK = 200;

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

    get(serviceUrl("moreGames.address", "/moregame/main.json"), [this](const std::string& mainCatalogue) {
        if (const std::optional<std::string> address = readMainCatalogue(mainCatalogue, device.package))
            get(*address, [this](const std::string& categoryCatalogue) { setMoreJson(categoryCatalogue); });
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

void MoreManager::get(const std::string& address, ReplyHandler onArrival) {
    engine::sendHttpRequest({.url = address}, [token = std::weak_ptr{requestToken},
                                               onArrival = std::move(onArrival)](const engine::HttpResponse& reply) {
        if (!token.expired() && reply.status == HTTP_OK) onArrival(reply.body);
    });
}

void MoreManager::setMoreJson(const std::string& json) {
    const std::optional<CategoryCatalogue> catalogue = readCategoryCatalogue(json, device);
    if (!catalogue) return;

    rate = catalogue->rate;
    for (size_t slot = 0; slot < catalogue->extraAddresses.size(); ++slot)
        g_etcInfo[slot].picture = catalogue->extraAddresses[slot];
    for (const CategoryCatalogue::App& app : catalogue->apps) icons.push_back({0, app.iconAddress, app.id});

    fetchMissing(g_etcInfo);
    fetchMissing(icons);
    package_install_check();
}

// The span stays valid for as long as the request is current, which is as long as its replies are heeded.
void MoreManager::fetchMissing(std::span<_IconInfo> pictures) {
    for (_IconInfo& entry : pictures) {
        const std::optional<std::string> name = pictureFileName(entry.picture);
        if (!name) continue;

        const std::string path = engine::writableDirectory() + *name;
        if (engine::fileExists(path)) {
            entry.picture = path;
            entry.flag = 1;
            continue;
        }
        get(entry.picture, [this, pictures, address = entry.picture, path](const std::string& body) {
            // Whatever is on disk is reused at every later launch, so half a picture must never get there.
            if (!engine::writeFileAtomically(path, engine::asBytes(body))) return;
            markOnDisk(pictures, address, path);
            package_install_check();
        });
    }
}

void MoreManager::package_install_check() {
    if (ready || icons.size() < ICONS_SHOWN || !allMarked(g_etcInfo) || !allMarked(icons)) return;
    if (!allStillOnDisk(g_etcInfo) || !allStillOnDisk(icons)) return;

    for (_IconInfo& icon : icons)
        icon.flag =
            std::ranges::any_of(installed, [&](const std::string& id) { return equalsIgnoringCase(id, icon.id); });
    ready = true;
}
