#include "document/document_files.h"
#include "document/preferences_file.h"
#include "document/table_file.h"
#include "runtime/errors.h"
#include "support/child_process.h"
#include "support/document_fixtures.h"
#include "support/error_of.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using testsupport::DistinctPreferences;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

struct Document {
    Preferencias pref = DistinctPreferences();
    std::vector<StoredField> fields = std::vector<StoredField>(3);
    ListaCambios cambios;
    Tabla tabla;
    std::vector<Imagen> imagenes = {Imagen(), {QStringLiteral("a.bmp"), 1, 2}};
    Long IMGS = 1;

    DocumentFilesContents contents() const { return {pref, fields, cambios, tabla, imagenes, IMGS}; }
};

using testsupport::ErrorOf;

} // namespace

TEST(DocumentFiles, BaseNameIsThePathLessItsOwnExtension)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/home/ana/doc.dv0", "/home/ana/doc"},
        {"/home/ana/mis.docs/doc.dv0", "/home/ana/mis.docs/doc"},
        {"/home/ana/mis.docs/doc", "/home/ana/mis.docs/doc"},
        {"/home/ana/doc.tar.dv0", "/home/ana/doc.tar"},
        {"/home/ana/sorteo.2026", "/home/ana/sorteo.2026"},
        {"/home/ana/sorteo.2026.DV0", "/home/ana/sorteo.2026"},
        {"doc.mv0", "doc"},
        {"doc.tv0", "doc"},
        {"doc.gv0", "doc.gv0"},
        {"doc.dv0.bak", "doc.dv0.bak"},
        {"sinpunto", "sinpunto"},
        {"", ""},
    };
    for (const auto& [path, base] : cases)
        EXPECT_EQ(cogenombre(QString::fromUtf8(path)), QString::fromUtf8(base)) << path;
}

TEST(DocumentFiles, SavesTheThreeSiblingFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("v1.2")));
    const QString folder = dir.filePath(QStringLiteral("v1.2"));
    const Document doc;
    WriteBytes(folder + "/doc.dv0", "old");
    QFile::setPermissions(folder + "/doc.dv0", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);

    SaveDocumentFiles(folder + "/doc.dv0", doc.contents());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), (QStringList{"doc.dv0", "doc.mv0", "doc.tv0"}));
    EXPECT_EQ(ReadBytes(folder + "/doc.dv0"), EncodePreferences(doc.pref));
    EXPECT_EQ(ReadBytes(folder + "/doc.mv0"), EncodeFieldFile(doc.fields, doc.cambios));
    EXPECT_EQ(ReadBytes(folder + "/doc.mv0").size(), 2 * 1018);
    EXPECT_EQ(ReadBytes(folder + "/doc.tv0"), EncodeTableFile(doc.tabla, doc.imagenes, 1));
    EXPECT_EQ(QFile::permissions(folder + "/doc.dv0") & 0x7077 /* owner, group, other */,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup) << "a replaced file keeps its permissions";
}

TEST(DocumentFiles, AFailedSaveLeavesEveryFileAsItWas)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("doc"));
    WriteBytes(base + ".dv0", "old preferences");
    WriteBytes(base + ".mv0", "old fields");
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("doc.tv0"))); // the table file cannot be replaced
    const Document doc;
    EXPECT_EQ(ErrorOf([&] { SaveDocumentFiles(base + ".dv0", doc.contents()); }), rt::ErrPathFileAccess);
    EXPECT_EQ(ReadBytes(base + ".dv0"), "old preferences");
    EXPECT_EQ(ReadBytes(base + ".mv0"), "old fields");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), (QStringList{"doc.dv0", "doc.mv0"})) << "no temporary left";

    // A record that cannot be encoded stops the save before any file is touched.
    ASSERT_TRUE(QDir(dir.path()).rmdir(QStringLiteral("doc.tv0")));
    Document bad;
    bad.pref.nguiash = 9; // more guides than positions
    EXPECT_EQ(ErrorOf([&] { SaveDocumentFiles(base, bad.contents()); }), rt::ErrSubscriptOutOfRange);
    EXPECT_EQ(ReadBytes(base + ".dv0"), "old preferences");
    EXPECT_FALSE(QFile::exists(base + ".tv0"));

    EXPECT_EQ(ErrorOf([&] { SaveDocumentFiles(dir.filePath(QStringLiteral("no/such/doc")), doc.contents()); }), rt::ErrPathNotFound);
}

