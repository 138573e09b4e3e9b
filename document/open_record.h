#pragma once
// What the opening of a document learnt of each of its three files: what the
// reader could not take as the file holds it, and what failed while the document
// was first shown. The one message per file, the modified mark and the files the
// next save keeps beside the document all come from it.

#include "runtime/errors.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <utility>
#include <vector>

// In the order an open reads them, which is the order of their messages.
enum class DocumentFile { Preferences = 0, Fields = 1, Table = 2 };

struct OpenedFile {
    QString path;
    // The reader's own account of what it could not take; empty when it took the
    // file whole (or there was no file).
    QString reading;
    bool takenWhole = true;
    // Failures on what the file holds while the document was first shown.
    qsizetype failures = 0;
    std::optional<rt::RuntimeError> firstFailure;
    // The field file: the fields the document opens with, of the records held.
    qsizetype fields = 0;
    qsizetype recordsHeld = 0;
    // The preferences file: the items the document took as the file holds them
    // (none when it took nothing of the file).
    QStringList itemsFromFile;
    // What a save to the file would fail with, for what it is (no regular file).
    std::optional<rt::RuntimeError> saveFailure;

    // Read whole and shown whole.
    bool sound() const { return takenWhole && failures == 0; }
};

class OpenRecord {
public:
    // ownFiles: the document is opened from these files, so a save replaces them;
    // false for one file loaded into a document as a template, never written back.
    explicit OpenRecord(bool ownFiles = true) : ownFiles_(ownFiles) {}
    bool ownFiles() const { return ownFiles_; }

    OpenedFile& file(DocumentFile f) { return files_[static_cast<size_t>(f)]; }
    const OpenedFile& file(DocumentFile f) const { return files_[static_cast<size_t>(f)]; }

    // A failure on what file f holds.
    void report(DocumentFile f, const rt::RuntimeError& e);
    // A failure not tied to a file by its reporter: it belongs to the file whose
    // contents the document is being built from now.
    void report(const rt::RuntimeError& e) { report(current_, e); }
    void setCurrent(DocumentFile f) { current_ = f; }
    // A failure of the program's own settings (the zoom step), not of what any file
    // holds: told once, apart from the files' messages; it marks no file.
    void reportApart(const rt::RuntimeError& e)
    {
        if (!apart_)
            apart_ = e;
    }

    // A reader did not take file f whole; text is its account of what opens.
    void notWhole(DocumentFile f, const QString& text);

    // Notes each file that a save could not write for what it is.
    void checkSaveTargets();
    // What the open did with a save of the document cut short, as its message.
    void setInterruptedSave(const QString& text) { interruptedSave_ = text; }

    // Some file was not read or shown whole: a save would write something else.
    bool damaged() const;
    // The files a save must keep beside the document before replacing them: those
    // not read or shown whole that are regular files.
    std::vector<std::pair<DocumentFile, QString>> filesToKeep() const;
    // What became of a save cut short, then one message per file that was not read
    // or shown whole or cannot be saved, in file order (with a file named only by
    // its path); failures of a file of no path come apart, after those reported apart.
    QStringList messages() const;
    std::vector<rt::RuntimeError> failuresWithoutFile() const;

private:
    std::array<OpenedFile, 3> files_;
    DocumentFile current_ = DocumentFile::Preferences;
    QString interruptedSave_;
    std::optional<rt::RuntimeError> apart_;
    bool ownFiles_ = true;
};
