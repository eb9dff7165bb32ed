// The stored form of a record: one msgpack map from the names in the record's `fields` to their values. The settings
// store and the cloud hold the same bytes. Any thread.
//
// Both functions exist for Player, GameSetting, BonusTimer, KoreaTerms and Gdpr.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

template <class Record>
std::vector<uint8_t> packRecord(Record record);

// Unknown keys are ignored and missing ones keep their defaults, so that older and newer builds can read each other's
// records. Malformed bytes, or a known key with a value of the wrong type, give nothing at all.
template <class Record>
std::optional<Record> unpackRecord(std::span<const uint8_t> bytes);
