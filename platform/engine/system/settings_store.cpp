#include "platform/engine/system/settings_store.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/engine/base/log.h"
#include "platform/engine/base/stable_hash.h"
#include "platform/engine/base/unreserved.h"
#include "platform/engine/system/settings_image.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

using Values = SettingsStore::Values;

constexpr std::string_view TAG = "store";
// A read may fail once for reasons that soon pass (a full table of descriptors, a read error), so the file is read this
// often before it counts as out of reach.
constexpr int READ_ATTEMPTS = 3;
constexpr std::chrono::milliseconds READ_RETRY_PAUSE{20};
// Of the copies of damaged files beside the store, the first stays, and so do this many of the latest.
constexpr size_t LATEST_COPIES_KEPT = 3;

struct SharedStore {
    std::mutex mutex;
    std::unique_ptr<SettingsStore> store;
};

// Set once a store closes with values that it could not store.
std::atomic<bool> lostValues = false;

SharedStore& sharedStore() {
    static SharedStore instance;
    return instance;
}

struct SharedReconciler {
    std::mutex mutex;
    SettingsStore::Reconciler reconciler;
};

SharedReconciler& sharedReconciler() {
    static SharedReconciler instance;
    return instance;
}

// Taken by every store of the process, so that no copy read from one store passes for a copy read from another.
std::atomic<uint64_t> lastGeneration{0};

std::string messageOf(int error) { return std::system_category().message(error); }

// A rollback journal begins with its magic, and its header, which holds a random nonce, tells one journal from
// another. One that names a super-journal ends with the name's length, its checksum and the magic; SQLite deletes the
// files that a super-journal names once it has played the journal back.
constexpr std::array<uint8_t, 8> JOURNAL_MAGIC{0xD9, 0xD5, 0x05, 0xF9, 0x20, 0xA1, 0x63, 0xD7};
constexpr size_t JOURNAL_HEADER_SIZE = 28;
constexpr size_t SUPER_JOURNAL_TRAILER = 16;

bool namesSuperJournal(std::span<const uint8_t> journal) {
    if (journal.size() < JOURNAL_HEADER_SIZE + SUPER_JOURNAL_TRAILER) return false;
    const std::span<const uint8_t> end = journal.last(SUPER_JOURNAL_TRAILER);
    const uint32_t length = uint32_t{end[0]} << 24 | uint32_t{end[1]} << 16 | uint32_t{end[2]} << 8 | end[3];
    return length > 0 && std::ranges::equal(end.last(JOURNAL_MAGIC.size()), JOURNAL_MAGIC);
}

// Never 0, which is the mark of a file that no journal was played back into.
uint32_t markOf(std::span<const uint8_t> journal) {
    StableHash hash;
    hash.add(journal.first(JOURNAL_HEADER_SIZE));
    return static_cast<uint32_t>(hash.value()) | 1;
}

// What an earlier build may have left beside the file: the rollback journal of a write that a kill cut short.
struct LeftJournal {
    enum Kind {
        // Or nothing that SQLite would play back, or nothing of ours: it is never opened.
        None,
        ToPlay,
        // It has been played back into the file already.
        Played,
        NamesOthers,
        Unread,
    } kind = None;
    Bytes bytes;
    // Why it could not be read.
    int error = 0;
};

LeftJournal journalAt(const std::string& journal, uint32_t playedAlready) {
    // Another name of it may be anywhere, and whatever else is there is not an earlier build's.
    if (entryAt(journal) != Entry::RegularFile || namesOfFileAt(journal) != 1) return {};
    LeftJournal left;
    if (const int error = readWholeFileAt(journal, LARGEST_SETTINGS_FILE, left.bytes)) {
        if (error == ENOENT || error == ELOOP || error == ENODEV || error == EFBIG) return {};
        return {LeftJournal::Unread, {}, error};
    }
    if (left.bytes.size() < JOURNAL_HEADER_SIZE || !std::ranges::equal(std::span{left.bytes}.first(8), JOURNAL_MAGIC))
        return {};
    left.kind = markOf(left.bytes) == playedAlready ? LeftJournal::Played
                : namesSuperJournal(left.bytes)     ? LeftJournal::NamesOthers
                                                    : LeftJournal::ToPlay;
    return left;
}

// Copies of what could not be read as a store, beside it: NAME.damaged, then NAME.damaged-2 and so on.
std::string copyOfFile(const std::string& path, size_t number) {
    return number == 1 ? path + ".damaged" : path + ".damaged-" + std::to_string(number);
}

