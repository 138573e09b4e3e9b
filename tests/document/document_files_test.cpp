#include "document/document_files.h"
#include "document/preferences_file.h"
#include "document/table_file.h"
#include "runtime/errors.h"
#include "support/document_fixtures.h"
#include "support/error_of.h"

#include <QDir>
#include <QTemporaryDir>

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

TEST(DocumentFiles, BaseNameCutsOnlyTheFileName)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/home/ana/doc.dv0", "/home/ana/doc"},
        {"/home/ana/mis.docs/doc.dv0", "/home/ana/mis.docs/doc"},
        {"/home/ana/mis.docs/doc", "/home/ana/mis.docs/doc"},
        {"/home/ana/doc.tar.dv0", "/home/ana/doc"},
        {"doc.mv0", "doc"},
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
