/*
 * Loads the whole file, parses it with pugixml and copies the entries into a map, so the result
 * does not depend on the parsed document.
 */
#include <pugixml.hpp>

#include "platform/engine/base/file_utils.h"
#include "platform/engine/base/log.h"

namespace engine {

std::unordered_map<std::string, std::string> readXmlDictionary(std::string_view name) {
    const std::optional<Bytes> content = readFile(name);
    if (!content) return {};

    // An entry of nothing but a space is how a text gets an empty line.
    constexpr unsigned OPTIONS = pugi::parse_default | pugi::parse_ws_pcdata_single;
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(content->data(), content->size(), OPTIONS);
    const pugi::xml_node root = document.child("dictionary");
    // Well-formed XML with another root element fails here too, as "no dictionary".
    if (!parsed || !root) {
        logError("files", std::string{name} + " is damaged: " + (parsed ? "no dictionary" : parsed.description()));
        return {};
    }

    std::unordered_map<std::string, std::string> dictionary;
    // emplace keeps the first of two entries with the same key; an entry without a key goes under
    // the empty string.
    for (const pugi::xml_node entry : root.children("entry"))
        dictionary.emplace(entry.attribute("key").value(), entry.text().get());
    return dictionary;
}

}  // namespace engine
