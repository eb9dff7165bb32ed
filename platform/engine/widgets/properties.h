// Reads the values of one object in a scene file. For the loader's own sources only.
//
// A value that is absent gives the fallback. One of the wrong kind does too, and is reported with the file's path.
#pragma once

#include <json/value.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/render/geometry.h"

namespace engine {

class Properties {
public:
    Properties(Json::Value values, std::string filePath);

    // A file that cannot be read is reported and has no properties.
    static Properties fromFile(const std::string& path);

    bool has(const std::string& key) const { return json.isMember(key); }
    bool isList(const std::string& key) const { return json[key].isArray(); }
    std::string text(const std::string& key) const;
    bool flag(const std::string& key, bool fallback) const;
    float number(const std::string& key, float fallback) const;
    // A list of exactly `count` numbers, or else an empty one.
    std::vector<float> numbers(const std::string& key, size_t count) const;
    Point point(const std::string& key, Point fallback) const;
    std::vector<Point> points(const std::string& key) const;
    Size size(const std::string& key, Size fallback) const;
    Color color(const std::string& key, Color fallback) const;
    Properties object(const std::string& key) const;
    // The keys of this object.
    std::vector<std::string> keys() const { return json.getMemberNames(); }
    std::vector<Properties> objects(const std::string& key) const;

    // What the table gives for the text; the first row serves when there is none.
    template <class T, size_t count>
    T choice(const std::string& key, const std::array<std::pair<std::string_view, T>, count>& table) const {
        for (const auto& row : table)
            if (row.first == text(key)) return row.second;
        if (has(key)) reportBad(key);
        return table[0].second;
    }

    // These properties, and those of `defaults` that they lack.
    Properties over(const Properties& defaults) const;

    void reportBad(const std::string& key) const;

private:
    bool isGiven(const std::string& key, bool isOfRightKind) const;

    Json::Value json;
    std::string path;
};

}  // namespace engine
