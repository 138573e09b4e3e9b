#pragma once
// The messages a document's files give: at most one per file when the document
// opens, naming the file and saying what the document opens with, and one when a
// save keeps files it could not read whole.

#include "document/field_record_file.h"
#include "document/records.h"
#include "runtime/errors.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

struct InterruptedCommit;
struct PreferencesReading;
struct TableFileReading;

// Shows a file's message, as a warning.
void ShowFileMessage(const QString& text);

// "a", "a y b", "a, b y c".
QString SpanishList(const QStringList& items);

// A failure as a message quotes it: "62: description".
QString FailureText(const rt::RuntimeError& e);

// Nothing of the preferences file could be read: the document opens with the
// default preferences, or, for a file loaded as a template (ownFile false), keeps
// its own. beyondBound: for being larger than its reader takes, which it says.
QString UnreadablePreferencesText(const QString& path, bool ownFile, bool beyondBound = false);
// What the reading could not keep as the file holds it, each item by the window's
// name for it.
QString DamagedPreferencesText(const QString& path, const PreferencesReading& reading);
// The page the preferences file describes could not be shown whole.
QString PageNotShownText(const QString& path, const QString& firstFailure);

// Nothing of the field file could be read; beyondBound: for being larger than any
// field file the program writes, which the message says.
QString UnreadableFieldsText(const QString& path, bool beyondBound = false);
// The field file was read or first drawn with failures (the first one given); the
// document opens with fields of the held records the file holds. The damaged
// fields the reading found are named, the first few, then counted.
QString DamagedFieldsText(const QString& path, qsizetype fields, qsizetype held, const QString& firstFailure,
                          const DamagedFields& damaged = {});

// The table file was read up to its damage: the document opens with the rows and
// pictures read.
QString DamagedTableText(const QString& path, const TableFileReading& reading, qsizetype pictures);
// The table file could not be read at all; beyondBound: as for preferences.
QString UnreadableTableText(const QString& path, bool beyondBound = false);
// The numbering base of the preferences (file dv0) is not that of the table's
// rows (file tv0): the document opens with the table's. Appended to the
// preferences file's message, or its message alone.
QString BasesDisagreeText(const QString& dv0, Long preferencesBase, const QString& tv0, Long tableBase);
// The table was read whole but failed while it was shown.
QString TableNotShownText(const QString& path, const QString& firstFailure);

// Appended to a file's message when the document also failed, while it was first
// shown, on what the file holds.
QString AlsoFailedWhenShownText(const QString& firstFailure);
// Appended to the message of a file that the next save will keep beside the
// document; the table's is kept only until the user replaces the table.
QString WillBeKeptText(bool table);

// A file of the document that a save could not write (a folder, a pipe, a device,
// a link that leads nowhere a file can be written): the failure a save would give.
// Alone: the file's whole message; else appended to its reader's account.
QString CannotBeSavedText(const QString& path, const QString& failure, bool alone);

// What the open (atOpen), or a save to the name of base before it writes, did with a
// save of the document of base that was cut short.
QString InterruptedSaveText(const QString& base, const InterruptedCommit& commit, bool atOpen = true);
// Why a save under the document's name is refused while record, of a save cut
// short, is beside its files, and what the user can do: the hidden files it names
// that are there.
QString RecordBlocksSaveText(const QString& record, const QStringList& hidden);

// Why a save failed when what came to bear a file's name was not the file it had
// written (another program changed the folder meanwhile).
QString ReplacedBeforeItsPlaceText();
// Why a save under the document's name is refused once a save found that another
// program had changed its folder, and what the user can do.
QString ChangedFolderRefusesSaveText(const QString& folder);
// What a save found at a file's name that is no regular file (kind: WhatIsThere's).
QString OddEntryThereText(const QString& kind);
// Why a save cannot write a file: it, or its folder (named; empty: the file), is
// read-only (readOnly), or the user has no permission to write there. advice: the
// document's own save, which «Guardar como» can take elsewhere; else it only says
// that nothing was saved.
QString NotWritableText(const QString& folder, bool readOnly, bool advice);
// Why a save failed when, while it was writing, another program took away a file it
// had checked.
QString TakenAwayText();
// Why a save failed when the folder it writes in, opened once for all its files, is
// no longer the one its path leads to (another program moved or replaced it).
QString FolderChangedText(const QString& folder);
// Why a save failed when, while it was writing, another program put at a file's
// name something that is no file (kind says what: "una tubería", "una carpeta"...).
QString OddEntryLeftText(const QString& kind);

// A file a save kept as it was before replacing it: the name it is kept under, and
// whether a copy of it was found kept so already (a save cut short had kept it).
struct KeptFile {
    QString file;
    QString as;
    bool already = false;
};
// What a save wrote over files it could not read whole: the document's files, or its
// table alone (the table panel's Guardar onto the document's table file).
enum class SavedPart { Document, Table };
// A save kept these files as they were.
QString KeptFilesText(const std::vector<KeptFile>& kept, SavedPart saved = SavedPart::Document);
