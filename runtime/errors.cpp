#include "runtime/errors.h"

namespace rt {

RuntimeError::RuntimeError(int number, QString description)
    : number_(number), description_(std::move(description))
{
    what_ = std::to_string(number_) + ": " + description_.toStdString();
}

QString DefaultDescription(int number)
{
    switch (number) {
    case ErrInvalidProcedureCall: return QStringLiteral("Invalid procedure call or argument");
    case ErrOverflow: return QStringLiteral("Overflow");
    case ErrOutOfMemory: return QStringLiteral("Out of memory");
    case ErrSubscriptOutOfRange: return QStringLiteral("Subscript out of range");
    case ErrDivisionByZero: return QStringLiteral("Division by zero");
    case ErrTypeMismatch: return QStringLiteral("Type mismatch");
    case ErrFileNotFound: return QStringLiteral("File not found");
    case ErrInputPastEnd: return QStringLiteral("Input past end of file");
    case ErrPathFileAccess: return QStringLiteral("Path/File access error");
    case ErrPathNotFound: return QStringLiteral("Path not found");
    case ErrCannotCreateImage: return QStringLiteral("Cannot create the window's redraw image");
    case ErrInvalidPicture: return QStringLiteral("Invalid picture");
    case ErrControlOutOfMemory: return QStringLiteral("Out of memory");
    case ErrCancel: return QStringLiteral("Cancel was selected");
    default: return QStringLiteral("Application-defined or object-defined error");
    }
}

void Raise(int number)
{
    throw RuntimeError(number, DefaultDescription(number));
}

void Raise(int number, const QString& description)
{
    throw RuntimeError(number, description);
}

} // namespace rt
