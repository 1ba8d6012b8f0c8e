#pragma once
// The working folder side: names inside the project's local folder, local file state, atomic
// writes and the read-only bit.
#include <cstdint>
#include <optional>
#include <string>

// Where a file name passed in lies relative to the project's local folder.
enum class TNameCheck { Inside, Outside, Invalid };

// Checks a full file name against the folder (both absolute; the folder without a trailing '/').
// Inside: rel receives the relative name with '/' separators. Names with "." or ".." parts,
// relative names, empty names and names longer than the SCC path limit are Invalid; an absolute
// name elsewhere is Outside. Symbolic links are not followed: the name itself must lie inside.
TNameCheck ResolveName(const std::string& folder, const char* name, std::string& rel);

// The folder in its normal form: absolute, no trailing '/', no "." or ".." parts.
std::string NormalFolder(const std::string& folder);

struct TLocalStat {
    bool Exists = false;
    bool Writable = false;
    std::int64_t Size = 0;
    std::int64_t MTimeNs = 0;
    std::int64_t Inode = 0;
    // The last change of the file or its attributes: unlike the modification time, no program
    // can set it, so it moves with every write.
    std::int64_t CTimeNs = 0;
    bool Link = false;  // the name itself is a symbolic link (the rest describes its target)
};

TLocalStat StatLocal(const std::string& path);
// The whole content; false when the file cannot be read.
bool ReadLocal(const std::string& path, std::string& content);
// Replaces (or creates) the file in one step: the content goes to a temporary file beside it,
// which is then renamed over the old one, so a reader sees the old or the new file, never a
// part. A file replaced is flushed to disk before the rename and its folder after, so that a
// power cut leaves the old text or the new. Folders are created as needed. Throws
// ERepositoryError on failure (the old file stays).
void WriteLocalAtomic(const std::string& path, const std::string& content, bool writable);
// Gives the file a second, free backup name beside it ("name.qbrbak", "name.qbrbak2", ...) and
// answers that name; throws when it cannot. The file keeps its own name too.
std::string BackupLocal(const std::string& path);
// WriteLocalAtomic, first keeping the old file under a free backup name beside it
// ("name.qbrbak", "name.qbrbak2", ...) when keepBackup; answers that name (empty without one).
// The old file stays in place until the new one replaces it, so no moment leaves the name
// empty; a failed write leaves no backup behind.
std::string ReplaceLocal(const std::string& path, const std::string& content, bool writable, bool keepBackup);
// Sets or clears the owner's write permission (the read-only bit of this platform). A symbolic
// link is left alone: its target may lie anywhere.
bool SetWritable(const std::string& path, bool writable);
// Whether a relative name inside the folder goes through a symbolic link (any of its parts)
// that leads out of the folder, or whose target cannot be found.
bool LinkLeadsOut(const std::string& folder, const std::string& rel);
// Removes the temporary files in a folder (not below it) that writes of processes no longer
// running left behind.
void RemoveStaleTemporaries(const std::string& dir);
// A file holding a zero byte in its first 8000 bytes is binary.
bool LooksBinary(const std::string& content);
// The login name of the user running the process.
std::string LoginName();
std::int64_t NowNs();
// The clock the kernel stamps files with (it lags NowNs by up to one tick): a file changed
// after this was read carries a time no earlier than it.
std::int64_t FileClockNs();
