// The environment options tree and the start-up file it saves.

#include "prefs_fixture.h"

#include "document/preferences_file.h"
#include "shell/environment_loader.h"
#include "support/document_fixtures.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeWidget>

using testsupport::Services;

namespace {

// Fixture for the environment options form: before each test it gives the global Entorno record
// known sizes, alignment and italics, so the tree's checked nodes and captions can be predicted.
class EnvironmentOptionsTest : public PrefsDialogTest {
protected:
    void SetUp() override
    {
        PrefsDialogTest::SetUp();
        // The per-user folders of a test run, not the user's own.
        QStandardPaths::setTestModeEnabled(true);
        // Number 12, fraction 9, key 10 and label 24 points, alignment 2 and no italics; the tree
        // test reads these back as one checked node per group.
        Entorno = A4Document();
        Entorno.sizenumero = 12;
        Entorno.sizeserifrac = 9;
        Entorno.tamclave = 10;
        Entorno.sizeetiqueta = 24;
        Entorno.alineacion = 2;
        Entorno.cursiva = false;
    }
    void TearDown() override
    {
        // Turned off again so tests outside this fixture use the real per-user folders.
        QStandardPaths::setTestModeEnabled(false);
        PrefsDialogTest::TearDown();
    }
    frmOptions& Options() { return Instance<frmOptions>(); }
    // Column 0 of each node holds its check box.
    bool Checked(int node) { return Options().Nodes(node)->checkState(0) == Qt::Checked; }
    void Toggle(int node)
    {
        QTreeWidgetItem* item = Options().Nodes(node);
        item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
};

} // namespace

TEST_F(EnvironmentOptionsTest, TheTreeShowsTheDefaultsOfNewDocuments)
{
    frmOptions& o = Options();
    EXPECT_EQ(o.TreeView1->topLevelItemCount(), 2);
    EXPECT_EQ(o.TreeView1->topLevelItem(1), o.Nodes(19));
    EXPECT_EQ(o.Nodes(1)->childCount(), 9);
    EXPECT_EQ(o.Nodes(4)->text(0), QStringLiteral("8 puntos"));
    EXPECT_EQ(o.Nodes(36)->text(0), QStringLiteral("24 puntos"));
    EXPECT_EQ(o.Nodes(13)->text(0), QStringLiteral("Centro"));
    EXPECT_EQ(o.Nodes(32)->parent(), o.Nodes(1));
    EXPECT_EQ(o.Nodes(37)->parent(), o.Nodes(32));
    // The nodes the fixture's values select; 31 is the custom key node, because 10 points is on no
    // fixed node of that group.
    const std::vector<int> checked = {2, 6, 9, 10, 14, 16, 22, 31, 36};
    // Every node from 1 to kNodos is compared with the list, so a stray check anywhere fails with
    // its index in the trace.
    for (int i = 1; i <= frmOptions::kNodos; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Checked(i), std::find(checked.begin(), checked.end(), i) != checked.end());
    }
    // The key size of 10 is on no fixed node: its custom node shows it.
    EXPECT_EQ(o.Nodes(31)->text(0), QStringLiteral("10 puntos"));
    EXPECT_EQ(o.Nodes(8)->text(0), QStringLiteral("Personalizar"));
    EXPECT_TRUE(o.Nodes(32)->isExpanded());
    EXPECT_FALSE(o.Nodes(3)->isExpanded());
}

TEST_F(EnvironmentOptionsTest, AcceptingWithoutEditsKeepsEveryValue)
{
    // A fractional size that no fixed node shows must come back from the tree unchanged.
    Entorno.sizenumero = 7.5;
    const Preferencias before = Entorno;
    Options().cmdOK_Click();
    EXPECT_EQ(Entorno, before);
    // Accepting unloads the form.
    EXPECT_FALSE(PeekInstance<frmOptions>()->IsLoaded());
}

TEST_F(EnvironmentOptionsTest, ExclusiveGroupsKeepOneMemberAndAnEmptyGroupLeavesItsField)
{
    // Checking node 13 clears the other members of its group, 12 and 14.
    Toggle(13);
    EXPECT_FALSE(Checked(14));
    EXPECT_FALSE(Checked(12));
    Toggle(33);
    EXPECT_FALSE(Checked(36));
    Toggle(5); // number size 9
    Toggle(5); // unchecked again: the group is empty
    Toggle(3); // a heading: nothing else changes
    EXPECT_FALSE(Checked(6));
    EXPECT_FALSE(Checked(5));
    Toggle(17);
    Toggle(19);
    Options().cmdOK_Click();
    // Alignment 6 and label size 8 come from the checked nodes; the emptied number-size group
    // leaves sizenumero at the fixture's 12 rather than clearing it.
    EXPECT_EQ(Entorno.alineacion, 6);
    EXPECT_EQ(Entorno.sizeetiqueta, 8);
    EXPECT_EQ(Entorno.sizenumero, 12);
    EXPECT_TRUE(Entorno.cursiva);
    EXPECT_FALSE(Entorno.dupli == A4Document().dupli);
}

