#include "document/document_files.h"
#include "document/preferences_file.h"
#include "document/table_file.h"
#include "runtime/errors.h"
#include "support/document_fixtures.h"
#include "support/error_of.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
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
