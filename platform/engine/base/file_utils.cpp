#include "platform/engine/base/file_utils.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>
#include <system_error>

#include "platform/engine/base/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view TAG = "files";
// Of the file that a write fills before it takes the path's name.
constexpr std::string_view UNFINISHED_WRITE_PREFIX = ".writing-";

std::vector<std::string> defaultAssetRoots() {
    std::error_code ignored;
    const fs::path aboveProgram = fs::read_symlink("/proc/self/exe", ignored).parent_path().parent_path();
    return {aboveProgram / "assets", aboveProgram / "generated"};
}

std::string asFolder(const fs::path& path) {
    std::error_code ignored;
    return fs::absolute(path, ignored) / "";
}

std::string defaultWritableDirectory() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/') return asFolder(fs::path{dataHome} / "halvex");
    const char* home = std::getenv("HOME");
    return asFolder(fs::path{home ? home : "."} / ".local/share/halvex");
}

struct Places {
    std::mutex mutex;
    std::vector<std::string> roots = defaultAssetRoots();
    // The last one stays the empty path, for the name as it stands.
    std::vector<std::string> searchPaths{""};
    std::string writable = defaultWritableDirectory();
};

Places& places() {
    static Places instance;
    return instance;
}

// The system would cut such a path short and act on another file.
bool holdsNul(std::string_view path) { return path.find('\0') != path.npos; }

bool isRegularFile(const fs::path& path) {
    std::error_code ignored;
    return fs::is_regular_file(path, ignored);
}

void logFailure(std::string_view action, std::string_view path, int error = errno) {
    logError(TAG, std::string{action} + " " + std::string{path} + ": " + std::generic_category().message(error));
}

class Descriptor {
public:
    explicit Descriptor(int opened) : descriptor(opened) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (isOpen()) close(descriptor);
    }

    bool isOpen() const { return descriptor >= 0; }
    int number() const { return descriptor; }
    // None for anything but a regular file, or if it cannot be told.
    std::optional<uintmax_t> regularFileSize() const {
        struct stat status {};
        if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
        return static_cast<uintmax_t>(status.st_size);
    }
    bool sync() const { return fsync(descriptor) == 0; }
    // Without waiting. The lock goes with the descriptor, and so with the process.
    bool lock() const { return flock(descriptor, LOCK_EX | LOCK_NB) == 0; }

    // Returns 0 or the error. Reads one byte past the limit at most, to tell a full file from a longer one.
    int readAll(Bytes& content, size_t limit) const {
        std::array<uint8_t, 1 << 16> block;
        for (;;) {
            const size_t room = limit - content.size();
            const size_t wanted = room < block.size() ? room + 1 : block.size();
            const ssize_t count = read(descriptor, block.data(), wanted);
            if (count == 0) return 0;
            if (count > 0) content.insert(content.end(), block.begin(), block.begin() + count);
            if (content.size() > limit) return EFBIG;
            if (count < 0 && errno != EINTR) return errno;
        }
    }

    // The same, where a file that says it is too long is refused before any of it is read, and nothing of one that
    // fails is kept.
    int readWithin(std::optional<uintmax_t> size, size_t limit, Bytes& content) const {
        if (size && *size > limit) return EFBIG;
        const int error = readAll(content, limit);
        if (error) content = Bytes{};
        return error;
    }

    bool writeAll(std::span<const uint8_t> content) const {
        while (!content.empty()) {
            const ssize_t count = write(descriptor, content.data(), content.size());
            if (count > 0) content = content.subspan(count);
            if (count < 0 && errno != EINTR) return false;
        }
        return true;
    }

private:
    int descriptor;
};

// Gives the filled file the path's name, by a rename that replaces whatever the path held or else by one that never
// does. Returns 0 or the error.
int giveName(const std::string& temporary, const std::string& path, bool replaces) {
    if (replaces) return rename(temporary.c_str(), path.c_str()) == 0 ? 0 : errno;
    return renameWithoutReplacing(temporary, path);
}