// The numbers of the copies after the first, lowest first.
std::vector<size_t> laterCopies(const std::string& path) {
    const fs::path name{path};
    const std::string prefix = name.filename().string() + ".damaged-";
    std::vector<size_t> numbers;
    std::error_code error;
    const fs::path folder = name.has_parent_path() ? name.parent_path() : ".";
    for (fs::directory_iterator entry{folder, error}, end; !error && entry != end; entry.increment(error)) {
        const std::string file = entry->path().filename();
        const std::string_view digits = std::string_view{file}.substr(std::min(prefix.size(), file.size()));
        if (file.starts_with(prefix) && !digits.empty() && digits.size() < 10 &&
            std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; }))
            numbers.push_back(std::stoul(std::string{digits}));
    }
    std::ranges::sort(numbers);
    return numbers;
}

// Keeps what cannot be read as a store beside it, by `keep`, which makes it at a name that nothing holds yet and
// returns 0, EEXIST or another error. Nothing already at a name is replaced. The first copy stays, and of the later
// ones only the latest few, so that a file damaged at every launch cannot fill the disk. Returns 0 or the error, and
// the copy's name.
int keepAsideAs(const std::string& path, const std::function<int(const std::string&)>& keep, std::string& aside) {
    std::vector<size_t> later;
    for (size_t number = 1;; ++number) {
        aside = copyOfFile(path, number);
        const int error = keep(aside);
        if (error && error != EEXIST) return error;
        if (!error) break;
        if (number == 1 && !(later = laterCopies(path)).empty()) number = later.back();
    }
    // Whatever else has a copy's name, a link or a folder, is not ours to remove.
    if (later.size() >= LATEST_COPIES_KEPT)
        for (const size_t number : std::span{later}.first(later.size() + 1 - LATEST_COPIES_KEPT))
            if (entryAt(copyOfFile(path, number)) == Entry::RegularFile) removeFile(copyOfFile(path, number));
    return 0;
}

// The name of a copy of a key's value, beside the store or within it.
std::string copyName(const std::string& key, int number) {
    // The key becomes part of a file name, where it must not lead out of the folder.
    std::string name = key;
    for (char& c : name)
        if (!isUnreserved(c)) c = '_';
    name += ".damaged";
    return number == 1 ? name : name + "-" + std::to_string(number);
}

bool same(const Bytes& held, std::span<const uint8_t> value) { return std::ranges::equal(held, value); }

}  // namespace

// What reading the file found.
struct SettingsStore::Reading {
    enum Kind { Missing, Readable, OutOfReach, Damaged } kind = Missing;
    // All that it holds, or of a damaged file all that could be read.
    Values values;
    // Why it is out of reach, or what is wrong with a damaged one, as in "is damaged (...)".
    std::string problem;
    // Of a damaged file, the bytes read, which are kept aside; none where what is at the name was not read at all.
    std::optional<Bytes> bytes;
    uint32_t changeCount = 0;
    uint32_t playedJournal = 0;
    LeftJournal::Kind journal = LeftJournal::None;

    static Reading outOfReach(std::string why) { return with(OutOfReach, std::move(why)); }
    // What is at the name is no file to read, and is moved aside as it is.
    static Reading unusable(std::string fault) { return with(Damaged, std::move(fault)); }

private:
    static Reading with(Kind kind, std::string problem) {
        Reading reading;
        reading.kind = kind;
        reading.problem = std::move(problem);
        return reading;
    }
};

SettingsStore& SettingsStore::shared() {
    std::lock_guard lock{sharedStore().mutex};
    auto& store = sharedStore().store;
    if (!store) store = std::make_unique<SettingsStore>(writableDirectory() + "settings.db");
    return *store;
}

void SettingsStore::closeShared() {
    std::lock_guard lock{sharedStore().mutex};
    sharedStore().store.reset();
}

void SettingsStore::reconcileWith(Reconciler reconciler) {
    std::lock_guard lock{sharedReconciler().mutex};
    sharedReconciler().reconciler = std::move(reconciler);
}

SettingsStore::SettingsStore(std::string file) : path(std::move(file)), generation_(++lastGeneration) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path{path}.parent_path(), ignored);
    Reading reading = readTheFile();
    if (reading.kind == Reading::OutOfReach)
        logError(TAG, "cannot read " + path + " (" + reading.problem + "), and goes on without what it holds for now");
    // The game will go on from its defaults, and those must not replace values that are only out of reach.
    blind = reading.kind == Reading::OutOfReach;
    adopt(std::move(reading));
}

SettingsStore::~SettingsStore() {
    std::lock_guard lock{mutex};
    if (!flushUnlocked() && !unflushed.empty()) lostValues = true;
}

bool SettingsStore::hasLostValues() { return lostValues; }

