/*
 * Checks that installing the toolkit's Spanish catalogue changes the texts Qt's own widgets show,
 * and that a folder without the catalogue installs nothing and changes nothing. Shown builds a
 * fresh button box and a non-native open dialog on each call and reads their captions, so the
 * result reflects whatever translators are installed at that moment. The first test removes its
 * translator before asserting, so the second test and any later one see the untranslated texts
 * again.
 */
#include "platform/toolkit_translation.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

struct ToolkitTexts {
    std::string ok, cancel, lookIn, fileName, fileType, accept;
};

// What a button box and an open dialog built now show.
ToolkitTexts Shown()
{
    ToolkitTexts t;
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    t.ok = box.button(QDialogButtonBox::Ok)->text().toStdString();
    t.cancel = box.button(QDialogButtonBox::Cancel)->text().toStdString();
    QFileDialog dialog;
    // Forces Qt's widget-based dialog, whose child labels and button box carry the object names
    // looked up below; a native dialog would offer none of them.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    auto label = [&dialog](const char* name) {
        const QLabel* l = dialog.findChild<QLabel*>(QString::fromLatin1(name));
        // A label that is not found gives an empty string instead of a null dereference, so the
        // expectation fails with a readable value.
        return l ? l->text().toStdString() : std::string();
    };
    t.lookIn = label("lookInLabel");
    t.fileName = label("fileNameLabel");
    t.fileType = label("fileTypeLabel");
    const auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    // The first button of the dialog's own box is read as the accept button; in open mode the test
    // expects its caption to be the open action, "&Abrir" once translated.
    t.accept = buttons ? buttons->buttons().value(0)->text().toStdString() : std::string();
    return t;
}

} // namespace

TEST(ToolkitTranslation, DialogsAndButtonBoxesSpeakSpanishWithTheCatalogue)
{
    std::unique_ptr<QTranslator> translator(platform::InstallToolkitTranslation());
    ASSERT_NE(translator, nullptr) << "the toolkit's Spanish catalogue is not installed in "
                                   << platform::ToolkitTranslationsFolder().toStdString();
    const ToolkitTexts t = Shown();
    // Removed before any expectation runs, so a failing check cannot leave the Spanish texts
    // installed for later tests; the unique_ptr then deletes the translator.
    QCoreApplication::removeTranslator(translator.get());
    EXPECT_EQ(t.ok, "Aceptar");
    EXPECT_EQ(t.cancel, "Cancelar");
    EXPECT_EQ(t.lookIn, "Ver en:");
    EXPECT_EQ(t.fileName, "&Nombre de fichero:");
    EXPECT_EQ(t.fileType, "Ficheros de tipo:");
    EXPECT_EQ(t.accept, "&Abrir");
}

TEST(ToolkitTranslation, MissingCatalogueIsNoErrorAndChangesNothing)
{
    const ToolkitTexts before = Shown();
    QTemporaryDir empty;
    // A fresh temporary folder holds no catalogue, so nothing is installed and null comes back
    // rather than an error.
    EXPECT_EQ(platform::InstallToolkitTranslation(empty.path()), nullptr);
    const ToolkitTexts after = Shown();
    EXPECT_EQ(after.ok, before.ok);
    EXPECT_EQ(after.lookIn, before.lookIn);
    // The untranslated "OK" also confirms that the previous test took its translator out again.
    EXPECT_EQ(after.ok, "OK");
}