// Fills a new file beside the path and then gives it the path's name. Returns 0 or the error, and logs nothing.
int writeWhole(const std::string& path, std::span<const uint8_t> content, bool replaces, bool folderMustSync = false) {
    if (holdsNul(path)) return EINVAL;
    std::error_code ignored;
    const fs::path folder = fs::absolute(path, ignored).parent_path();
    fs::create_directories(folder, ignored);

    // Not mkstemp, whose files only their owner can read, whatever the umask.
    const std::string temporary =
        folder / (std::string{UNFINISHED_WRITE_PREFIX} + std::to_string(std::random_device{}()));
    const Descriptor file{open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, DEFFILEMODE)};
    if (!file.isOpen()) return errno;
    // Held until the file has its name, so that it is not taken for a leftover meanwhile. Where files cannot be locked,
    // no leftover is removed either, so the write goes on without.
    file.lock();
    const int error = file.writeAll(content) && file.sync() ? giveName(temporary, path, replaces) : errno;
    if (error) {
        unlink(temporary.c_str());
        return error;
    }
    // The new name outlasts a power cut only once the folder has reached the disk too.
    return syncFolder(folder) || !folderMustSync ? 0 : EIO;
}

}  // namespace

std::vector<std::string> assetRoots() {
    std::lock_guard lock{places().mutex};
    return places().roots;
}

void setAssetRoots(std::vector<std::string> folders) {
    std::lock_guard lock{places().mutex};
    places().roots = std::move(folders);
}

void addSearchPath(std::string_view folder) {
    std::lock_guard lock{places().mutex};
    auto& paths = places().searchPaths;
    if (std::find(paths.begin(), paths.end(), folder) == paths.end()) paths.emplace(paths.end() - 1, folder);
}

std::string fullPath(std::string_view name) {
    if (holdsNul(name)) return {};
    if (name.starts_with('/')) return isRegularFile(name) ? std::string{name} : std::string{};

    std::lock_guard lock{places().mutex};
    for (const std::string& searchPath : places().searchPaths)
        for (const std::string& root : places().roots)
            if (const fs::path candidate = fs::path{root} / searchPath / name; isRegularFile(candidate))
                return candidate;
    return {};
}

bool fileExists(std::string_view name) { return !fullPath(name).empty(); }

std::optional<Bytes> readFile(std::string_view name, size_t limit) {
    const std::string path = fullPath(name);
    if (path.empty()) {
        logFailure("cannot read", name, ENOENT);
        return std::nullopt;
    }
    Bytes content;
    const int error = readRegularWithin(path, limit, content);
    if (!error) return content;
    logFailure("cannot read", path, error);
    return std::nullopt;
}

std::optional<std::string> readTextFile(std::string_view name, size_t limit) {
    const std::optional<Bytes> content = readFile(name, limit);
    if (!content) return std::nullopt;
    return std::string{content->begin(), content->end()};
}

