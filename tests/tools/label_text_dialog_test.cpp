/*
 * Tests the label text dialog EDETI, opened after a label is placed to ask for its text. SetUp
 * fills CampoActual with a label proposing "ETIQUETA" and keeps a copy in proposed_. Each test
 * plays the dialog modally through Open, then checks CampoActual and the active document's
 * suprimir flag, which marks the new label as dropped. Aceptar or Return writes the text into
 * anterior, an empty text asks whether to drop the label, and Cancelar or Esc drop it.
 */
#include "platform/services.h"
#include "shell/state.h"
#include "support/scripted_services.h"
#include "tool_dialog_support.h"
#include "tools/label_text_dialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using testsupport::Services;
using tooltest::Key;

namespace {

// The question asked on an empty text, compared in full with what the dialog shows.
const QString kPregunta = QStringLiteral(
    "Si no introduce un identiticativo para la etiqueta, ésta se anulará. ¿Desea anular la etiqueta actual?");

class LabelTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CampoActual = Campo();
        CampoActual.tipo = CampoEtiqueta;
        CampoActual.anterior = QStringLiteral("ETIQUETA");
        CampoActual.color = 0x445566;
        proposed_ = CampoActual;
    }
    void TearDown() override { DropInstance<EDETI>(); }

    // Opens the dialog the way the document does after placing a new label.
    void Open(const std::function<void(EDETI&)>& play)
    {
        // suprimir is cleared before each opening, so Dropped reports only what this opening did.
        scope_.doc().suprimir = false;
        tooltest::RunModal(play);
    }
    bool Dropped() { return scope_.doc().suprimir; }

    // The active document for the dialog; Open and Dropped read its suprimir flag.
    tooltest::ActiveDocumentScope scope_;
    Campo proposed_;
};

TEST_F(LabelTextTest, OpensOnTheProposedTextWithTheTableTexts)
{
    EDETI& d = Instance<EDETI>();
    EXPECT_EQ(d.Text1->text(), QStringLiteral("ETIQUETA"));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Edición de texto"));
    EXPECT_EQ(d.Label1->text(), QStringLiteral("Introduzca el texto que desea para la etiqueta:"));
    EXPECT_EQ(d.Command1[0]->text(), QStringLiteral("&Aceptar"));
    EXPECT_EQ(d.Command1[1]->text(), QStringLiteral("&Cancelar"));
    EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);
}

TEST_F(LabelTextTest, AnyTypedTextIsKeptAsTheLabel)
{
    const struct {
        const char* typed;
        bool enter;
    } cases[] = {{nullptr, false}, {"Premio", false}, {"   ", false}, {"Premio", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "(proposed)");
        CampoActual = proposed_;
        Open([&](EDETI& d) {
            if (c.typed)
                d.Text1->setText(QString::fromUtf8(c.typed));
            if (c.enter)
                Key(d.Text1, Qt::Key_Return);
            else
                d.Command1[0]->click();
        });
        Campo expected = proposed_;
        // A text of spaces is kept as typed rather than taken as empty.
        expected.anterior = c.typed ? QString::fromUtf8(c.typed) : QStringLiteral("ETIQUETA");
        EXPECT_EQ(CampoActual, expected);
        EXPECT_FALSE(Dropped());
        EXPECT_FALSE(Instance<EDETI>().isVisible());
        // Dropping the form lets the next case open on its own record.
        DropInstance<EDETI>();
    }
    // No case asked anything, the spaces one included.
    EXPECT_TRUE(Services().messages->shown.empty());
}

TEST_F(LabelTextTest, TheFirstTypedKeysReplaceTheProposedWord)
{
    Open([&](EDETI& d) {
        // Each key press carries only its text; the first one replaces the whole proposed
        // "ETIQUETA" rather than adding to it.
        for (const QChar c : QStringLiteral("Sorteo")) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(d.Text1, &press);
        }
        d.Command1[0]->click();
    });
    EXPECT_EQ(CampoActual.anterior, QStringLiteral("Sorteo"));
    EXPECT_FALSE(Dropped());
}

TEST_F(LabelTextTest, AnEmptyTextAsksAndNoKeepsTheDialogOpenYesDropsTheLabel)
{
    Open([&](EDETI& d) {
        d.Text1->clear();
        Services().messages->expect(platform::vbNo);
        // Return on an empty text asks, and the answer No keeps the dialog loaded and the label
        // kept.
        Key(d.Text1, Qt::Key_Return);
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(d.IsLoaded());
        EXPECT_FALSE(Dropped());
        Services().messages->expect(platform::vbYes);
        // Asked again through Aceptar, Yes drops the label and leaves CampoActual as proposed.
        d.Command1[0]->click();
    });
    ASSERT_EQ(Services().messages->shown.size(), 2u);
    for (const auto& shown : Services().messages->shown) {
        EXPECT_EQ(shown.text, kPregunta);
        EXPECT_EQ(shown.title, QStringLiteral("Administrador de conflictos"));
        EXPECT_EQ(shown.style, platform::vbYesNo);
    }
    EXPECT_TRUE(Dropped());
    EXPECT_EQ(CampoActual, proposed_);
    EXPECT_FALSE(Instance<EDETI>().Text1->text().isEmpty()) << "each opening loads afresh";
}