namespace {

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

TEST(DocumentFiles, AReadOnlyFileRefusesTheSave)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("doc"));
    WriteBytes(base + ".dv0", "old preferences");
    WriteBytes(base + ".tv0", "old table");
    ASSERT_TRUE(QFile::setPermissions(base + ".tv0", QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    EXPECT_EQ(ErrorOf([&] { SaveDocumentFiles(base + ".dv0", Document().contents()); }), rt::ErrPathFileAccess);
    EXPECT_EQ(ReadBytes(base + ".dv0"), "old preferences");
    EXPECT_EQ(ReadBytes(base + ".tv0"), "old table");
    EXPECT_EQ(Entries(dir.path()), (QStringList{"doc.dv0", "doc.tv0"}));

    EXPECT_EQ(ErrorOf([&] { WriteTableFile(base + ".tv0", Tabla()); }), rt::ErrPathFileAccess);
    EXPECT_EQ(ReadBytes(base + ".tv0"), "old table");
}

TEST(DocumentFiles, ASaveThroughALinkWritesWhatItPointsTo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("real")));
    WriteBytes(dir.filePath(QStringLiteral("real/doc.dv0")), "old");
    // Relative links, one of them to a link, one to a file not there yet.
    ASSERT_EQ(::symlink("real/doc.dv0", QFile::encodeName(dir.filePath(QStringLiteral("step.dv0"))).constData()), 0);
    ASSERT_EQ(::symlink("step.dv0", QFile::encodeName(dir.filePath(QStringLiteral("doc.dv0"))).constData()), 0);
    ASSERT_EQ(::symlink("real/doc.tv0", QFile::encodeName(dir.filePath(QStringLiteral("doc.tv0"))).constData()), 0);
    const Document doc;
    SaveDocumentFiles(dir.filePath(QStringLiteral("doc.dv0")), doc.contents());

    for (const char* link : {"doc.dv0", "step.dv0", "doc.tv0"})
        EXPECT_TRUE(QFileInfo(dir.filePath(QString::fromLatin1(link))).isSymLink()) << link;
    EXPECT_EQ(ReadBytes(dir.filePath(QStringLiteral("real/doc.dv0"))), EncodePreferences(doc.pref));
    EXPECT_EQ(ReadBytes(dir.filePath(QStringLiteral("real/doc.tv0"))), EncodeTableFile(doc.tabla, doc.imagenes, 1));
    EXPECT_EQ(Entries(dir.path()), (QStringList{"doc.dv0", "doc.mv0", "doc.tv0", "real", "step.dv0"}));
    EXPECT_EQ(Entries(dir.filePath(QStringLiteral("real"))), (QStringList{"doc.dv0", "doc.tv0"}));
}

TEST(DocumentFiles, ARenameFailingPartWayPutsTheOldFilesBack)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("doc"));
    // Two ways the last file fails once the first two are in place.
    const std::pair<const char*, std::function<void()>> sabotages[] = {
        {"a folder appears where the table goes", [&] { QDir(dir.path()).mkpath(QStringLiteral("doc.tv0/inside")); }},
        {"the staged table vanishes", [&] {
             for (const QString& name : QDir(dir.path()).entryList({QStringLiteral(".doc.tv0.~*")}, QDir::Hidden | QDir::Files))
                 QFile::remove(dir.filePath(name));
         }},
    };
    for (const auto& [what, sabotage] : sabotages) {
        WriteBytes(base + ".dv0", "old preferences");
        {
            AtomicFileSet set;
            set.stage(base + ".dv0", "new preferences");
            set.stage(base + ".mv0", "new fields"); // no such file before
            set.stage(base + ".tv0", "new table");
            sabotage();
            EXPECT_NE(ErrorOf([&] { set.commit(); }), 0) << what;
            EXPECT_EQ(ReadBytes(base + ".dv0"), "old preferences") << what;
            EXPECT_FALSE(QFile::exists(base + ".mv0")) << what;
        }
        QDir(base + ".tv0").removeRecursively();
        EXPECT_EQ(Entries(dir.path()), QStringList{"doc.dv0"}) << what << ": nothing left behind";
    }

    // A commit that succeeds leaves the new files only.
    AtomicFileSet set;
    set.stage(base + ".dv0", "new preferences");
    set.stage(base + ".tv0", "new table");
    set.commit();
    EXPECT_EQ(ReadBytes(base + ".dv0"), "new preferences");
    EXPECT_EQ(ReadBytes(base + ".tv0"), "new table");
    EXPECT_EQ(Entries(dir.path()), (QStringList{"doc.dv0", "doc.tv0"}));
}

