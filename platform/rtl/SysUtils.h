#pragma once
// Exceptions, strings, conversions, Format, paths, files and dates of the class library.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Exceptions

// The root of every exception the system raises; what() is the message.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& msg) : std::runtime_error(msg) {}
    std::string Message() const { return what(); }
};

// A programming error; the message carries the text, the unit and the line.
class EAssertionFailed : public Exception {
public:
    EAssertionFailed(const std::string& text, const std::string& unit, int line);
    const std::string& Text() const { return FText; }
    const std::string& Unit() const { return FUnit; }
    int Line() const { return FLine; }

private:
    std::string FText;
    std::string FUnit;
    int FLine;
};

// An operating-system failure: the error code and the system's message for it.
class EOSError : public Exception {
public:
    EOSError(int code, const std::string& msg) : Exception(msg), FErrorCode(code) {}
    int ErrorCode() const { return FErrorCode; }

private:
    int FErrorCode;
};

// A text that does not convert: bad numbers, bad Format directives, bad dates.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A read or write of an invalid address, as a host raises it from its own faults.
class EAccessViolation : public Exception {
public:
    EAccessViolation() : Exception("Access violation at address 00000000. Read of address 00000000") {}
    using Exception::Exception;
};

// Raises EAssertionFailed when cond is false. unit is the unit name as the reports show it.
void Assert(bool cond, const std::string& text, const char* unit, int line);
// The same with the standard text "Assertion failure".
void Assert(bool cond, const char* unit, int line);
#define QBR_ASSERT(cond, text) ::Assert((cond), (text), ::qbr_unit_name(__FILE__), __LINE__)
// The unit name of a source file: its base name without extension.
const char* qbr_unit_name(const char* file);

// The system's text for an error number (strerror style); "Unknown error <n>" when none.
std::string SysErrorMessage(int code);
// The error number of the last failed system call (errno).
int GetLastOSError();
// Raises EOSError for errno: "System Error.  Code: <n>.\n<text>"; with errno 0 the text is
// "A call to an OS function failed".
[[noreturn]] void RaiseLastOSError();
[[noreturn]] void RaiseLastOSError(int code);

// ---------------------------------------------------------------------------------------------
// Strings. Case-insensitive operations fold ASCII letters only; other bytes compare as they are.

int CompareStr(std::string_view a, std::string_view b);   // <0, 0, >0; case-sensitive
int CompareText(std::string_view a, std::string_view b);  // <0, 0, >0; ASCII case ignored
bool SameText(std::string_view a, std::string_view b);
bool SameStr(std::string_view a, std::string_view b);
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
// Remove leading/trailing characters <= ' ' (blanks and control characters).
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);

enum TReplaceFlag : unsigned { rfReplaceAll = 1, rfIgnoreCase = 2 };
using TReplaceFlags = unsigned;
// Replaces the first occurrence of oldPattern (every one with rfReplaceAll); the replaced text is
// not searched again. An empty oldPattern leaves s unchanged.
std::string StringReplace(std::string_view s, std::string_view oldPattern, std::string_view newPattern,
                          TReplaceFlags flags);

// s between single quotes, inner quotes doubled: O'Neil -> 'O''Neil'.
std::string QuotedStr(std::string_view s);
// s between quote characters, inner quote characters doubled.
std::string AnsiQuotedStr(std::string_view s, char quote);
// The reverse of AnsiQuotedStr for a text that starts with quote; otherwise returns s unchanged.
std::string AnsiDequotedStr(std::string_view s, char quote);

// ---------------------------------------------------------------------------------------------
// Number conversions

std::string IntToStr(int64_t value);
// Upper-case hexadecimal, at least digits wide (zero-padded).
std::string IntToHex(int64_t value, int digits);
// Accepts optional leading blanks, a sign, decimal digits or hexadecimal after "$" or "0x".
// Raises EConvertError "'<s>' is not a valid integer value" (also on overflow of int).
int StrToInt(std::string_view s);
int64_t StrToInt64(std::string_view s);
int StrToIntDef(std::string_view s, int def);
bool TryStrToInt(std::string_view s, int& value);
bool TryStrToInt64(std::string_view s, int64_t& value);

