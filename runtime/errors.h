#pragma once
// Run-time errors: every failing operation throws RuntimeError; handlers catch it
// and report it through the common error reporter. No operation returns an error code.

#include <QString>

#include <exception>
#include <functional>
#include <new>
#include <string>

namespace rt {

// Error numbers whose meaning the program relies on.
enum ErrorNumber : int {
    ErrOverflow = 6,
    ErrOutOfMemory = 7,
    ErrSubscriptOutOfRange = 9,
    ErrDivisionByZero = 11,
    ErrTypeMismatch = 13,
    ErrFileNotFound = 53,
    ErrInputPastEnd = 62,
    ErrPathFileAccess = 75,
    ErrPathNotFound = 76,
    ErrObjectNotSet = 91,
    ErrMissingElement = 340,
    ErrElementLoaded = 360,
    ErrInvalidProcedureCall = 5,
    ErrInvalidPicture = 481,
    ErrCannotCreateImage = 480,
    ErrControlOutOfMemory = 31001,
    ErrCancel = 32755,
};

class RuntimeError : public std::exception {
public:
    RuntimeError(int number, QString description);
    int number() const { return number_; }
    const QString& description() const { return description_; }
    const char* what() const noexcept override { return what_.c_str(); }

private:
    int number_;
    QString description_;
    std::string what_;
};

// The Spanish description of an error number, as the error reporter shows it.
QString DefaultDescription(int number);

[[noreturn]] void Raise(int number);
[[noreturn]] void Raise(int number, const QString& description);

// The same failure, its description naming the file it concerns, so the message
// says which file: " 75: <description> (<file>)".
RuntimeError NamingFile(const RuntimeError& e, const QString& file);

// Runs body; a failure it raises leaves it naming file.
template <class F>
decltype(auto) NamingFailures(const QString& file, F&& body)
{
    try {
        return body();
    } catch (const RuntimeError& e) {
        throw NamingFile(e, file);
    }
}

// Where a reader that reports a failure and goes on sends it: the caller decides
// how it is shown (a window passes the common error reporter). An empty one drops
// the failure.
using ErrorSink = std::function<void(const RuntimeError&)>;

// Runs body; an error it raises (exhausted memory as 7) goes to report instead of
// leaving. False when one did.
template <class F>
bool ReportFailure(const ErrorSink& report, F&& body)
{
    try {
        body();
        return true;
    } catch (const RuntimeError& e) {
        if (report)
            report(e);
    } catch (const std::bad_alloc&) {
        if (report)
            report(RuntimeError(ErrOutOfMemory, DefaultDescription(ErrOutOfMemory)));
    }
    return false;
}

} // namespace rt