// What the file is, tried again a few times while it cannot be read.
SettingsStore::Reading SettingsStore::readTheFile() const {
    Reading reading;
    for (int attempt = 1; attempt <= READ_ATTEMPTS; ++attempt) {
        if (attempt > 1) std::this_thread::sleep_for(READ_RETRY_PAUSE);
        reading = readOnce();
        if (reading.kind != Reading::OutOfReach) break;
    }
    return reading;
}

SettingsStore::Reading SettingsStore::readOnce() const {
    Bytes bytes;
    const int error = readWholeFileAt(path, LARGEST_SETTINGS_FILE, bytes);
    if (error == ENOENT) return {};
    if (error == ELOOP || error == ENODEV) return Reading::unusable("is not a regular file");
    if (error == EFBIG) return Reading::unusable(readProblem(error, LARGEST_SETTINGS_FILE));
    if (error) return Reading::outOfReach(messageOf(error));

    StoredContents contents = contentsOf(bytes);
    const LeftJournal journal = journalAt(path + "-journal", contents.playedJournal);
    if (journal.kind == LeftJournal::Unread) return Reading::outOfReach("its journal: " + messageOf(journal.error));
    if (journal.kind == LeftJournal::ToPlay) {
        Bytes played;
        if (const int playError = playBack(bytes, journal.bytes, played))
            return Reading::outOfReach("its journal cannot be played back: " + messageOf(playError));
        contents = contentsOf(std::move(played));
        contents.playedJournal = markOf(journal.bytes);
    }
    if (!contents.examined) return Reading::outOfReach(contents.fault);
    Reading reading;
    reading.values = std::move(contents.values);
    reading.changeCount = contents.changeCount;
    reading.playedJournal = contents.playedJournal;
    reading.journal = journal.kind;
    reading.kind = contents.fault.empty() ? Reading::Readable : Reading::Damaged;
    if (reading.kind == Reading::Damaged) {
        reading.problem = "is damaged (" + contents.fault + ")";
        reading.bytes = std::move(bytes);
    }
    return reading;
}

// Takes what the reading found for what the file holds. While the store was blind, what was written meanwhile is
// settled with it first.
void SettingsStore::adopt(Reading reading) {
    if (reading.kind == Reading::OutOfReach) return;
    if (std::exchange(blind, false)) reconcile(reading.values);
    stored = std::move(reading.values);
    changeCount = reading.changeCount;
    playedJournal = reading.playedJournal;
    const std::string journal = path + "-journal";
    if (reading.journal == LeftJournal::ToPlay)
        logError(TAG, journal + ", which an earlier build left, was played back into a copy of " + path);
    if (reading.journal == LeftJournal::NamesOthers) {
        std::string aside;
        const int error = keepAsideAs(
            journal, [&](auto& to) { return renameWithoutReplacing(journal, to); }, aside);
        logError(TAG,
                 journal + " names other files to delete, and " +
                     (error ? "cannot be moved aside: " + messageOf(error) : "was moved to " + aside + " unplayed"));
    }
    // The first file written supersedes it, and an earlier build must not play it back into that one.
    journalToRemove = reading.journal == LeftJournal::ToPlay || reading.journal == LeftJournal::Played;
    writesEveryFlush = writesEveryFlush || reading.journal == LeftJournal::ToPlay;
    if (reading.kind != Reading::Damaged) return;
    damaged = true;
    writesEveryFlush = true;
    unreadable = Unreadable{std::move(reading.bytes), std::move(reading.problem)};
    keepUnreadableAside();
}

void SettingsStore::reconcile(const Values& found) {
    Reconciler reconciler;
    {
        std::lock_guard lock{sharedReconciler().mutex};
        reconciler = sharedReconciler().reconciler;
    }
    Values settled = reconciler ? reconciler(found, unflushed) : Values{};
    for (const auto& [key, value] : found) {
        const auto waiting = unflushed.find(key);
        if (waiting == unflushed.end() || settled.contains(key)) continue;
        if (waiting->second != value)
            logError(TAG, path + " could not be read at first, and keeps its " + key + " over what was written since");
        unflushed.erase(waiting);
    }
    for (auto& [key, value] : settled) unflushed[key] = std::move(value);
    // Whatever was read while the file was out of reach stood in for what it holds.
    generation_ = ++lastGeneration;
}

// Returns whether nothing waits to be kept aside any more, so that the file may be replaced.
bool SettingsStore::keepUnreadableAside() {
    if (!unreadable) return true;
    const std::optional<Bytes>& bytes = unreadable->bytes;
    std::string aside;
    const int error = keepAsideAs(
        path, [&](auto& to) { return bytes ? createFileAtomically(to, *bytes) : renameWithoutReplacing(path, to); },
        aside);
    if (error) {
        logError(TAG, path + " " + unreadable->fault + ", and cannot be kept aside (" + messageOf(error) +
                          "), so nothing replaces it yet");
        return false;
    }
    logError(TAG, path + " " + unreadable->fault +
                      (bytes ? ", what could be read of it is kept, and its bytes are in " : ", and was moved to ") +
                      aside);
    unreadable.reset();
    return true;
}