// A commit that fails once the preferences are in place puts the old files back.
// Another program that swapped the kept old preferences for a link to a file of the
// user's meanwhile gets no link into the document's place, and that file stays as
// it was.
TEST(DocumentFiles, APutBackPutsInPlaceOnlyTheFileItKept)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("doc"));
    const QString elsewhere = dir.filePath(QStringLiteral("casa.dv0"));
    WriteBytes(elsewhere, "los datos de la casa");
    WriteBytes(base + ".dv0", "old preferences");
    WriteBytes(base + ".tv0", "old table");
    struct stat old {}, oldTable {};
    ASSERT_EQ(::stat(QFile::encodeName(base + ".dv0").constData(), &old), 0);
    ASSERT_EQ(::stat(QFile::encodeName(base + ".tv0").constData(), &oldTable), 0);
    int swapped = 0;
    {
        AtomicFileSet set;
        set.stage(base + ".dv0", "new preferences");
        set.stage(base + ".tv0", "new table");
        // The preferences are in place: their old file, kept beside, becomes a link,
        // and the new table vanishes, so the commit fails.
        const ScopedCommitWatch racer([&](int step) {
            if (step != 2)
                return;
            for (const QString& name : QDir(dir.path()).entryList({QStringLiteral(".doc.*.~*")}, QDir::Hidden | QDir::Files)) {
                const QByteArray hidden = QFile::encodeName(dir.filePath(name));
                struct stat info {};
                ASSERT_EQ(::lstat(hidden.constData(), &info), 0);
                const bool keptPreferences = name.startsWith(QStringLiteral(".doc.dv0.")) && info.st_ino == old.st_ino;
                const bool newTable = name.startsWith(QStringLiteral(".doc.tv0.")) && info.st_ino != oldTable.st_ino;
                if (!keptPreferences && !newTable)
                    continue;
                ASSERT_EQ(::unlink(hidden.constData()), 0);
                if (keptPreferences) {
                    ASSERT_TRUE(QFile::link(elsewhere, dir.filePath(name)));
                }
                ++swapped;
            }
        });
        EXPECT_EQ(ErrorOf([&] { set.commit(); }), rt::ErrPathNotFound);
    }
    ASSERT_EQ(swapped, 2);
    EXPECT_FALSE(QFileInfo(base + ".dv0").isSymLink());
    EXPECT_EQ(ReadBytes(elsewhere), "los datos de la casa");
    EXPECT_EQ(ReadBytes(base + ".tv0"), "old table");
}

// What another program leaves at a target's name once its new content is written,
// and that no file can be kept from: the commit fails, says what is there and names
// the target, and the other file stays as it was.
TEST(DocumentFiles, WhatIsLeftAtATargetsNameIsNamed)
{
    const std::pair<const char*, std::function<void(const QByteArray&)>> left[] = {
        {"una tubería", [](const QByteArray& path) { ASSERT_EQ(::mkfifo(path.constData(), 0600), 0); }},
        {"una carpeta", [](const QByteArray& path) { ASSERT_EQ(::mkdir(path.constData(), 0700), 0); }},
    };
    for (const auto& [what, put] : left) {
        SCOPED_TRACE(what);
        QTemporaryDir dir;
        const QString base = dir.filePath(QStringLiteral("doc"));
        WriteBytes(base + ".dv0", "old preferences");
        WriteBytes(base + ".tv0", "old table");
        AtomicFileSet set;
        set.stage(base + ".dv0", "new preferences");
        set.stage(base + ".tv0", "new table");
        ASSERT_TRUE(QFile::remove(base + ".tv0"));
        put(QFile::encodeName(base + ".tv0"));
        try {
            set.commit();
            ADD_FAILURE() << "committed";
        } catch (const rt::RuntimeError& e) {
            EXPECT_EQ(e.number(), rt::ErrPathFileAccess);
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(what)) && e.description().contains(base + ".tv0"))
                << e.description().toStdString();
        }
        EXPECT_EQ(ReadBytes(base + ".dv0"), "old preferences");
    }
}

