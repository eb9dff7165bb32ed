// Finding, reading and writing files. Any thread.
//
// An absolute name stands for itself. A relative name is an asset: it is looked for under each search path in the
// order added and then as it stands, each time in every asset root.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

using Bytes = std::vector<uint8_t>;

inline std::span<const uint8_t> asBytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// By default `../assets` and then `../generated`, seen from the program's folder.
std::vector<std::string> assetRoots();
void setAssetRoots(std::vector<std::string> folders);

// Adding a path that is already there changes nothing.
void addSearchPath(std::string_view folder);

// The path of the regular file that the name leads to; empty if there is none.
std::string fullPath(std::string_view name);
bool fileExists(std::string_view name);

// Names of files that come from outside are read with a limit, so that a device or a huge file costs no more than that.
inline constexpr size_t NO_LIMIT = SIZE_MAX;

// A file that is missing, cannot be read or holds more than `limit` bytes is logged with its name.
std::optional<Bytes> readFile(std::string_view name, size_t limit = NO_LIMIT);
std::optional<std::string> readTextFile(std::string_view name, size_t limit = NO_LIMIT);

// Reads the whole of what the path opens, a pipe or a device as well as a file, unless it holds more than `limit`
// bytes. Returns 0 or the error, EFBIG if there is more, and logs nothing. The path is not looked for among the assets.
int readWithin(const std::string& path, size_t limit, Bytes& content);

// The same for a regular file only, which a link may lead to. Anything else, a pipe or a device, is refused with
// ENODEV before a byte of it is read, and opening it waits for nothing.
int readRegularWithin(const std::string& path, size_t limit, Bytes& content);

// The same for the regular file at the path itself, whole: a link there is neither followed nor opened (ELOOP), and a
// file that reads shorter or longer than the length that the file system gives it, as when a read ends early or the
// file changes meanwhile, fails with EIO, so that no part of a file passes for all of it.
int readWholeFileAt(const std::string& path, size_t limit, Bytes& content);

// What went wrong, for a message that names the file: "is not a regular file", "holds more than 1 MiB" or
// "cannot be read".
std::string readProblem(int error, size_t limit);

// Reads <dictionary><entry key="name">text</entry>...</dictionary>. A missing or damaged file is logged and reads as
// an empty dictionary.
std::unordered_map<std::string, std::string> readXmlDictionary(std::string_view name);

// The folder for everything that the game stores: absolute, and ending in a slash. By default `halvex` under the XDG
// data folder.
std::string writableDirectory();
// Also creates the folder. Returns false, after logging why, if it cannot be written to; it is chosen all the same,
// since what it holds may still be read.
bool setWritableDirectory(std::string_view folder);

// Replaces the file, creating its folder if need be. Whatever happens to the process or the disk, the path holds
// either the old content or the whole of the new. A failure is logged.
bool writeFileAtomically(const std::string& path, std::span<const uint8_t> content);
// The same, returning 0 or the error and logging nothing, where a folder that cannot be synced fails it too: the new
// content may then be at the path, but it may not outlast a power cut.
int replaceFileAtomically(const std::string& path, std::span<const uint8_t> content);
// The same for a file that must not exist yet: nothing already at the path, of whatever kind, is replaced. Returns 0,
// or the error (EEXIST if the path is taken), and logs nothing, so that the caller can say what failed.
int createFileAtomically(const std::string& path, std::span<const uint8_t> content);

// Gives the file a new name that nothing may hold yet: whatever is there, a link or a pipe included, stays as it was.
// Returns 0, or the error (EEXIST if the name is taken).
int renameWithoutReplacing(const std::string& from, const std::string& to);

// What is at the path itself; a link is not followed.
enum class Entry { Missing, RegularFile, Other, Unknown };
Entry entryAt(const std::string& path);

// How many names the regular file at the path has, a link at the path not followed; 0 when there is none.
unsigned namesOfFileAt(const std::string& path);

// The content of the regular file at the path. A link, pipe, device or folder there is neither followed nor opened,
// so nothing waits on it, and reads as nothing; so does a file that cannot be read or holds more than `limit` bytes.
// Nothing is logged.
std::optional<Bytes> readRegularFile(const std::string& path, size_t limit = NO_LIMIT);

// Makes a new folder that only the player's account may open, named PREFIX- and six random characters, under TMPDIR
// when that is an absolute path, else under /tmp. Returns its path, or empty with errno set.
std::string makePrivateTemporaryFolder(std::string_view prefix);

// Makes the names given, changed or removed in the folder outlast a power cut. Returns whether it could.
bool syncFolder(const std::string& folder);

// Removes what writes of files in the folder left behind when they were cut short, as by a kill, and leaves alone those
// that another process has under way. Whatever cannot be removed stays.
void removeUnfinishedWrites(const std::string& folder);

// Returns whether there was a file to remove. The path is not looked for among the assets.
bool removeFile(const std::string& path);

}  // namespace engine
