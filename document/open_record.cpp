/*
 * Turns what went wrong while a document was opened into the open's outcome. report and notWhole
 * mark one of three per-file records unsound, and checkSaveTargets notes what a save to each named
 * path would fail with. damaged, filesToKeep and messages then read the records in file order.
 * MessageOf builds a file's message from the reader's own account, or a text per file kind when
 * the reader gave none. failuresWithoutFile gathers the errors that have no path to name.
 */
#include "document/open_record.h"

#include "document/document_files.h"
#include "document/file_messages.h"

#include <QFileInfo>

namespace {

// A file that a save can keep beside the document as it is.
bool Keepable(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QString MessageOf(DocumentFile kind, const OpenedFile& f, bool ownFiles)
{
    const QString cannotSave = f.saveFailure ? FailureText(*f.saveFailure) : QString();
    // A sound file reaches here only when its saveFailure is set, so it gets the cannot-be-saved
    // text alone.
    if (f.sound())
        return CannotBeSavedText(f.path, cannotSave, true);
    const QString first = f.firstFailure ? FailureText(*f.firstFailure) : QString();
    QString text = f.reading;
    if (text.isEmpty()) {
        switch (kind) {
        case DocumentFile::Preferences: text = PageNotShownText(f.path, first); break;
        case DocumentFile::Fields: text = DamagedFieldsText(f.path, f.fields, f.recordsHeld, first); break;
        case DocumentFile::Table: text = TableNotShownText(f.path, first); break;
        }
    } else if (f.failures > 0) {
        text += AlsoFailedWhenShownText(first);
    }
    if (f.saveFailure)
        text += CannotBeSavedText(f.path, cannotSave, false);
    // Only a document's own files are replaced by its save, and so kept first.
    if (ownFiles && Keepable(f.path))
        text += WillBeKeptText(kind == DocumentFile::Table);
    return text;
}

} // namespace

void OpenRecord::report(DocumentFile f, const rt::RuntimeError& e)
{
    OpenedFile& file = this->file(f);
    // Every failure is counted but only the first is kept; the post-increment tests the count
    // before it grows, so only the first report stores its error.
    if (file.failures++ == 0)
        file.firstFailure = e;
}

void OpenRecord::notWhole(DocumentFile f, const QString& text)
{
    OpenedFile& file = this->file(f);
    file.takenWhole = false;
    file.reading = text;
}

void OpenRecord::checkSaveTargets()
{
    for (OpenedFile& f : files_)
        if (!f.path.isEmpty())
            f.saveFailure = SaveFailureOfOddEntry(f.path);
}

bool OpenRecord::damaged() const
{
    for (const OpenedFile& f : files_)
        if (!f.sound())
            return true;
    return false;
}

std::vector<std::pair<DocumentFile, QString>> OpenRecord::filesToKeep() const
{
    std::vector<std::pair<DocumentFile, QString>> keep;
    for (size_t k = 0; k < files_.size(); ++k)
        if (!files_[k].sound() && Keepable(files_[k].path))
            keep.emplace_back(static_cast<DocumentFile>(k), files_[k].path);
    return keep;
}

QStringList OpenRecord::messages() const
{
    QStringList out;
    if (!interruptedSave_.isEmpty())
        out << interruptedSave_;
    for (size_t k = 0; k < files_.size(); ++k) {
        const OpenedFile& f = files_[k];
        // A file with no path gets no message here; its first failure is returned by
        // failuresWithoutFile instead.
        if ((!f.sound() || f.saveFailure) && !f.path.isEmpty())
            out << MessageOf(static_cast<DocumentFile>(k), f, ownFiles_);
    }
    return out;
}

std::vector<rt::RuntimeError> OpenRecord::failuresWithoutFile() const
{
    std::vector<rt::RuntimeError> out;
    // The error reported apart comes before any failure of a file with no path.
    if (apart_)
        out.push_back(*apart_);
    for (const OpenedFile& f : files_)
        if (f.path.isEmpty() && f.firstFailure)
            out.push_back(*f.firstFailure);
    return out;
}
