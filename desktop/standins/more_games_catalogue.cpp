#include "desktop/standins/more_games_catalogue.h"

#include <json/value.h>
#include <json/writer.h>

#include <filesystem>
#include <string_view>

#include "platform/engine/base/file_utils.h"
#include "platform/engine/base/log.h"
#include "platform/engine/system/config.h"
#include "platform/engine/system/json.h"

namespace desktop {
namespace {

namespace config = engine::config;

constexpr char TAG[] = "more-games stand-in";
constexpr char CATEGORY_FILE[] = "category.json";
constexpr char PICTURES_PATH[] = "/img/";
// The category catalogue names the pictures by this, the site's address.
constexpr std::string_view ADDRESS_MARK = "{site}";
// The game reads no picture larger than a megabyte, nor a category catalogue larger than four.
constexpr size_t LARGEST_FILE = 4 << 20;
// Far more than the game reads of a catalogue: six pictures of the screen's own and 36 apps.
constexpr size_t MOST_PICTURES = 64;
// The game asks for a picture by its address and the extension of the kind that it reads.
constexpr std::array PICTURE_EXTENSIONS{".png", ".webp"};

std::string replacedAll(std::string text, std::string_view mark, const std::string& by) {
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + by.size()))
        text.replace(at, mark.size(), by);
    return text;
}

// Every text in the catalogue that is an address of this site's pictures, by the name after its folder.
void addPictureNames(const Json::Value& value, std::set<std::string>& names) {
    const std::string prefix = std::string{ADDRESS_MARK} + PICTURES_PATH;
    if (value.isString() && value.asString().starts_with(prefix)) {
        const std::string name = value.asString().substr(prefix.size());
        // A name that leads into another folder is none of the site's.
        if (name.empty() || name.find('/') != std::string::npos || name.starts_with('.')) return;
        for (const char* extension : PICTURE_EXTENSIONS)
            if (names.size() < MOST_PICTURES * PICTURE_EXTENSIONS.size()) names.insert(name + extension);
    }
    if (value.isArray() || value.isObject())
        for (const Json::Value& element : value) addPictureNames(element, names);
}

}  // namespace

MoreGamesCatalogue::MoreGamesCatalogue() {
    const std::string folder = config::text("standIns.moreGames.catalogue");
    if (folder.empty() || !config::text("moreGames.address").empty()) return;

    LocalSite& server = site.emplace("more-games.stand-in");
    const std::string address = server.address();
    if (address.empty() || !load(folder, address)) return;
    server.onGet("/moregame/main.json", [this](const std::string&, const std::string&) {
        return LocalSite::Answer{200, mainCatalogue};
    });
    server.onGet(std::string{"/"} + CATEGORY_FILE, [this](const std::string&, const std::string&) {
        return LocalSite::Answer{200, categoryCatalogue};
    });
    server.onGet(PICTURES_PATH, [this](const std::string& path, const std::string&) { return picture(path); });
    server.start();
    config::setText("moreGames.address", address);
}

bool MoreGamesCatalogue::load(const std::string& folder, const std::string& address) {
    // The main catalogue assigns the game to the one category that the folder holds.
    Json::Value main;
    main["APPS"][config::text("app.packageId")] = "standIn";
    main["CATEGORYS"]["standIn"] = address + "/" + CATEGORY_FILE;
    mainCatalogue = Json::writeString(Json::StreamWriterBuilder{}, main);

    // The asset search finds regular files only.
    const std::filesystem::path found = engine::fullPath(folder + "/" + CATEGORY_FILE);
    const std::optional<engine::Bytes> read =
        found.empty() ? std::nullopt : engine::readRegularFile(found.string(), LARGEST_FILE);
    if (!read) {
        engine::logError(TAG, "there is no " + folder + "/" + CATEGORY_FILE + " of at most 4 MiB");
        return false;
    }
    const std::string text{read->begin(), read->end()};
    std::string problem;
    if (const std::optional<Json::Value> catalogue = engine::parseJsonObject(text, problem))
        addPictureNames(*catalogue, pictures);
    categoryCatalogue = replacedAll(text, ADDRESS_MARK, address);
    pictureFolder = found.parent_path();
    return true;
}

LocalSite::Answer MoreGamesCatalogue::picture(const std::string& path) const {
    const std::string name = path.substr(std::string_view{PICTURES_PATH}.size());
    if (!pictures.contains(name)) return {};
    // Only a regular file: a link is not followed, and a pipe would never end.
    const std::optional<engine::Bytes> read = engine::readRegularFile(pictureFolder + "/" + name, LARGEST_FILE);
    if (!read) return {};
    return {200, std::string{read->begin(), read->end()}};
}

}  // namespace desktop
