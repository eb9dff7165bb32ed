// A loopback server that holds the more-games catalogues and their pictures. It points the settings at itself, so make
// it after the test's data folder.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/base/file_utils.h"
#include "platform/engine/render/bitmap.h"
#include "platform/engine/system/config.h"
#include "tests/support/loopback_server.h"

class MoreGamesSite {
public:
    // Lists twelve apps for `package`.
    MoreGamesSite(const std::string& package, std::function<std::string(const std::string& name)> pictureContent)
        : package(package), contentOf(std::move(pictureContent)) {
        engine::config::setText("moreGames.address", server.url());
        publishMain();
        publish(numbered(12));
    }

    // Nothing is cheaper to write and dearer to parse than an empty object, at three bytes with its comma.
    static std::string emptyObjects(size_t count) {
        std::string objects;
        objects.reserve(3 * count);
        while (count--) objects += ",{}";
        return objects;
    }

    // With that many empty objects in a list after the categories.
    void publishMain(size_t emptyObjectsAfter = 0) {
        server.serve("/moregame/main.json", R"({"APPS": {")" + package + R"(": "a"}, "CATEGORYS": {"a": ")" +
                                                server.url("/a.json") + R"("}, "MORE": [{})" +
                                                emptyObjects(emptyObjectsAfter) + "]}");
    }

    static std::string png(const engine::Bitmap& picture) {
        const std::filesystem::path file =
            std::filesystem::temp_directory_path() / ("picture-" + std::to_string(getpid()) + ".png");
        engine::savePng(picture, file);
        std::string bytes = engine::readTextFile(file.string()).value();
        std::filesystem::remove(file);
        return bytes;
    }

    // Of one colour.
    static std::string png(int width, int height, engine::Color colour) {
        return png({width, height, std::vector(static_cast<size_t>(width) * height, engine::toPixel(colour))});
    }

    static std::vector<std::string> numbered(int count) {
        std::vector<std::string> names;
        while (count--) names.push_back("app" + std::to_string(count));
        return names;
    }

    // An app's icon goes by its id. The other pictures are "BG", "GOTIT", "ICONBACK", "MORE", "START" and "X".
    // The entries of the apps are followed by `emptyEntries` empty ones.
    void publish(const std::vector<std::string>& apps, int rate = 100, size_t emptyEntries = 0) {
        std::string json = R"({"RATE": )" + std::to_string(rate);
        for (const char* key : {"BG_IMG_URL_COL", "BG_IMG_URL_ROW"}) json += ", " + picture(key, "BG");
        for (const std::string name : {"GOTIT", "ICONBACK", "MORE", "START", "X"})
            json += ", " + picture(name + "_IMG_URL", name);
        json += R"(, "PACKAGE": [{})";
        for (const std::string& app : apps)
            json += R"(, {"AOS_PACKAGE": ")" + app + "\", " + picture("IMG_URL", app) + "}";
        server.serve("/a.json", json + emptyObjects(emptyEntries) + "]}");
    }

    LoopbackServer server;

private:
    // Serves the picture, and returns the catalogue's member for it.
    std::string picture(const std::string& key, const std::string& name) {
        server.serve("/img/" + name + ".png", contentOf(name));
        return '"' + key + R"(": ")" + server.url("/img/" + name) + '"';
    }

    std::string package;
    std::function<std::string(const std::string&)> contentOf;
};