TEST(DocumentFiles, AnyNameTheFolderTakesCanBeSaved)
{
    QTemporaryDir dir;
    // The longest name a folder takes, and one whose cut would split a character.
    for (const QString& stem : {QString(255 - 4, u'n'), QString(244, u'n') + QStringLiteral("ñ") + QString(5, u'n')}) {
        const QString path = dir.filePath(stem + QStringLiteral(".dv0"));
        ASSERT_EQ(QFile::encodeName(QFileInfo(path).fileName()).size(), 255);
        WriteBytes(path, "old");
        SaveDocumentFiles(path, Document().contents());
        EXPECT_EQ(ReadBytes(path), EncodePreferences(Document().pref));
        EXPECT_EQ(Entries(dir.path()).size(), 3) << "no temporary left";
        ASSERT_TRUE(QDir(dir.path()).removeRecursively() && QDir().mkpath(dir.path()));
    }
}

// What saves cut short left beside a document's files (hidden temporary and kept
// files) goes with the next save of those files; nothing else does.
TEST(DocumentFiles, ASaveRemovesWhatASaveCutShortLeftAndNothingElse)
{
    QTemporaryDir dir;
    const QString longStem(251, u'n'); // its siblings' names are cut to fit the folder
    const QString longFile = longStem + QStringLiteral(".dv0");
    const QString longSibling = u'.' + longFile.left(255 - 10) + QStringLiteral(".~");
    const QStringList left = {
        ".doc.dv0.~0", ".doc.dv0.~abc12", ".doc.mv0.~1z141z3", ".doc.tv0.~k", longSibling + QStringLiteral("q3x"),
    };
    const QStringList kept = {
        ".doc.dv0.~ABC",      // not a tag the save writes
        ".doc.dv0.~1z141z4",  // beyond 32 bits
        ".doc.dv0.~00a",      // no leading zero in a tag
        ".doc.dv0.~",         ".doc.dv0.~abc.bak", ".doc.dv0.~abc-", "doc.dv0.~abc", ".doc.dv0~abc",
        ".otro.dv0.~abc",     ".doc.gv0.~abc",     ".doc.dv0x.~abc", "doc-dañada.tv0",
        ".doc.dv0.~enlace",   // a link of that shape
        ".doc.dv0.~dir",      // a folder of that shape
    };
    for (const QString& name : left + kept) {
        if (name.endsWith(QStringLiteral("enlace")))
            ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("doc-dañada.tv0")), dir.filePath(name)));
        else if (name.endsWith(QStringLiteral("~dir")))
            ASSERT_TRUE(QDir(dir.path()).mkdir(name));
        else
            WriteBytes(dir.filePath(name), "left");
    }
    WriteBytes(dir.filePath(QStringLiteral("doc.dv0")), "old");
    SaveDocumentFiles(dir.filePath(QStringLiteral("doc.dv0")), Document().contents());
    SaveDocumentFiles(dir.filePath(longFile), Document().contents());

    QStringList expected = kept + QStringList{"doc.dv0", "doc.mv0", "doc.tv0", longFile, longStem + ".mv0",
                                              longStem + ".tv0"};
    std::sort(expected.begin(), expected.end());
    QStringList entries = Entries(dir.path());
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, expected);
}

namespace {

// Saves a document's three files in a child process that dies, as a killed program
// does, at that step of the commit; true when it died there.
bool SaveKilledAt(const QString& path, const Document& doc, int step)
{
    return testsupport::ExitCodeOfChild([&] {
        const ScopedCommitWatch watch([step](int now) {
            if (now == step)
                ::_exit(0);
        });
        SaveDocumentFiles(path, doc.contents());
        ::_exit(1);
    }) == 0;
}

QStringList Hidden(const QString& folder)
{
    return Entries(folder).filter(QRegularExpression(QStringLiteral("^\\.")));
}

} // namespace

