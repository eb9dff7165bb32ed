// Any bytes, read as each kind of record: they are refused or they give a record that survives being stored again.

#include <cstdlib>

#include "services/data/record_format.h"
#include "services/data/repositories.h"

namespace {

template <class Record>
std::optional<Record> readAndStoreAgain(std::span<const uint8_t> bytes) {
    const std::optional<Record> record = unpackRecord<Record>(bytes);
    if (record && unpackRecord<Record>(packRecord(*record)) != record) std::abort();
    return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span bytes{data, size};
    Clock::instance().start();
    readAndStoreAgain<Player>(bytes);
    readAndStoreAgain<GameSetting>(bytes);
    readAndStoreAgain<KoreaTerms>(bytes);
    readAndStoreAgain<Gdpr>(bytes);
    if (const auto timer = readAndStoreAgain<BonusTimer>(bytes)) timer->restOfWaitingSeconds();
    return 0;
}
