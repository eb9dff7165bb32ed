// The stored form of a record: one msgpack map from the names in the record's `fields` to their values. The settings
// store and the cloud hold the same bytes. Any thread.
//
// Both functions exist for Player, GameSetting, BonusTimer, KoreaTerms, Gdpr and UnbackedGrants.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

template <class Record>
std::vector<uint8_t> packRecord(Record record);

// Gives nothing at all unless the bytes are exactly what `packRecord` makes of some record: each key once, in its
// order, no other key, every value in its shortest form and nothing after the map. A record may also be read from the
// layout of earlier builds, and a record whose fields contradict each other is not read at all.
template <class Record>
std::optional<Record> unpackRecord(std::span<const uint8_t> bytes);
