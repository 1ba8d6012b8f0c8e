#pragma once
// Exceptions and the assertion helper of the class library.
#include <stdexcept>
#include <string>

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

// Raises EAssertionFailed when cond is false. unit is the unit name as the reports show it.
void Assert(bool cond, const std::string& text, const char* unit, int line);
#define QBR_ASSERT(cond, text) ::Assert((cond), (text), ::qbr_unit_name(__FILE__), __LINE__)
// The unit name of a source file: its base name without extension.
const char* qbr_unit_name(const char* file);