// A text the label's record cannot hold as it stands is refused, saying why, and the
// dialog stays for another text: too long, a character the document's files cannot
// hold, or too long for the size the document gives its labels (200 points here).
TEST_F(LabelTextTest, ATextTheLabelsRecordCannotHoldIsRefusedAndTheDialogStays)
{
    // Labels are measured at 200 points in Arial, as the document's preferences give them.
    scope_.doc().Pref.sizeetiqueta = 200;
    scope_.doc().Pref.fuentnumero = QStringLiteral("Arial");
    const struct {
        QString typed;
        QString said;
    } cases[] = {
        {QString(255, u'a'), QStringLiteral("El texto de «Etiqueta» no puede tener más de 254 caracteres.")},
        {QStringLiteral("1 → 2"), QStringLiteral("El texto de «Etiqueta» no puede contener «→»: los archivos del "
                                                 "documento no guardan ese carácter.")},
        {QStringLiteral("Premio 😀"), QStringLiteral("El texto de «Etiqueta» no puede contener «😀»: los archivos del "
                                                    "documento no guardan ese carácter.")},
        {QString(100, u'a'), QStringLiteral("El texto de la etiqueta es demasiado largo para el tamaño de letra de "
                                            "las etiquetas: su campo no se podría guardar tal como queda. Escriba un "
                                            "texto más corto.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        CampoActual = proposed_;
        Services().messages->shown.clear();
        Open([&](EDETI& d) {
            d.Text1->setText(c.typed);
            Services().messages->expect(platform::vbOK);
            d.Command1[0]->click();
            // ASSERT here returns only from the lambda, so the checks after Open still run.
            ASSERT_TRUE(d.IsLoaded());
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(d.Text1->text(), c.typed);
            // The refused text is left selected whole, so typing replaces it.
            EXPECT_EQ(d.Text1->selectedText(), c.typed);
            EXPECT_EQ(CampoActual, proposed_);
            // Fifty characters and the euro sign are a label of 200 points.
            d.Text1->setText(QString(49, u'a') + QStringLiteral("€"));
            d.Command1[0]->click();
        });
        // Only the refusal showed a message; the accepted text showed none.
        ASSERT_EQ(Services().messages->shown.size(), 1u);
        EXPECT_EQ(Services().messages->shown[0].text, c.said);
        EXPECT_EQ(Services().messages->shown[0].title, QStringLiteral("Velantrio"));
        EXPECT_EQ(CampoActual.anterior, QString(49, u'a') + QStringLiteral("€"));
        EXPECT_FALSE(Dropped());
        DropInstance<EDETI>();
    }
}

TEST_F(LabelTextTest, CancelarAndEscDropTheLabelEvenWithATypedText)
{
    // Both ways drop the label although a text was typed, and leave the form unloaded.
    const std::function<void(EDETI&)> ways[] = {[](EDETI& d) { d.Command1[1]->click(); },
                                                [](EDETI& d) { Key(d.Text1, Qt::Key_Escape); }};
    for (const auto& way : ways) {
        CampoActual = proposed_;
        Open([&](EDETI& d) {
            d.Text1->setText(QStringLiteral("Premio"));
            way(d);
        });
        EXPECT_TRUE(Dropped());
        EXPECT_EQ(CampoActual, proposed_);
        EXPECT_FALSE(PeekInstance<EDETI>()->IsLoaded());
    }
}

TEST_F(LabelTextTest, TheCloseKeystrokeKeepsTheProposedLabel)
{
    Open([&](EDETI& d) {
        d.Text1->setText(QStringLiteral("Premio"));
        // close keeps the label but not the typed text, so CampoActual stays as proposed.
        d.close();
    });
    EXPECT_FALSE(Dropped());
    EXPECT_EQ(CampoActual, proposed_);
    EXPECT_FALSE(PeekInstance<EDETI>()->IsLoaded());
}

TEST_F(LabelTextTest, WithNoActiveDocumentCancelStillCloses)
{
    // With no active document there is no suprimir to set; Cancelar must still unload the dialog.
    SetActiveDocumentProvider(nullptr);
    EDETI& d = Instance<EDETI>();
    // The scripted dialog service runs this once the modal run starts, clicking Cancelar.
    Services().dialogs->expect([&](QWidget*) { d.Command1[1]->click(); });
    platform::Dialogs().runModal(&d);
    EXPECT_FALSE(d.IsLoaded());
    // The scope's document is left untouched, as the dialog had no active document.
    EXPECT_FALSE(scope_.doc().suprimir);
}

} // namespace