int readWithin(const std::string& path, size_t limit, Bytes& content) {
    content.clear();
    if (holdsNul(path)) return EINVAL;
    const Descriptor file{open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (!file.isOpen()) return errno;
    return file.readWithin(file.regularFileSize(), limit, content);
}

int readRegularWithin(const std::string& path, size_t limit, Bytes& content) {
    content.clear();
    if (holdsNul(path)) return EINVAL;
    // Opening some devices does something of its own, so the file is looked at before it is opened.
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) return errno;
    if (!S_ISREG(status.st_mode)) return ENODEV;
    // Without waiting, in case it was replaced meanwhile by a pipe that nobody writes.
    const Descriptor file{open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (!file.isOpen()) return errno;
    const std::optional<uintmax_t> size = file.regularFileSize();
    if (!size) return ENODEV;
    return file.readWithin(size, limit, content);
}

int readWholeFileAt(const std::string& path, size_t limit, Bytes& content) {
    content.clear();
    if (holdsNul(path)) return EINVAL;
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) return errno;
    if (S_ISLNK(status.st_mode)) return ELOOP;
    if (!S_ISREG(status.st_mode)) return ENODEV;
    const Descriptor file{open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
    if (!file.isOpen()) return errno;
    const std::optional<uintmax_t> size = file.regularFileSize();
    if (!size) return ENODEV;
    if (const int error = file.readWithin(size, limit, content)) return error;
    if (content.size() == *size) return 0;
    content = Bytes{};
    return EIO;
}

std::string readProblem(int error, size_t limit) {
    if (error == ENODEV) return "is not a regular file";
    if (error != EFBIG) return "cannot be read";
    return limit >= 1 << 20 && limit % (1 << 20) == 0 ? "holds more than " + std::to_string(limit >> 20) + " MiB"
                                                      : "holds more than " + std::to_string(limit) + " bytes";
}

std::string writableDirectory() {
    std::lock_guard lock{places().mutex};
    return places().writable;
}

bool setWritableDirectory(std::string_view folder) {
    const std::string path = asFolder(folder);
    {
        std::lock_guard lock{places().mutex};
        places().writable = path;
    }
    std::error_code error;
    fs::create_directories(path, error);
    if (!error && access(path.c_str(), W_OK | X_OK) == 0) return true;
    logFailure("nothing can be saved in", path, error ? error.value() : errno);
    return false;
}

bool writeFileAtomically(const std::string& path, std::span<const uint8_t> content) {
    const int error = writeWhole(path, content, true);
    if (error) logFailure("cannot write", path, error);
    return error == 0;
}

int replaceFileAtomically(const std::string& path, std::span<const uint8_t> content) {
    return writeWhole(path, content, true, true);
}

int createFileAtomically(const std::string& path, std::span<const uint8_t> content) {
    return writeWhole(path, content, false);
}

int renameWithoutReplacing(const std::string& from, const std::string& to) {
    if (holdsNul(from) || holdsNul(to)) return EINVAL;
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system that knows no such rename: a hard link never replaces either, and the old name then goes.
    if (link(from.c_str(), to.c_str()) != 0) return errno;
    unlink(from.c_str());
    return 0;
}

Entry entryAt(const std::string& path) {
    struct stat status {};
    if (holdsNul(path)) return Entry::Unknown;
    if (lstat(path.c_str(), &status) == 0) return S_ISREG(status.st_mode) ? Entry::RegularFile : Entry::Other;
    return errno == ENOENT ? Entry::Missing : Entry::Unknown;
}

unsigned namesOfFileAt(const std::string& path) {
    struct stat status {};
    if (holdsNul(path) || lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return 0;
    return static_cast<unsigned>(status.st_nlink);
}

std::optional<Bytes> readRegularFile(const std::string& path, size_t limit) {
    // Opening some devices does something of its own, so the file is looked at before it is opened.
    if (entryAt(path) != Entry::RegularFile) return std::nullopt;
    // In case it was replaced meanwhile.
    const Descriptor file{open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
    Bytes content;
    if (file.isOpen() && file.regularFileSize().has_value() && file.readAll(content, limit) == 0) return content;
    return std::nullopt;
}

std::string makePrivateTemporaryFolder(std::string_view prefix) {
    const char* chosen = std::getenv("TMPDIR");
    std::string folder =
        std::string{chosen && chosen[0] == '/' ? chosen : "/tmp"} + '/' + std::string{prefix} + "-XXXXXX";
    return mkdtemp(folder.data()) ? folder : std::string{};
}

bool syncFolder(const std::string& folder) {
    const Descriptor opened{open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    return opened.isOpen() && opened.sync();
}

void removeUnfinishedWrites(const std::string& folder) {
    std::error_code error;
    for (fs::directory_iterator entry{folder, error}, end; !error && entry != end; entry.increment(error)) {
        const fs::path& path = entry->path();
        if (!path.filename().string().starts_with(UNFINISHED_WRITE_PREFIX)) continue;
        const Descriptor file{open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
        if (file.isOpen() && file.lock()) unlink(path.c_str());
    }
}

bool removeFile(const std::string& path) { return !holdsNul(path) && unlink(path.c_str()) == 0; }

}  // namespace engine