// The hidden files of a commit cut short are the only copies of what they hold: the
// clean-up of another save beside them spares them (and removes nothing while a
// record there cannot be read), a save of the same files waits for them, and
// finishing the commit puts the files together and leaves nothing hidden.
TEST(DocumentFiles, TheHiddenFilesOfACommitCutShortStayUntilItIsFinished)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("doc"));
    for (const char* ext : {".dv0", ".mv0", ".tv0"})
        WriteBytes(base + ext, QByteArray("old") + ext);
    const Document doc;
    ASSERT_TRUE(SaveKilledAt(base + ".dv0", doc, 2)); // the preferences in place, the rest not
    const QStringList hidden = Hidden(dir.path());
    ASSERT_EQ(hidden.size(), 6) << hidden.join(u' ').toStdString(); // the record, three old files, two new ones
    const QString record = dir.filePath(QStringLiteral(".doc.dv0.~journal"));
    ASSERT_TRUE(hidden.contains(QStringLiteral(".doc.dv0.~journal")));

    WriteBytes(dir.filePath(QStringLiteral(".doc.tv0.~abc")), "left by a save cut short before its record");
    WriteFileAtomically(base + ".tv0", "the table panel's own save");
    EXPECT_EQ(Hidden(dir.path()).join(u' '), hidden.join(u' ')) << "its own leftover goes, the commit's files stay";

    const QByteArray written = ReadBytes(record);
    WriteBytes(record, "dañado");
    WriteBytes(dir.filePath(QStringLiteral(".doc.tv0.~abd")), "left");
    WriteFileAtomically(base + ".tv0", "again");
    QStringList withLeftover = QStringList(hidden) << QStringLiteral(".doc.tv0.~abd");
    withLeftover.sort();
    EXPECT_EQ(Hidden(dir.path()).join(u' '), withLeftover.join(u' ')) << "while a record cannot be read, nothing goes";
    WriteBytes(record, written);

    EXPECT_EQ(ErrorOf([&] { SaveDocumentFiles(base + ".dv0", doc.contents()); }), rt::ErrPathFileAccess);
    EXPECT_EQ(ErrorOf([&] { CheckDocumentFilesCanBeSaved(base + ".dv0"); }), rt::ErrPathFileAccess);
    EXPECT_EQ(ReadBytes(base + ".dv0"), EncodePreferences(doc.pref)) << "the refused save changed nothing";

    const InterruptedCommit finished = FinishInterruptedSave(base);
    EXPECT_EQ(finished.outcome, InterruptedCommit::Completed);
    EXPECT_EQ(finished.record, record);
    EXPECT_EQ(ReadBytes(base + ".mv0"), EncodeFieldFile(doc.fields, doc.cambios));
    EXPECT_EQ(ReadBytes(base + ".tv0"), EncodeTableFile(doc.tabla, doc.imagenes, 1));
    EXPECT_EQ(Hidden(dir.path()), QStringList{".doc.tv0.~abd"});
    EXPECT_EQ(FinishInterruptedSave(base).outcome, InterruptedCommit::None);
}

