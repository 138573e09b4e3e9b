#pragma once
// The digits of a number as a field's text holds them, on the page and on paper
// alike, so the box shows, and is measured for, what prints.

#include "document/records.h"

#include <QString>
#include <QStringView>

// Appends value's digits behind the first characters of pad that bring them to
// pad's length (none when the digits are as many or more, and none of an empty
// pad: the bare digits, with no blank before them), a minus sign first for a
// negative value. Built in place: a job makes a text for every field of every clone.
void AppendPaddedNumber(QString& out, Long value, QStringView pad);