// ---------------------------------------------------------------------------------------------
// Format: the class library's printf. Directives: %[index:][-][width][.precision]type with type
// d, u, x, e, f, g, n, m, p, s; "*" takes width or precision from the next argument; "%%" is a
// percent sign. A directive that does not fit its argument raises EConvertError
// "Format '<fmt>' invalid or incompatible with argument"; a missing argument raises
// EConvertError "No argument for format '<fmt>'".

// One argument of Format (the class library's TVarRec).
class TVarRec {
public:
    enum TKind { vtInteger, vtExtended, vtString, vtPointer, vtBoolean };

    template <class T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
    TVarRec(T v) : FKind(vtInteger), FInt(static_cast<int64_t>(v)), FUnsigned64(IsBigUnsigned(v)) {}
    template <class T>
        requires std::is_enum_v<T>
    TVarRec(T v) : FKind(vtInteger), FInt(static_cast<int64_t>(v)) {}
    TVarRec(double v) : FKind(vtExtended), FFloat(v) {}
    TVarRec(float v) : FKind(vtExtended), FFloat(v) {}
    TVarRec(long double v) : FKind(vtExtended), FFloat(static_cast<double>(v)) {}
    TVarRec(bool v) : FKind(vtBoolean), FInt(v ? 1 : 0) {}
    TVarRec(char c) : FKind(vtString), FStr(1, c) {}
    TVarRec(const char* s) : FKind(vtString), FStr(s ? s : "") {}
    TVarRec(const std::string& s) : FKind(vtString), FStr(s) {}
    TVarRec(std::string_view s) : FKind(vtString), FStr(s) {}
    TVarRec(const void* p) : FKind(vtPointer), FPtr(p) {}
    TVarRec(void* p) : FKind(vtPointer), FPtr(p) {}
    template <class T>
        requires(!std::is_same_v<std::remove_cv_t<T>, char> && !std::is_void_v<T>)
    TVarRec(T* p) : FKind(vtPointer), FPtr(p) {}

    TKind Kind() const { return FKind; }
    int64_t AsInt64() const { return FInt; }
    // True for an unsigned 64-bit value above INT64_MAX (kept as its bit pattern).
    bool IsUnsigned64() const { return FUnsigned64; }
    double AsDouble() const { return FFloat; }
    const std::string& AsString() const { return FStr; }
    const void* AsPointer() const { return FPtr; }

private:
    template <class T>
    static bool IsBigUnsigned(T v) {
        if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(int64_t))
            return v > static_cast<T>(INT64_MAX);
        else
            return false;
    }
    TKind FKind;
    int64_t FInt = 0;
    bool FUnsigned64 = false;
    double FFloat = 0;
    std::string FStr;
    const void* FPtr = nullptr;
};

using TVarRecs = std::vector<TVarRec>;

std::string Format(const std::string& fmt, const TVarRecs& args);
template <class... A>
std::string Format(const std::string& fmt, const A&... args) {
    return Format(fmt, TVarRecs{TVarRec(args)...});
}

// ---------------------------------------------------------------------------------------------
// Paths. "/" is the only delimiter; the rules are those of the class library on Windows.

constexpr char PathDelim = '/';
// The part after the last "/".
std::string ExtractFileName(std::string_view fileName);
// Up to and including the last "/"; empty when there is none.
std::string ExtractFilePath(std::string_view fileName);
// ExtractFilePath without the trailing "/", except for the root "/" itself.
std::string ExtractFileDir(std::string_view fileName);
// From the last "." of the name part, dot included; empty when the name has no dot.
std::string ExtractFileExt(std::string_view fileName);
// fileName with its extension replaced by ext (ext carries the dot; empty removes it).
std::string ChangeFileExt(std::string_view fileName, std::string_view ext);
std::string IncludeTrailingPathDelimiter(std::string_view s);
// Removes one trailing "/" (also from "/", giving "").
std::string ExcludeTrailingPathDelimiter(std::string_view s);
// destName relative to the folder of the FILE baseName (a base ending in "/" is a folder);
// folders compare with ASCII case ignored; "../" for every level up. When one name is absolute
// and the other is not, the result is destName unchanged.
std::string ExtractRelativePath(std::string_view baseName, std::string_view destName);
// Absolute (relative names against the current folder) with "." and ".." resolved lexically and
// repeated "/" collapsed. A trailing "/" is kept.
std::string ExpandFileName(std::string_view fileName);
// ASCII case ignored, as file names on Windows.
bool SameFileName(std::string_view a, std::string_view b);