// A commit cut short at each step: finished when every new file is there whole,
// else undone (a file that was not there before goes again); a record that is not
// whole, or that names other files, is left with everything it names.
TEST(DocumentFiles, ACommitCutShortIsFinishedWhenEveryNewFileIsWholeElseUndone)
{
    const Document doc;
    const QByteArray newFiles[] = {EncodePreferences(doc.pref), EncodeFieldFile(doc.fields, doc.cambios),
                                   EncodeTableFile(doc.tabla, doc.imagenes, 1)};
    const QByteArray oldFiles[] = {"old preferences", QByteArray(), "old table"}; // no field file before
    const char* const extensions[] = {".dv0", ".mv0", ".tv0"};
    // Changes one hidden file the commit left: the new content of the field file.
    const auto changeNewFields = [](const QString& folder) {
        for (const QString& name : QDir(folder).entryList({QStringLiteral(".doc.mv0.~*")}, QDir::Hidden | QDir::Files))
            WriteBytes(QDir(folder).filePath(name), "changed");
    };
    const auto rewriteRecord = [](QByteArray from, QByteArray to) {
        return [from, to](const QString& folder) {
            const QString record = QDir(folder).filePath(QStringLiteral(".doc.dv0.~journal"));
            WriteBytes(record, ReadBytes(record).replace(from, to));
        };
    };
    const struct {
        const char* what;
        int step;
        std::function<void(const QString& folder)> after = {};
        InterruptedCommit::Outcome outcome = InterruptedCommit::Completed;
    } rows[] = {
        {"every file written, no record yet", 0, {}, InterruptedCommit::None},
        {"the record written, nothing in place", 1},
        {"one file in place", 2},
        {"two files in place", 3},
        {"all three in place", 4},
        {"one file in place, the new field file then changed", 2, changeNewFields, InterruptedCommit::RolledBack},
        {"the record written, the new field file then changed", 1, changeNewFields, InterruptedCommit::RolledBack},
        {"one file in place, the record then of another version", 2, rewriteRecord("commit 1\n", "commit 2\n"),
         InterruptedCommit::Left},
        {"one file in place, the record then cut short", 2,
         [](const QString& folder) {
             const QString record = QDir(folder).filePath(QStringLiteral(".doc.dv0.~journal"));
             WriteBytes(record, ReadBytes(record).chopped(10));
         },
         InterruptedCommit::Left},
        {"one file in place, the record then naming another file", 2, rewriteRecord("/doc.tv0\n", "/otro.tv0\n"),
         InterruptedCommit::Left},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        QTemporaryDir dir;
        const QString base = dir.filePath(QStringLiteral("doc"));
        for (int f : {0, 2})
            WriteBytes(base + extensions[f], oldFiles[f]);
        ASSERT_TRUE(SaveKilledAt(base + ".dv0", doc, row.step));
        if (row.after)
            row.after(dir.path());
        const QStringList left = Entries(dir.path());

        const InterruptedCommit finished = FinishInterruptedSave(base);
        EXPECT_EQ(finished.outcome, row.outcome);
        EXPECT_EQ(finished.failure.has_value() || finished.distrust != InterruptedCommit::Trusted,
                  row.outcome == InterruptedCommit::Left);
        switch (row.outcome) {
        case InterruptedCommit::Completed:
            for (int f : {0, 1, 2})
                EXPECT_EQ(ReadBytes(base + extensions[f]), newFiles[f]) << extensions[f];
            EXPECT_EQ(Entries(dir.path()), (QStringList{"doc.dv0", "doc.mv0", "doc.tv0"}));
            break;
        case InterruptedCommit::RolledBack:
            for (int f : {0, 2})
                EXPECT_EQ(ReadBytes(base + extensions[f]), oldFiles[f]) << extensions[f];
            EXPECT_EQ(Entries(dir.path()), (QStringList{"doc.dv0", "doc.tv0"}));
            break;
        case InterruptedCommit::None:
        case InterruptedCommit::Left:
            EXPECT_EQ(Entries(dir.path()), left) << "nothing touched";
            break;
        }
    }
}

// A full disk while a file is kept beside the document is told as such.
TEST(DocumentFiles, KeepingAFileBesideOnAFullDiskSaysTheDiskIsFull)
{
    QTemporaryDir dir;
    const QByteArray mountPoint = QFile::encodeName(dir.path());
    // In a file system of its own, of a few files, that the child fills.
    const int code = testsupport::ExitCodeOfChild([&] {
        if (!testsupport::EnterOwnMountNamespace()
            || ::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=1m,nr_inodes=8") != 0)
            ::_exit(2);
        const QString file = dir.filePath(QStringLiteral("doc.tv0"));
        WriteBytes(file, "damaged table");
        for (int n = 0; n < 100; ++n)
            if (!QFile(dir.filePath(QStringLiteral("f%1").arg(n))).open(QIODevice::WriteOnly))
                break;
        ::_exit(ErrorOf([&] {
            AtomicFileSet set;
            set.keepBeside(file, QStringLiteral("-dañada"));
        }) == 61 ? 0 : 1);
    });
    if (code == 2)
        GTEST_SKIP() << "no file system of its own can be made here";
    EXPECT_EQ(code, 0);
}
