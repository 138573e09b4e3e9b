/*
 * Drives the field editor Form4 against the shared record CampoActual. Each test fills the record
 * with Numbered, opens the form through Instance or the modal helper Open, acts on its widgets,
 * and checks both the widgets and the record afterwards. Tests compare the whole record with a
 * copy taken before opening, so a write to any field shows. Message boxes are answered ahead of
 * time through Services().messages->expect. Each form is unloaded or dropped, so the next case
 * loads from its record afresh.
 */
#include "platform/services.h"
#include "shell/state.h"
#include "support/scripted_services.h"
#include "tool_dialog_support.h"
#include "tools/field_editor_dialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

using testsupport::Services;
using tooltest::Key;

namespace {

// Builds a record with every text, number and style field set to its own value, so comparing whole
// records notices any field the dialog touches beyond the ones a test expects; base 70000 later
// shows as " 70000" in the hidden basei box.
Campo Numbered(Integer tipo, Integer numcampo)
{
    Campo c;
    c.tipo = tipo;
    c.numcampo = numcampo;
    c.anterior = QStringLiteral("Nº ");
    c.posterior = QStringLiteral(" pts");
    c.base = 70000;
    c.x = 12.5;
    c.fuente = QStringLiteral("Arial");
    c.color = 0x112233;
    return c;
}

// Finds a kind list entry by its exact text and returns null when none matches; callers
// dereference the result at once, so the text must be one of the five kinds the list holds.
QListWidgetItem* Item(Form4& f, const char* text)
{
    const auto found = f.tipo->findItems(QString::fromUtf8(text), Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

class FieldEditorTest : public ::testing::Test {
protected:
    // Dropping the form after each test makes the next Instance load it afresh from CampoActual.
    void TearDown() override { DropInstance<Form4>(); }

    // Opens the editor on CampoActual the way the document does, lets play act,
    // and returns the dialog's answer.
    bool Open(const std::function<void(Form4&)>& play)
    {
        // RunModal returns once play has closed the dialog; ok is read before Unload, so the
        // answer is taken from the form as play left it, and the unload lets the next call load
        // from its own record.
        Form4& f = tooltest::RunModal(play);
        const bool answer = f.ok;
        f.Unload();
        return answer;
    }
};

TEST_F(FieldEditorTest, OpensWithTheKindOfTheRecordAndItsTextsInTheBoxes)
{
    // The number box shows a number that is not negative with a leading space, and a negative one
    // with its minus sign in that place, as " 3" against "-4".
    const struct {
        Integer tipo;
        Integer numcampo;
        int selected; // kind code selected, 0 none
        const char* campo;
        const char* posterior;
    } cases[] = {
        {CampoNumero, 3, CampoNumero, " 3", " pts"},
        {CampoSerie, 1, CampoSerie, " 1", " pts"},
        {CampoFraccion, -4, CampoFraccion, "-4", " pts"},
        {CampoClave, 2, CampoClave, " 2", " pts"},
        // The record as it is: a label keeps its number and text after, and number 0
        // its kind.
        {CampoEtiqueta, 7, CampoEtiqueta, " 7", " pts"},
        {CampoEtiqueta, 0, CampoEtiqueta, " 0", " pts"},
        {CampoNumero, 0, CampoNumero, " 0", " pts"},
        {CampoClave, 0, CampoClave, " 0", " pts"},
        // An unknown kind selects nothing and leaves the boxes as the record has them.
        {9, 5, 0, " 5", " pts"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "tipo " << c.tipo << " numcampo " << c.numcampo);
        CampoActual = Numbered(c.tipo, c.numcampo);
        // Instance loads the form from CampoActual as set on the line above, so the record must be
        // assigned before the form is asked for.
        Form4& f = Instance<Form4>();
        EXPECT_FALSE(f.ok);
        EXPECT_EQ(f.TipoSeleccionado(), c.selected);
        EXPECT_EQ(f.campo->text(), QString::fromLatin1(c.campo));
        EXPECT_EQ(f.posterior->text(), QString::fromLatin1(c.posterior));
        EXPECT_EQ(f.anterior->text(), QStringLiteral("Nº "));
        EXPECT_EQ(f.basei->text(), QStringLiteral(" 70000"));
        // The base is filled into basei, 70000 as " 70000", although the box is never shown.
        EXPECT_FALSE(f.basei->isVisibleTo(&f));
        // Unloading lets the next case load the form from its own record.
        f.Unload();
    }
}

TEST_F(FieldEditorTest, TheKindListIsSortedAndTheWindowCarriesTheTableTexts)
{
    CampoActual = Numbered(CampoNumero, 1);
    Form4& f = Instance<Form4>();
    QStringList items;
    for (int i = 0; i < f.tipo->count(); ++i)
        items << f.tipo->item(i)->text();
    // The kinds come out in alphabetical order.
    EXPECT_EQ(items, (QStringList{"CLAVE", "ETIQUETA", "FRACCIÓN", "NÚMERO", "SERIE"}));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Editar"));
    EXPECT_EQ(f.Command1->text(), QStringLiteral("&Cancelar"));
    EXPECT_EQ(f.Command2->text(), QStringLiteral("&Aceptar"));
    // Cancelar is the default button, which is why Return in the number box cancels in the test of
    // the ways out.
    EXPECT_TRUE(f.Command1->isDefault());
    EXPECT_FALSE(f.Command2->isDefault());
}

TEST_F(FieldEditorTest, EveryKindShowsWithoutScrollingAndTheButtonsStayBelowTheList)
{
    CampoActual = Numbered(CampoNumero, 1);
    Form4& f = Instance<Form4>();
    // The form is shown and pending events are processed, so layout has given the list and buttons
    // their real geometry before anything is measured.
    f.show();
    QApplication::processEvents();
    for (int i = 0; i < f.tipo->count(); ++i) {
        SCOPED_TRACE(f.tipo->item(i)->text().toStdString());
        // Each item's rectangle must lie wholly inside the viewport, so no kind needs scrolling to
        // be seen.
        EXPECT_TRUE(f.tipo->viewport()->rect().contains(f.tipo->visualItemRect(f.tipo->item(i))));
    }
    // The first button must start below the list's bottom edge and end inside the window.
    EXPECT_GT(f.Command1->y(), f.tipo->geometry().bottom());
    EXPECT_LE(f.Command1->geometry().bottom(), f.height());
    f.hide();
}

TEST_F(FieldEditorTest, ChoosingALabelAndBackTakesTheNumberAndTextAfterFromTheRecordAgain)
{
    CampoActual = Numbered(CampoSerie, 12);
    Form4& f = Instance<Form4>();
    f.anterior->setText(QStringLiteral("typed before"));
    f.campo->setText(QStringLiteral("99"));
    f.posterior->setText(QStringLiteral("typed after"));
    // Selecting the label kind sets the number to " 0" and empties the text after, throwing away
    // what was typed in both.
    Item(f, "ETIQUETA")->setSelected(true);
    EXPECT_EQ(f.campo->text(), QStringLiteral(" 0"));
    EXPECT_EQ(f.posterior->text(), QString());
    f.campo->setText(QStringLiteral("55"));
    // Leaving the label kind refills the number and the text after from CampoActual, not from the
    // boxes: the typed "55" is lost and " 12" comes back, while the text before keeps what was
    // typed.
    Item(f, "NÚMERO")->setSelected(true);
    EXPECT_EQ(f.campo->text(), QStringLiteral(" 12"));
    EXPECT_EQ(f.posterior->text(), QStringLiteral(" pts"));
    EXPECT_EQ(f.anterior->text(), QStringLiteral("typed before"));
    EXPECT_EQ(f.TipoSeleccionado(), CampoNumero);
}

TEST_F(FieldEditorTest, AceptarWritesTheFiveFieldsAndNothingElse)
{
    // Each case opens on a record, may choose a kind and type a number, always sets the text
    // before to "Serie ", and clicks Aceptar; choosing the label kind writes number 0 and an empty
    // text after, and the unknown kind 9 is written back as it was.
    const struct {
        Integer tipo;
        Integer numcampo;
        const char* typed; // field number box; nullptr leaves it
        const char* choose; // kind item; nullptr leaves it
        Integer tipoAfter;
        Integer numAfter;
        const char* posteriorAfter;
    } cases[] = {
        {CampoNumero, 4, nullptr, nullptr, CampoNumero, 4, " pts"},
        {CampoNumero, 0, nullptr, nullptr, CampoNumero, 0, " pts"},
        {CampoEtiqueta, 3, nullptr, nullptr, CampoEtiqueta, 3, " pts"},
        {CampoNumero, 4, nullptr, "CLAVE", CampoClave, 4, " pts"},
        {CampoClave, 4, nullptr, "ETIQUETA", CampoEtiqueta, 0, ""},
        {9, 5, nullptr, nullptr, 9, 5, " pts"},
        {CampoNumero, 4, "2.5", nullptr, CampoNumero, 2, " pts"},
        {CampoNumero, 4, "3.5", nullptr, CampoNumero, 4, " pts"},
        {CampoNumero, 4, "7abc", nullptr, CampoNumero, 7, " pts"},
        {CampoNumero, 4, "", nullptr, CampoNumero, 0, " pts"},
        {CampoNumero, 4, "-32768", nullptr, CampoNumero, -32768, " pts"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "tipo " << c.tipo << " typed " << (c.typed ? c.typed : "-") << " choose "
                                        << (c.choose ? c.choose : "-"));
        // Typed numbers convert as the table shows: "2.5" gives 2 and "3.5" gives 4, so halves go
        // to the even neighbour; "7abc" keeps its leading 7, an empty box gives 0, and -32768 is
        // accepted.
        const Campo before = Numbered(c.tipo, c.numcampo);
        CampoActual = before;
        const bool answer = Open([&](Form4& f) {
            if (c.choose)
                Item(f, c.choose)->setSelected(true);
            if (c.typed)
                f.campo->setText(QString::fromUtf8(c.typed));
            f.anterior->setText(QStringLiteral("Serie "));
            f.Command2->click();
        });
        EXPECT_TRUE(answer);
        // Starting from the whole original and overwriting only kind, number and the two texts
        // checks that base, x, font and colour come back unchanged.
        Campo expected = before;
        expected.anterior = QStringLiteral("Serie ");
        expected.tipo = c.tipoAfter;
        expected.numcampo = c.numAfter;
        expected.posterior = QString::fromLatin1(c.posteriorAfter);
        EXPECT_EQ(CampoActual, expected);
    }
}

TEST_F(FieldEditorTest, CancelarEnterEscAndTheCloseBoxLeaveTheRecordAsTheDocumentFilledIt)
{
    // Each way out is played after changing the text before and choosing the label kind, so a
    // write on any of them would show in the record.
    const std::function<void(Form4&)> ways[] = {
        [](Form4& f) { f.Command1->click(); },
        [](Form4& f) {
            // Return in the number box reaches the default button Cancelar, so it closes without
            // writing.
            f.campo->setFocus();
            Key(f.campo, Qt::Key_Return);
        },
        [](Form4& f) { Key(f.anterior, Qt::Key_Escape); },
        // The close box unloads the dialog.
        [](Form4& f) {
            f.close();
            EXPECT_FALSE(f.IsLoaded());
        },
    };
    int way = 0;
    for (const auto& play : ways) {
        SCOPED_TRACE(way++);
        const Campo before = Numbered(CampoNumero, 6);
        CampoActual = before;
        const bool answer = Open([&](Form4& f) {
            f.anterior->setText(QStringLiteral("changed"));
            Item(f, "ETIQUETA")->setSelected(true);
            play(f);
            // Every way leaves the dialog hidden before play returns.
            EXPECT_FALSE(f.isVisible());
        });
        EXPECT_FALSE(answer);
        EXPECT_EQ(CampoActual, before);
    }
}

TEST_F(FieldEditorTest, ANumberThatDoesNotFitIsRefusedAndTheDialogStaysOpen)
{
    const Campo before = Numbered(CampoNumero, 6);
    CampoActual = before;
    Form4& f = tooltest::RunModal<Form4>([&](Form4& f) {
        // 40000 lies above the largest number the field takes; Aceptar shows one message, answered
        // OK, and returns to the dialog with ok still false and the record unchanged.
        f.campo->setText(QStringLiteral("40000"));
        Services().messages->expect(platform::vbOK);
        f.Command2->click();
        EXPECT_TRUE(f.isVisible());
        EXPECT_FALSE(f.ok);
        EXPECT_EQ(CampoActual, before);
        // 32767 is accepted, so the second click closes the dialog and writes it.
        f.campo->setText(QStringLiteral("32767"));
        f.Command2->click();
    });
    // Only the refusal showed a message; the accepted click showed none.
    ASSERT_EQ(Services().messages->shown.size(), 1u);
    EXPECT_EQ(Services().messages->shown[0].title, QStringLiteral("Velantrio"));
    EXPECT_TRUE(f.ok);
    EXPECT_EQ(CampoActual.numcampo, 32767);
}

// Texts the field's record cannot hold as they stand are refused in their own box,
// saying why, and the dialog stays open: too long, a character the document's files
// cannot hold, or too long for the field's font once drawn at its size.
TEST_F(FieldEditorTest, TextsTheRecordCannotHoldAreRefusedAndTheDialogStaysOpen)
{
    // The cases run with an active document in place for the dialog.
    tooltest::ActiveDocumentScope scope;
    Campo before = Numbered(CampoEtiqueta, 0);
    // The size is -200 and the pixel height follows at 96 pixels per 72 points: -200 / 72 * 96,
    // about -266.67.
    before.tamano = -200;
    before.altopx = -200.0 / 72 * 96;
    const struct {
        bool after; // the text after, else the text before
        QString typed;
        QString said;
    } cases[] = {
        {false, QString(255, u'a'), QStringLiteral("El texto de «Texto anterior» no puede tener más de 254 caracteres.")},
        {true, QStringLiteral("x → y"), QStringLiteral("El texto de «Texto posterior» no puede contener «→»: los "
                                                       "archivos del documento no guardan ese carácter.")},
        {false, QString(100, u'a'), QStringLiteral("El texto del campo es demasiado largo para su tamaño de letra: el "
                                                   "campo no se podría guardar tal como queda. Acorte sus textos.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        CampoActual = before;
        Services().messages->shown.clear();
        const bool answer = Open([&](Form4& f) {
            // The record starts as a label; each case chooses the number kind before typing into a
            // box.
            Item(f, "NÚMERO")->setSelected(true);
            QLineEdit* box = c.after ? f.posterior : f.anterior;
            box->setText(c.typed);
            Services().messages->expect(platform::vbOK);
            f.Command2->click();
            EXPECT_TRUE(f.isVisible());
            EXPECT_FALSE(f.ok);
            EXPECT_EQ(CampoActual, before);
            // A refused text stays in its box as typed, so it can be corrected there.
            EXPECT_EQ(box->text(), c.typed);
            // "5 €" passes every check, so the second Aceptar closes the dialog and writes it into
            // the box's field; only the first click showed a message.
            box->setText(QStringLiteral("5 €"));
            f.Command2->click();
        });
        EXPECT_TRUE(answer);
        ASSERT_EQ(Services().messages->shown.size(), 1u);
        EXPECT_EQ(Services().messages->shown[0].text, c.said);
        EXPECT_EQ((c.after ? CampoActual.posterior : CampoActual.anterior), QStringLiteral("5 €"));
    }
}

} // namespace
