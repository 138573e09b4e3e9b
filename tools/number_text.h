#pragma once
// Numbers as the tool dialogs show them in their boxes, and the refusal of a
// number that does not fit where it must go.

#include <QString>

class QWidget;

// The shortest decimal form: no blank before it, "0" before the point of a value
// below 1, no trailing zeros, up to 15 significant digits ("12.5", "0.25", "-3").
QString ShortNumberText(double value);
// The same for a Single, with its seven significant digits ("0.1", not "0.100000001").
QString ShortSingleText(float value);

// The number at the start of text in its shortest form; false (and out untouched)
// when that number lies beyond the Double range.
bool LeadingNumberText(const QString& text, QString& out);

// Tells the user that the number typed in box does not fit (or, with another
// error number, what else is wrong with it: 13 not a number, 380 not a value the
// box takes), and puts the focus back on the box so it can be corrected. Nothing
// is stored.
void RefuseNumber(QWidget* box, int errorNumber = 6);
// Tells the user why the text typed in box cannot be taken, and puts the focus back
// on the box, its text selected. Nothing is stored.
void RefuseText(QWidget* box, const QString& why);
