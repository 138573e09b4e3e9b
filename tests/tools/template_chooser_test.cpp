/*
 * Tests the template chooser Form1, which lists the files of one chosen type in a folder and hands
 * back a path and an answer in salida. SetUp writes files of several extensions, in mixed case,
 * into a temporary folder with a subfolder. Run scripts the modal dialog service to play the
 * user's part and then runs the form modally. The tests check the answer each way out leaves, the
 * filtering and path building, that a second showing keeps the folder and file, and the message
 * for a volume that cannot be opened.
 */
#include "tools/template_chooser.h"

#include "support/document_fixtures.h"
#include "support/scripted_services.h"
#include "tool_fixtures.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testsupport::Services;
using toolfixtures::Rows;

namespace {

class TemplateChooser : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Any chooser left over from earlier tests is dropped, so each test starts from a new
        // form.
        DropInstance<Form1>();
        ASSERT_TRUE(dir_.isValid());
        for (const char* name : {"a.mv0", "B.MV0", "c.gv0", "d.dv0", "e.tv0", "f.txt"})
            testsupport::WriteBytes(dir_.filePath(QString::fromLatin1(name)), "x");
        ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("sub")));
        testsupport::WriteBytes(dir_.filePath(QStringLiteral("sub/g.mv0")), "x");
        folder_ = QDir(dir_.path()).absolutePath();
    }
    void TearDown() override { DropInstance<Form1>(); }

    // Shows the chooser modally; play acts as the user.
    static Form1& Run(std::function<void(Form1&)> play)
    {
        Form1& f = Instance<Form1>();
        // The scripted dialog service calls play with the widget being run, which is this form.
        Services().dialogs->expect([play](QWidget* w) { play(static_cast<Form1&>(*w)); });
        platform::Dialogs().runModal(&f);
        // The form is read back through PeekInstance, so the close box case, which unloads it, can
        // still be checked.
        return *PeekInstance<Form1>();
    }

    QTemporaryDir dir_;
    QString folder_;
};

