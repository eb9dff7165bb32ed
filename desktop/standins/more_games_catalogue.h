// The desktop's stand-in for the service behind the more-games screen: a small HTTP server at
// http://more-games.stand-in, on a local socket that only the game reaches, that serves the catalogues and pictures
// shipped under the assets. Its address is the same at every launch, so the pictures keep their names. It stands in
// only while moreGames.address is empty, and then points that setting at itself, so that a real build keeps its own
// address.
//
// It serves only the pictures that its category catalogue names, and reads each from disk when it is asked for, within
// the bound of the largest picture that the game reads, so a folder of any size costs no memory.
//
// The host makes one on the main thread once the settings are read, before the game starts, and keeps it until the
// game has ended.
#pragma once

#include <optional>
#include <set>
#include <string>

#include "desktop/standins/local_site.h"

namespace desktop {

class MoreGamesCatalogue {
public:
    MoreGamesCatalogue();

private:
    // Reads the category catalogue from the asset folder, for the server's address, and notes what it names.
    bool load(const std::string& folder, const std::string& address);
    LocalSite::Answer picture(const std::string& path) const;

    std::string mainCatalogue;
    std::string categoryCatalogue;
    std::string pictureFolder;
    // The file names that may be served from it.
    std::set<std::string> pictures;
    std::optional<LocalSite> site;
};

}  // namespace desktop