// Writes all that the store holds into a new file, which then takes the file's name, so that a kill at any moment
// leaves the old file or the new one there, each whole. Returns whether it is stored.
bool SettingsStore::writeImage() {
    if (blind) {
        Reading reading = readTheFile();
        if (reading.kind == Reading::OutOfReach) {
            logError(TAG, "cannot save to " + path + ", which cannot be read yet (" + reading.problem + ")");
            return false;
        }
        adopt(std::move(reading));
    }
    if (!keepUnreadableAside()) return false;
    // A new file could take the name of one that may only be read, but whoever made it so wants it kept as it is.
    if (access(path.c_str(), W_OK) != 0 && errno == EACCES) {
        logError(TAG, "cannot save to " + path + ": " + messageOf(EACCES));
        return false;
    }
    Values all = unflushed;
    all.insert(stored.begin(), stored.end());
    std::string problem;
    const std::optional<Bytes> image = imageOf(all, changeCount + 1, playedJournal, problem);
    int error = image ? replaceFileAtomically(path, *image) : 0;
    // A folder put at the name since the file was read is the one thing that no new file can replace, so it goes
    // aside as one found there at launch does.
    if (error == EISDIR) {
        unreadable = Unreadable{std::nullopt, "is not a regular file"};
        if (!keepUnreadableAside()) return false;
        error = replaceFileAtomically(path, *image);
    }
    if (!image || error) {
        logError(TAG, "cannot save to " + path + ": " + (image ? messageOf(error) : problem));
        return false;
    }
    ++changeCount;
    stored = std::move(all);
    unflushed.clear();
    if (std::exchange(journalToRemove, false)) {
        const std::string journal = path + "-journal";
        if (entryAt(journal) == Entry::RegularFile && namesOfFileAt(journal) == 1 && removeFile(journal))
            syncFolder(fs::path{path}.parent_path());
    }
    return true;
}

const Bytes* SettingsStore::find(const std::string& key) const {
    for (const Values* values : {&unflushed, &stored})
        if (const auto found = values->find(key); found != values->end()) return &found->second;
    return nullptr;
}

Bytes SettingsStore::read(const std::string& key) const {
    std::lock_guard lock{mutex};
    const Bytes* value = find(key);
    return value ? *value : Bytes{};
}

void SettingsStore::write(const std::string& key, std::span<const uint8_t> value) {
    std::lock_guard lock{mutex};
    writeUnlocked(key, value);
}

void SettingsStore::write(const Values& values) {
    std::lock_guard lock{mutex};
    for (const auto& [key, value] : values) writeUnlocked(key, value);
}

void SettingsStore::writeUnlocked(const std::string& key, std::span<const uint8_t> value) {
    unflushed[key].assign(value.begin(), value.end());
}

bool SettingsStore::flush() {
    std::lock_guard lock{mutex};
    return flushUnlocked();
}

bool SettingsStore::flushUnlocked() {
    // A store that was only read leaves the file as it is. Any other writes it whole even when nothing waits, as when
    // the game closes, so that a file deleted, emptied or damaged since the last flush is whole again.
    if (unflushed.empty() && !writesEveryFlush) return true;
    writesEveryFlush = true;
    return writeImage();
}

bool SettingsStore::mayHaveLostValues() const {
    std::lock_guard lock{mutex};
    return damaged || blind;
}

SettingsStore::Aside SettingsStore::keepAside(const std::string& key, std::span<const uint8_t> value) {
    std::string problem;
    for (int number = 1;; ++number) {
        const std::string file = path + "." + copyName(key, number);
        const int error = createFileAtomically(file, value);
        if (!error) return {file, {}};
        if (error != EEXIST) {
            problem = file + ": " + messageOf(error);
            break;
        }
        // Launches that find the same value, until something replaces it, keep one copy.
        if (const std::optional<Bytes> held = readRegularFile(file, value.size()); held && same(*held, value))
            return {file, {}};
    }

    // Whatever replaces the value waits in the same set, so one flush stores both or neither.
    std::lock_guard lock{mutex};
    for (int number = 1;; ++number) {
        const std::string copy = copyName(key, number);
        const Bytes* held = find(copy);
        if (!held) unflushed[copy].assign(value.begin(), value.end());
        if (!held || same(*held, value)) return {path + ", under the key " + copy, problem};
    }
}

}  // namespace engine