// The three buttons answer 0, 1 and 2, and Esc answers like Cancelar. All of these leave the form
// loaded, while the close box answers 3 and unloads it.
TEST_F(TemplateChooser, EachWayOutLeavesItsAnswer)
{
    const struct {
        const char* way;
        std::function<void(Form1&)> play;
        int salida;
        bool stillLoaded;
    } cases[] = {
        {"Cargar plantilla", [](Form1& f) { f.Command1[0]->click(); }, 0, true},
        {"Cargar grupo", [](Form1& f) { f.Command1[1]->click(); }, 1, true},
        {"Cancelar", [](Form1& f) { f.Command1[2]->click(); }, 2, true},
        {"Esc", [](Form1& f) { static_cast<QDialog&>(f).reject(); }, 2, true},
        {"close box", [](Form1& f) { f.close(); }, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        Form1& f = Run(c.play);
        EXPECT_EQ(f.salida, c.salida);
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(f.IsLoaded(), c.stillLoaded);
    }
    // Instance reuses the loaded form, so its default button is checked after the last way out.
    EXPECT_TRUE(Instance<Form1>().Command1[2]->isDefault()) << "Enter is Cancelar";
}

TEST_F(TemplateChooser, ListsTheFilesOfTheChosenTypeAndHandsOnTheirPath)
{
    Form1& f = Instance<Form1>();
    f.titulo = QStringLiteral("Cargar plantilla para Nuevo 1 / Abrir un archivo existente..");
    f.SetTag(QStringLiteral("33"));
    Form1& shown = Run([&](Form1& c) {
        EXPECT_EQ(c.windowTitle(), c.titulo);
        EXPECT_EQ(c.salida, 3);
        EXPECT_EQ(c.Frame1->title(), QStringLiteral("Tipo de archivo"));
        EXPECT_TRUE(c.Option1[0]->isChecked());
        EXPECT_FALSE(c.Option1[1]->isEnabled()) << "tables are no templates";
        c.SetDir1Path(folder_);
        // Only .mv0 files are listed for the first type, with upper-case extensions included. The
        // .txt file and the file in the subfolder do not appear.
        EXPECT_EQ(Rows(c.File1), (QStringList{"a.mv0", "B.MV0"})) << "extensions in any case";
        EXPECT_TRUE(c.Dir1->findItems(QStringLiteral("sub"), Qt::MatchEndsWith).size() == 1);

        c.Option1[2]->click();
        EXPECT_EQ(Rows(c.File1), QStringList{"c.gv0"});
        // Loading as a group is only enabled for the first type, and clicking it back to that type
        // enables it again.
        EXPECT_FALSE(c.Command1[1]->isEnabled()) << "only a layout opens as a new document";
        c.File1->setCurrentRow(0);
        // Choosing a file puts its full path, folder plus name, in archivo.
        EXPECT_EQ(c.archivo->text(), folder_ + QStringLiteral("/c.gv0"));
        c.Option1[3]->click();
        EXPECT_EQ(Rows(c.File1), QStringList{"d.dv0"});
        EXPECT_FALSE(c.Command1[1]->isEnabled());
        c.Option1[0]->click();
        EXPECT_TRUE(c.Command1[1]->isEnabled());
        c.Command1[0]->click();
    });
    EXPECT_EQ(shown.salida, 0);
    EXPECT_EQ(shown.Tag(), QStringLiteral("33"));

    // A second showing starts where the first one ended, with no answer yet.
    Run([&](Form1& c) {
        // salida is reset to 3 at each showing, while the folder, the path and the type stay as
        // the first showing left them.
        EXPECT_EQ(c.salida, 3);
        EXPECT_EQ(c.Dir1Path(), folder_);
        EXPECT_EQ(c.archivo->text(), folder_ + QStringLiteral("/c.gv0"));
        EXPECT_TRUE(c.Option1[0]->isChecked());
        // Into a subfolder through the folder list.
        const auto sub = c.Dir1->findItems(QStringLiteral("sub"), Qt::MatchEndsWith);
        ASSERT_EQ(sub.size(), 1);
        // Activating the folder entry moves the file list into the subfolder, where only g.mv0 is
        // listed.
        emit c.Dir1->itemActivated(sub.first());
        EXPECT_EQ(c.File1Path(), folder_ + QStringLiteral("/sub"));
        EXPECT_EQ(Rows(c.File1), QStringList{"g.mv0"});
        c.Command1[1]->click();
    });
    EXPECT_EQ(PeekInstance<Form1>()->salida, 1);
}

TEST_F(TemplateChooser, AFileInTheRootFolderTakesOneSeparator)
{
    Form1& f = Instance<Form1>();
    f.SetDir1Path(QStringLiteral("/"));
    // In the root, File1Path is just the separator, and a file's path does not get a second one.
    EXPECT_EQ(f.File1Path(), QStringLiteral("/"));
    f.File1->addItem(QStringLiteral("raiz.mv0"));
    f.File1->setCurrentRow(0);
    EXPECT_EQ(f.archivo->text(), QStringLiteral("/raiz.mv0"));
}

TEST_F(TemplateChooser, AVolumeThatCannotBeOpenedIsReportedAndTheFolderStays)
{
    Form1& f = Instance<Form1>();
    f.SetDir1Path(folder_);
    Services().messages->expect(platform::vbOK);
    // A drive entry that cannot be opened shows an exclamation message, and the folder and file
    // list stay as they were.
    f.Drive1->addItem(QStringLiteral("/sin/medio"));
    f.Drive1->setCurrentIndex(f.Drive1->count() - 1);
    ASSERT_EQ(Services().messages->shown.size(), 1u);
    EXPECT_EQ(Services().messages->shown[0].text, QStringLiteral("No se ha encontrado la ruta de acceso"));
    EXPECT_EQ(Services().messages->shown[0].style, platform::vbExclamation);
    EXPECT_EQ(Services().messages->shown[0].title, QStringLiteral("Velantrio"));
    EXPECT_EQ(f.Dir1Path(), folder_);
    EXPECT_EQ(Rows(f.File1), (QStringList{"a.mv0", "B.MV0"}));
}

} // namespace
