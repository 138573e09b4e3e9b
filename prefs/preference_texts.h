#pragma once
// Numbers as the preferences dialogs show and read them: "." as the decimal
// point and no grouping whatever the regional settings, so that a value shown
// reads back unchanged.

#include "document/records.h"

#include <QString>

#include <optional>

namespace prefs {

// A blank before a number that is not negative, no "0" before the point: " 12", " .5", "-3".
QString PlainText(double value);
QString PlainText(Single value);
// No blank, a "0" before the point of a value below 1, no trailing zeros: "195", "0.5".
QString ShortText(double value);
QString ShortText(Single value);

// The number the text begins with; blanks, tabs and line ends anywhere are
// ignored, "&H" and "&O" introduce hexadecimal and octal digits; 0 when the text
// does not begin with a number. Never fails.
double LeadingValue(const QString& text);

// Why a box's text cannot be stored in its field.
enum class StoreProblem { None, NotANumber, OutOfRange, Negative, BadCharacter };

// How a box is stored: lenient or strict reading, whole 16-bit or real, and
// whether a negative whole number is refused; text boxes are refused when they
// hold a double quote or a line end, which the files cannot carry.
enum class StoreRule { Text, Leading, LeadingSingle, WholeLeading, CountLeading, Strict, StrictWhole };

StoreProblem CheckStore(StoreRule rule, const QString& text);
// The refusal of a box's text for a problem, naming the box as the window does.
QString ProblemText(StoreProblem problem, const QString& name);
// Why a text typed for the item that holds field cannot be stored as it stands: a
// double quote or a line end, more characters than the item holds (a font or a
// text of new fields, more than a field record holds), or a character the files
// cannot hold. Empty when it can.
QString TextRefusal(QString Preferencias::* field, const QString& name, const QString& text);

// The stored values; call only when CheckStore found no problem.
double StoredReal(StoreRule rule, const QString& text);
Integer StoredWhole(StoreRule rule, const QString& text);

// The refusal of a value the document's reader would bring into range, saying the
// limit (name: the item as the window names it); empty when the value is kept.
QString LimitText(const QString& name, double value, double limited);

} // namespace prefs
