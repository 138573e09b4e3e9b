/*
 * Builds and throws the program's run-time errors. The constructor keeps the number and
 * description and also builds the narrow text that what() returns. DefaultDescription turns a
 * number into its Spanish message and falls back to one general message for any number it does not
 * list. The two Raise overloads throw with that default or with a given description. NamingFile
 * rebuilds an error so that its description ends with the file it concerns.
 */
#include "runtime/errors.h"

namespace rt {

RuntimeError::RuntimeError(int number, QString description)
    : number_(number), description_(std::move(description))
{
    // Built once here, because what() is noexcept and returns a pointer into this string. Building
    // it on demand there could throw. For example, 53 with its default text gives "53: No se ha
    // encontrado el archivo", with the description converted to UTF-8.
    what_ = std::to_string(number_) + ": " + description_.toStdString();
}

QString DefaultDescription(int number)
{
    // Any number not listed, including 0 or a negative one, gets the general message, so the
    // result is never empty.
    switch (number) {
    case ErrInvalidProcedureCall: return QStringLiteral("Llamada a procedimiento o argumento no válido");
    case ErrOverflow: return QStringLiteral("Desbordamiento");
    case ErrOutOfMemory: return QStringLiteral("Memoria insuficiente");
    case ErrSubscriptOutOfRange: return QStringLiteral("El subíndice está fuera del intervalo");
    case ErrDivisionByZero: return QStringLiteral("División por cero");
    case ErrTypeMismatch: return QStringLiteral("No coinciden los tipos");
    case ErrFileNotFound: return QStringLiteral("No se ha encontrado el archivo");
    case 61: return QStringLiteral("El disco está lleno");
    case ErrInputPastEnd: return QStringLiteral("Se ha leído más allá del final del archivo");
    case ErrPathFileAccess: return QStringLiteral("Error de acceso a la ruta o al archivo");
    case ErrPathNotFound: return QStringLiteral("No se ha encontrado la ruta de acceso");
    case ErrObjectNotSet: return QStringLiteral("Variable de objeto o bloque With no establecida");
    case 326: return QStringLiteral("No se ha encontrado el recurso");
    case ErrMissingElement: return QStringLiteral("El elemento de la matriz de controles no existe");
    case ErrElementLoaded: return QStringLiteral("El elemento de la matriz de controles ya está cargado");
    case 380: return QStringLiteral("Valor de propiedad no válido");
    case 429: return QStringLiteral("No se puede crear el objeto");
    case 438: return QStringLiteral("El objeto no admite esta propiedad o método");
    case 450: return QStringLiteral("Número de argumentos incorrecto o asignación de propiedad no válida");
    case ErrCannotCreateImage: return QStringLiteral("No se puede crear la imagen de redibujado de la ventana");
    case ErrInvalidPicture: return QStringLiteral("Imagen no válida");
    // Shares the text of error 7, so a handler can tell the two apart only by the number.
    case ErrControlOutOfMemory: return QStringLiteral("Memoria insuficiente");
    case ErrCancel: return QStringLiteral("Se ha elegido Cancelar");
    default: return QStringLiteral("Error definido por la aplicación o por el objeto");
    }
}

void Raise(int number)
{
    // Raise is declared noreturn, so callers may put code after it that assumes it has left.
    throw RuntimeError(number, DefaultDescription(number));
}

void Raise(int number, const QString& description)
{
    throw RuntimeError(number, description);
}

RuntimeError NamingFile(const RuntimeError& e, const QString& file)
{
    // Keeps the number, so handlers that test it still see the same one. The two-argument arg
    // fills %1 and %2 in one pass, so a "%" inside the description or the file name is not
    // expanded again.
    return RuntimeError(e.number(), QStringLiteral("%1 (%2)").arg(e.description(), file));
}

} // namespace rt