// ---------------------------------------------------------------------------------------------
// Files. Attribute values follow Windows; a file is read-only when its owner lacks write
// permission.

constexpr int faReadOnly = 0x01;
constexpr int faHidden = 0x02;
constexpr int faSysFile = 0x04;
constexpr int faVolumeID = 0x08;
constexpr int faDirectory = 0x10;
constexpr int faArchive = 0x20;
constexpr int faAnyFile = 0x3F;

// True for an existing file (following links), false for a folder.
bool FileExists(const std::string& fileName);
bool DirectoryExists(const std::string& dir);
// Creates dir and any missing parents; true when dir exists afterwards. False for "".
bool ForceDirectories(const std::string& dir);
bool CreateDir(const std::string& dir);
bool RemoveDir(const std::string& dir);
bool DeleteFile(const std::string& fileName);
bool RenameFile(const std::string& oldName, const std::string& newName);
std::string GetCurrentDir();
bool SetCurrentDir(const std::string& dir);

// faReadOnly, faDirectory, faArchive (every non-folder) combined; -1 when the name does not exist.
int FileGetAttr(const std::string& fileName);
// Applies faReadOnly of attr (set: clears the owner's write bit; clear: sets it); other bits are
// ignored. Returns 0 or the error number.
int FileSetAttr(const std::string& fileName, int attr);
// Last modification time as a TDateTime in local time; false when the file does not exist.
bool FileAge(const std::string& fileName, double& age);
// Last modification time in Unix seconds; -1 when the file does not exist.
int64_t FileAgeUnix(const std::string& fileName);
// Size in bytes; -1 when the file does not exist.
int64_t FileSize(const std::string& fileName);

// One directory entry as a directory search reports it.
struct TSearchRec {
    std::string Name;  // name only, no folder
    int Attr = 0;      // as FileGetAttr
    int64_t Size = 0;
    int64_t Time = 0;  // modification time, Unix seconds
};
// The entries of dir whose names match mask ("*" and "?", case ignored; "*.*" and "*" match
// everything), in name order, "." and ".." included as Windows reports them. Empty when dir does
// not exist.
std::vector<TSearchRec> FindFiles(const std::string& dir, const std::string& mask);
// The names of FindFiles.
std::vector<std::string> ListDirectory(const std::string& dir, const std::string& mask);
// The name under which fileName exists on disk when its folders and file are matched without
// regard to ASCII letter case, as Windows matches them ("/p/MAIN.DFM" finds "/p/Main.dfm"). A part
// that exists as written wins over other spellings; among several spellings the first in name
// order is taken. fileName unchanged when nothing matches (or it is relative and does not exist).
std::string ExistingFileName(const std::string& fileName);

// ---------------------------------------------------------------------------------------------
// Dates: TDateTime counts days from 30 December 1899; the fraction is the time of day.

using TDateTime = double;
constexpr double UnixDateDelta = 25569.0;  // 1 January 1970
constexpr double MSecsPerDay = 86400000.0;

TDateTime Now();   // local date and time
TDateTime Date();  // local date, time 0
TDateTime Time();  // local time of day, date 0
// Raises EConvertError "Invalid argument to date encode" for an impossible date.
TDateTime EncodeDate(int year, int month, int day);
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
void DecodeDate(TDateTime dt, int& year, int& month, int& day);
// Raises EConvertError "Invalid argument to time encode" for an impossible time.
TDateTime EncodeTime(int hour, int min, int sec, int msec);
void DecodeTime(TDateTime dt, int& hour, int& min, int& sec, int& msec);
bool IsLeapYear(int year);
int DaysInAMonth(int year, int month);
// 1 = Sunday ... 7 = Saturday.
int DayOfWeek(TDateTime dt);
// Tokens: yyyy yy m mm mmm mmmm d dd ddd dddd h hh n nn s ss z zzz am/pm, quoted text, "/" and ":"
// as themselves; "c" = "yyyy-mm-dd hh:nn:ss".
std::string FormatDateTime(const std::string& fmt, TDateTime dt);
