/*
 * Finds a text by key in a JSON object that is loaded once, in the constructor. If the load yields
 * nothing the table is empty, and each lookup logs its key and gives it back.
 */
#include "desktop/standins/text_table.h"

#include "platform/engine/base/log.h"
#include "platform/engine/system/device.h"
#include "platform/engine/system/json.h"

namespace desktop {
namespace {

const char* columnOf(engine::Language language) {
    switch (language) {
        case engine::Language::Korean: return "ko";
        case engine::Language::Japanese: return "ja";
        default: return "en";
    }
}

}  // namespace

TextTable::TextTable() : entries(engine::readJsonObject("standins/texts.json").value_or(Json::objectValue)) {}

std::string TextTable::text(const std::string& key) const {
    // On a const value, operator[] yields null for a missing key and inserts nothing, so lookups
    // leave the table unchanged.
    if (const Json::Value& entry = entries[key]; entry.isObject())
        for (const char* column : {columnOf(engine::currentLanguage()), "en"})
            if (entry[column].isString()) return entry[column].asString();
    engine::logError("texts", "there is no text for " + key);
    return key;
}

}  // namespace desktop