// The last fixed size of each group, 24 points, is stored like the others.
TEST_F(EnvironmentOptionsTest, EachGroupStoresItsTwentyFourPointChoice)
{
    // Each case pairs a node with a pointer to the double member it sets, so one loop covers all
    // four size groups.
    const struct {
        int node;
        double Preferencias::* field;
    } cases[] = {{7, &Preferencias::sizenumero},
                 {24, &Preferencias::sizeserifrac},
                 {30, &Preferencias::tamclave},
                 {36, &Preferencias::sizeetiqueta}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        // Set to 9 first, so the 24-point node starts unchecked and the stored value visibly
        // changes.
        Entorno.*c.field = 9;
        ASSERT_FALSE(Checked(c.node));
        Toggle(c.node);
        Options().cmdOK_Click();
        EXPECT_EQ(Entorno.*c.field, 24);
    }
}

TEST_F(EnvironmentOptionsTest, CaptionsTakeOnlyALeadingNumberAboveZero)
{
    struct Edit {
        const char* caption;
        bool taken;
    };
    // A custom size beyond what a document's preferences hold is refused too.
    const std::vector<Edit> edits = {{"abc", false}, {"0", false},         {"-5", false},   {"", false},
                                     {"7.5 pt", true}, {"720 puntos", true}, {"720.5", false}, {" 1 4", true}};
    // Each caption is typed into custom node 25; a refused one is put back to the text it had
    // before.
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.caption);
        QTreeWidgetItem* node = Options().Nodes(25);
        const QString before = node->text(0);
        node->setText(0, QString::fromLatin1(e.caption));
        // Example: "7.5 pt" and " 1 4" keep a leading number above zero and stay, while "720.5"
        // lies beyond the largest custom size taken (720 is still taken) and the previous caption
        // returns.
        EXPECT_EQ(node->text(0), e.taken ? QString::fromLatin1(e.caption) : before);
    }
    Toggle(25);
    Options().Nodes(4)->setText(0, QStringLiteral("10 puntos"));
    Toggle(4);
    Options().cmdOK_Click();
    // The last caption taken, " 1 4", stores 14 through custom node 25; fixed node 4, renamed to
    // "10 puntos", still stores its own 8.
    EXPECT_EQ(Entorno.sizeserifrac, 14);
    EXPECT_EQ(Entorno.sizenumero, 8);
}

TEST_F(EnvironmentOptionsTest, CancelStoresNothing)
{
    const Preferencias before = Entorno;
    Toggle(2);
    Toggle(27);
    Options().cmdCancel_Click();
    EXPECT_EQ(Entorno, before);
}

TEST_F(EnvironmentOptionsTest, SavedStartupFileIsReadBackAtTheNextStart)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Inicio.STP"));
    Toggle(13);
    // The file service answers the save dialog with this path.
    Services().files->expectPath(path);
    Options().Command1_Click();
    // Saving the start-up file keeps the form open, unlike Aceptar.
    EXPECT_TRUE(Options().IsLoaded());
    ASSERT_EQ(Services().files->requests.size(), 1u);
    const platform::FileDialogRequest& r = Services().files->requests[0];
    EXPECT_EQ(r.title, QStringLiteral("Guardar archivo"));
    EXPECT_EQ(r.filter, QStringLiteral("Archivos de Inicio |*.STP"));
    EXPECT_EQ(r.flags, 2);
    EXPECT_EQ(r.fileName, frmOptions::DefaultStartupFile());
    // The tree is stored into Entorno before writing, so the toggled node 13 already gives
    // alignment 6.
    EXPECT_EQ(Entorno.alineacion, 6);
    EXPECT_EQ(testsupport::CrLfLines(testsupport::ReadBytes(path)).size(), 92 + 1);
    // Reading the file back gives an equal record, so the writer and ReadEnvironmentFile agree on
    // every field.
    EXPECT_EQ(ReadEnvironmentFile(path), Entorno);
    // Cancelled: no file, but the tree is stored.
    Toggle(12);
    // A null answer stands for a cancelled save dialog.
    Services().files->expectPath(std::nullopt);
    const QString other = dir.filePath(QStringLiteral("otro.STP"));
    Options().Command1_Click();
    EXPECT_FALSE(QFile::exists(other));
    // Node 12 is stored even though no file was written, giving alignment 0.
    EXPECT_EQ(Entorno.alineacion, 0);
}

TEST_F(EnvironmentOptionsTest, TheDefaultFileIsTheOneStartUpReadsFirst)
{
    const QString target = frmOptions::DefaultStartupFile();
    QFile::remove(target);
    Services().files->expectPath(target);
    Options().Command1_Click();
    // The path saved to becomes the one RutaEntorno returns, and CargaEntorno then fills both
    // Entorno and PrefsActivo from it.
    EXPECT_EQ(RutaEntorno(), target);
    CargaEntorno();
    EXPECT_EQ(Entorno.tamclave, 10);
    EXPECT_EQ(PrefsActivo, Entorno);
    // The default file lives in the test-mode folder; it is removed so other runs start without
    // it.
    QFile::remove(target);
}

TEST_F(EnvironmentOptionsTest, AFailedWriteIsReportedAndLeavesThePreviousFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Inicio.STP"));
    WritePreferencesFile(path, A4Document());
    const QByteArray before = testsupport::ReadBytes(path);
    Entorno.nguiash = 3; // more guides than positions: the file cannot be written whole
    Services().files->expectPath(path);
    Services().messages->expect(platform::vbOK);
    Options().Command1_Click();
    // A single error message, whose text begins with the error number 9.
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_TRUE(Shown()[0].text.startsWith(QStringLiteral(" 9: ")));
    // Byte-for-byte the same and still the only file in the folder: the failed write leaves no
    // partial or extra file behind.
    EXPECT_EQ(testsupport::ReadBytes(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}
