#pragma once
// What a field record carries back: the largest values the reader of the field file
// takes as they stand (beyond them it brings a value within and reports the file
// damaged), and the texts a record holds. The tools that write a field keep within
// these, so a document saved after any of them reopens as it was.

#include "document/page_geometry.h"
#include "document/records.h"

#include <QString>
#include <QStringList>
#include <QStringView>

// The largest values the window, the preview and the print can lay out: a field
// keeps its position within 100 m, its fonts within the largest the device makes
// at 100 %, its box within the largest picture at the highest zoom, its rotation
// within what a font escapement holds, and no value that is not a number.
constexpr double kMaxPositionMm = 100000;
constexpr double kMaxFontPixels = 16384;
constexpr double kMaxFontPoints = kMaxFontPixels * 72 / 96;
constexpr double kMaxBoxMm = 5000;
// The box as the canvas shows it (anchomm, altomm): the largest box at the highest zoom.
constexpr double kMaxCanvasBoxMm = kMaxBoxMm * kZoomMaximo / 100;
// 2^26 pixels at 160 % and 96 per inch.
constexpr double kMaxBoxAreaMm2 = 67108864.0 / ((1.6 * 96 / 25.4) * (1.6 * 96 / 25.4));
constexpr double kMaxBoxPixels = kMaxBoxMm / 25.4 * 96;
constexpr double kMaxOffsetPixels = kMaxPositionMm / 25.4 * 96;
constexpr Integer kMaxAngle = 3276;

// A field's compensation factors, either way: the field file and the preferences
// of new fields keep them within this.
constexpr double kMaxCompensation = 1000;

// The longest texts a field record holds: its texts before and after (and a
// change's name and value) and its font's name, each followed by its end mark.
constexpr qsizetype kMaxFieldText = 254;
constexpr qsizetype kMaxFontName = 29;

// The first character of text that the documents' 8-bit files cannot hold (they
// write "?" for it), as the user sees it; empty when there is none.
QString UnstorableCharacter(QStringView text);

// Why a text typed into the box a window calls name cannot be stored as it stands
// (by default as a field's text): longer than maxLength characters, or holding a
// character the files cannot hold (the message shows it). Empty when it can.
QString StoredTextRefusal(const QString& name, QStringView text, qsizetype maxLength = kMaxFieldText);

// The faces of the list whose names a field record (and the preferences of new
// fields) hold whole: at most kMaxFontName characters, each one the files hold.
QStringList StorableFaces(const QStringList& faces);

// True when the field file reads the field back as it stands: none of its values
// is brought within the reader's bounds, its text (shown with pref's masks) fits
// its fonts, and its texts keep every character.
bool FieldFileKeeps(const Campo& campo, const Preferencias& pref);

// The mask (or, for a key, the placeholder) of pref that builds the shown text of
// a field of kind tipo; null for a kind whose text none builds.
const QString* ShownMask(const Preferencias& pref, Integer tipo);

// Why a change of masks is refused: field k would no longer read back as it stands.
QString MasksRefusalText(Integer k);
