// Deleting and duplicating the selection, the field limit, and the undo history
// with undo and redo.

#include "canvas_fixture.h"

#include "support/screen_mirror.h"

#include <QLineEdit>

using namespace canvastest;

namespace {

const QString kNoDeshacer = QStringLiteral("No se puede deshacer.");
const QString kNoRehacer = QStringLiteral("No se puede rehacer.");

class DeleteUndoTest : public CanvasTest {
protected:
    // A move of the selected fields as the mouse does it: an undo point, then the change.
    static void Move(Form3& w, double dx)
    {
        w.guarda_deshacer(4);
        for (Integer i = 1; i <= w.SelNum(); ++i)
            w.Campos.at(static_cast<size_t>(w.Sel.at(static_cast<size_t>(i)).indice)).x += dx;
    }
};

} // namespace

TEST_F(DeleteUndoTest, DeletingTwoOfSixThenUndoBringsThemBackAtTheEndWithTheirColours)
{
    Form3& w = OpenNumbered(6);
    const std::vector<Campo> before = w.Campos;
    w.VISUAL(5, 0);
    w.VISUAL(2, 1);
    w.Deflector(8, 46, 0);

    ASSERT_EQ(w.PICTEXT->UBound(), 4);
    ASSERT_EQ(w.Campos.size(), 5u);
    const int kept[] = {1, 3, 4, 6};
    for (int j = 1; j <= 4; ++j) {
        SCOPED_TRACE(j);
        const int old = kept[j - 1];
        const FieldBox& box = (*w.PICTEXT)[j];
        EXPECT_EQ(w.Campos.at(static_cast<size_t>(j)).numcampo, old);
        EXPECT_EQ(box.Tag, QStringLiteral("Nº 00%1").arg(old));
        EXPECT_EQ(box.BackColor(), Colour(old, 2));
        EXPECT_EQ(box.ForeColor, Colour(old, 1));
        EXPECT_FLOAT_EQ(box.Left(), static_cast<Single>(w.Zoom / 100.0 * before[static_cast<size_t>(old)].x + w.OrigenLienzoX));
    }
    EXPECT_EQ(w.SelNum(), 0);
    EXPECT_EQ(w.seleccionado, kNingunoSeleccionado);
    EXPECT_FALSE(w.E11->isEnabled());
    EXPECT_EQ(w.NumDeshacer, 1);
    EXPECT_EQ(w.PosDeshacer, 1);

    w.e1_Click();
    ASSERT_EQ(w.PICTEXT->UBound(), 6);
    EXPECT_EQ(Selected(w), (std::vector<Integer>{5, 6}));
    EXPECT_EQ(w.seleccionado, 5);
    const int back[] = {5, 2}; // in the order they were selected
    for (int j = 5; j <= 6; ++j) {
        const int old = back[j - 5];
        SCOPED_TRACE(old);
        const FieldBox& box = (*w.PICTEXT)[j];
        EXPECT_EQ(w.Campos.at(static_cast<size_t>(j)).numcampo, old);
        EXPECT_EQ(w.Campos.at(static_cast<size_t>(j)).x, before[static_cast<size_t>(old)].x);
        EXPECT_EQ(box.Tag, QStringLiteral("Nº 00%1").arg(old));
        EXPECT_FALSE(box.isHidden());
        EXPECT_EQ(box.BackColor(), Colour(old, 2));
        EXPECT_EQ(box.ForeColor, Colour(old, 1));
    }
    EXPECT_EQ(w.PosDeshacer, 0);
    EXPECT_FALSE(w.e1->isEnabled());
    EXPECT_TRUE(w.E11->isEnabled());
    EXPECT_EQ(w.Deshacer.at(1).tipo, 7);

    // Redo deletes exactly the two again and leaves a single deletion point.
    w.E11_Click();
    EXPECT_EQ(w.PICTEXT->UBound(), 4);
    EXPECT_EQ(w.NumDeshacer, 1);
    EXPECT_EQ(w.PosDeshacer, 1);
    EXPECT_EQ(w.Deshacer.at(1).tipo, 6);
    EXPECT_FALSE(w.E11->isEnabled());
}

// What the screen keeps after Ctrl+A and Supr on a group of four fields and a
// label: the boxes, their outlines and the grips are gone, as a whole repaint
// would show.
TEST_F(DeleteUndoTest, DeletedFieldsLeaveNothingOfThemselvesOrTheirSelectionOnTheScreen)
{
    std::vector<StoredField> fields(1);
    for (int i = 1; i <= 4; ++i)
        fields.push_back(Stored(NumberField(i, 20.0 * i, 30)));
    fields.push_back(Stored(LabelField(QStringLiteral("Hola"), 40, 45)));
    Form3& w = Open(fields);
    w.e14_Click();
    ASSERT_EQ(LoadedOutlines(w), 5);
    ASSERT_TRUE(GripsShown(w));
    QApplication::setActiveWindow(&w);
    testsupport::ScreenMirror screen(w.Picture2);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : &w, &del);
    ASSERT_EQ(w.PICTEXT->UBound(), 0);
    screen.Settle();
    EXPECT_EQ(screen.Stale(), 0);
}

TEST_F(DeleteUndoTest, OnlyTheDeleteKeysDeleteAndTextBoxesKeepTheirOwn)
{
    Form3& w = OpenNumbered(3);
    w.Deflector(8, 8, 0); // Backspace with nothing selected
    EXPECT_EQ(w.PICTEXT->UBound(), 3);
    w.VISUAL(2, 0);
    for (int key : {65, 13, 32})
        w.Deflector(8, key, 0);
    EXPECT_EQ(w.PICTEXT->UBound(), 3);
    EXPECT_EQ(w.SelNum(), 1);

    // Delete typed into a text box of the window edits the box.
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    w.labelx->show();
    w.labelx->setText(QStringLiteral("abc"));
    w.labelx->setFocus();
    w.labelx->setCursorPosition(0);
    ASSERT_EQ(QApplication::focusWidget(), w.labelx.data());
    for (int key : {Qt::Key_Delete, Qt::Key_Backspace}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w.labelx, &press);
    }
    EXPECT_EQ(w.labelx->text(), QStringLiteral("bc"));
    EXPECT_EQ(w.PICTEXT->UBound(), 3);
    // The same key anywhere else in the window deletes.
    w.labelx->clearFocus();
    w.labelx->hide();
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &w;
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(target, &del);
    EXPECT_EQ(w.PICTEXT->UBound(), 2);

    // Clear with nothing selected only clears the selection state.
    w.seleccionado = 1;
    w.Deflector(8, 12, 0);
    EXPECT_EQ(w.seleccionado, kNingunoSeleccionado);
    EXPECT_EQ(w.PICTEXT->UBound(), 2);
}

TEST_F(DeleteUndoTest, TheChangeListFollowsTheFieldsThatStay)
{
    Form3& w = OpenNumbered(7);
    w.Cambios.num = 4;
    w.Cambios.items.assign(5, Cambio{});
    const Integer fields[] = {3, 2, 7, 5};
    for (int i = 1; i <= 4; ++i) {
        w.Cambios.items.at(static_cast<size_t>(i)).campo = fields[i - 1];
        w.Cambios.items.at(static_cast<size_t>(i)).codigo = static_cast<Integer>(10 * i);
    }
    w.VISUAL(5, 0);
    w.VISUAL(2, 1);
    w.e13_Click();
    ASSERT_EQ(w.Cambios.num, 2);
    EXPECT_EQ(w.Cambios.items.at(1).campo, 2); // was 3
    EXPECT_EQ(w.Cambios.items.at(2).campo, 5); // was 7
    EXPECT_EQ(w.Cambios.items.at(1).codigo, 10); // did not move
    EXPECT_EQ(w.Cambios.items.at(2).codigo, 2);  // moved down to place 2
}

TEST_F(DeleteUndoTest, DuplicateAddsOffsetCopiesSelectedAloneAndUndoRemovesThem)
{
    Form3& w = OpenNumbered(2);
    w.Campos.at(1).x = 20;
    w.Campos.at(1).y = 30;
    w.Campos.at(1).numcampo = 3;
    w.VISUAL(2, 0);
    Move(w, 5); // an older edit
    w.VISUAL(1, 0);
    w.e12_Click();
    ASSERT_EQ(w.PICTEXT->UBound(), 3);
    const Campo& copy = w.Campos.at(3);
    EXPECT_EQ(copy.x, 30);
    EXPECT_EQ(copy.y, 20);
    EXPECT_EQ(copy.numcampo, 3);
    EXPECT_EQ((*w.PICTEXT)[3].Tag, QStringLiteral("Nº 003"));
    EXPECT_EQ(copy.texto, QStringLiteral("Nº 003"));
    EXPECT_EQ((*w.PICTEXT)[3].BackColor(), Colour(1, 2));
    EXPECT_EQ((*w.PICTEXT)[3].ForeColor, Colour(1, 1));
    EXPECT_EQ(Selected(w), std::vector<Integer>{3});
    EXPECT_EQ(w.seleccionado, 3);
    EXPECT_EQ(LoadedOutlines(w), 1);
    EXPECT_TRUE(GripsShown(w));
    EXPECT_EQ(w.Campos.at(1).x, 20);

    w.e1_Click();
    EXPECT_EQ(w.PICTEXT->UBound(), 2);
    EXPECT_EQ(w.Campos.size(), 3u);
    EXPECT_FALSE(w.e1->isEnabled());
    EXPECT_TRUE(w.E11->isEnabled());
    EXPECT_EQ(w.NumDeshacer, 1);
    EXPECT_EQ(w.PosDeshacer, 0);

    services().messages->expect(platform::vbOK);
    w.e12_Click(); // nothing selected now
    EXPECT_EQ(Messages().back(), QStringLiteral("NO HAY NADA QUE DUPLICAR"));
    EXPECT_EQ(w.PICTEXT->UBound(), 2);
}

TEST_F(DeleteUndoTest, TheFieldLimitAsksBeforeReachingFifty)
{
    const QString question = QStringLiteral(
        "No debería duplicar estos campos,ya tiene demasiados campos en este área. Podría provocar un fallo de "
        "protección general por falta de recursos. ¿Desea continuar con la operación?");
    for (int answer : {platform::vbNo, platform::vbYes}) {
        Form3& w = OpenNumbered(45);
        for (Integer i = 1; i <= 5; ++i)
            w.VISUAL(i, i == 1 ? 0 : 1);
        services().messages->expect(answer);
        w.e12_Click();
        EXPECT_EQ(Messages().back(), question);
        EXPECT_EQ(services().messages->shown.back().title, QStringLiteral("Gestor de recursos"));
        EXPECT_EQ(services().messages->shown.back().style, platform::vbYesNo);
        EXPECT_EQ(w.PICTEXT->UBound(), answer == platform::vbYes ? 50 : 45);
    }
    // Below the limit nothing asks.
    Form3& w = OpenNumbered(3);
    EXPECT_TRUE(w.ConfirmaRecursos(49, question));

    // Undoing a deletion that would bring the count back to 50 asks too: No leaves
    // the fields deleted and nothing selected, and the next undo asks again.
    Form3& full = OpenNumbered(50);
    full.VISUAL(1, 0);
    full.e13_Click();
    ASSERT_EQ(full.PICTEXT->UBound(), 49);
    full.VISUAL(3, 0);
    services().messages->expect(platform::vbNo);
    full.e1_Click();
    EXPECT_TRUE(Messages().back().startsWith(QStringLiteral("No debería recuperar los campos eliminados,ya tiene")));
    EXPECT_EQ(full.PICTEXT->UBound(), 49);
    EXPECT_EQ(full.SelNum(), 0);
    EXPECT_EQ(full.seleccionado, kNingunoSeleccionado);
    EXPECT_EQ(full.PosDeshacer, 1);
    services().messages->expect(platform::vbYes);
    full.e1_Click();
    EXPECT_EQ(full.PICTEXT->UBound(), 50);
    EXPECT_EQ(full.Campos.at(50).numcampo, 1);
}

// A duplicate that would pass the 32,767 fields a document can hold is refused
// with the overflow error, which leaves nothing selected: the outlines and grips
// go too, and Delete then deletes nothing.
TEST_F(DeleteUndoTest, ADuplicateRefusedAtTheFieldLimitLeavesNothingSelectedOnTheScreen)
{
    Form3& w = OpenNumbered(2);
    for (int k = w.PICTEXT->UBound() + 1; k <= 32767; ++k)
        w.PICTEXT->Load(k); // hidden boxes: nothing to draw
    w.Campos.resize(32767 + 1);
    w.VISUAL(1, 0);
    w.VISUAL(2, 1);
    testsupport::ScreenMirror screen(w.Picture2);
    services().messages->expect(platform::vbOK);
    w.e12->trigger();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_TRUE(Messages().back().startsWith(QStringLiteral(" 6:")));
    EXPECT_EQ(w.PICTEXT->UBound(), 32767);
    EXPECT_EQ(w.seleccionado, kNingunoSeleccionado);
    EXPECT_EQ(w.SelNum(), 0);
    EXPECT_EQ(LoadedOutlines(w), 0);
    for (const CanvasShape* g : w.Picture7)
        EXPECT_FALSE(g->Visible);
    screen.Settle();
    EXPECT_EQ(screen.Stale(), 0);
    w.e13->trigger();
    EXPECT_EQ(w.PICTEXT->UBound(), 32767);
}

TEST_F(DeleteUndoTest, TheHistoryKeepsTheLastMaxpuntEdits)
{
    frmMain& m = Instance<frmMain>();
    ASSERT_EQ(m.maxpunt, 10);
    Form3& w = OpenNumbered(1);
    w.VISUAL(1, 0);
    for (int k = 1; k <= 11; ++k)
        Move(w, 1);
    EXPECT_EQ(w.Campos.at(1).x, 20 + 11);
    EXPECT_EQ(w.NumDeshacer, 10);
    for (int k = 1; k <= 10; ++k)
        w.e1_Click();
    EXPECT_EQ(w.Campos.at(1).x, 20 + 1); // before the second move
    EXPECT_FALSE(w.e1->isEnabled());
    services().messages->expect(platform::vbOK);
    w.e1_Click();
    EXPECT_EQ(Messages().back(), kNoDeshacer);
    EXPECT_EQ(w.Campos.at(1).x, 21);
    // Redo walks forward again.
    w.E11_Click();
    EXPECT_EQ(w.Campos.at(1).x, 22);
}

TEST_F(DeleteUndoTest, UndoAfterANewEditReappliesTheEditsUndoneBefore)
{
    Form3& w = OpenNumbered(1);
    w.VISUAL(1, 0);
    Move(w, 1);   // 21
    Move(w, 2);   // 23
    w.e1_Click(); // 21
    w.e1_Click(); // 20
    EXPECT_EQ(w.Campos.at(1).x, 20);
    Move(w, 100); // 120
    services().messages->expect(platform::vbOK);
    w.E11_Click();
    EXPECT_EQ(Messages().back(), kNoRehacer);
    w.e1_Click();
    EXPECT_EQ(w.Campos.at(1).x, 20);
    w.e1_Click(); // the second move again
    EXPECT_EQ(w.Campos.at(1).x, 23);
    w.e1_Click(); // then the first
    EXPECT_EQ(w.Campos.at(1).x, 21);
}

TEST_F(DeleteUndoTest, NothingStoredOrSelectedLeavesTheHistoryAsItWas)
{
    Form3& w = OpenNumbered(2);
    services().messages->expect(platform::vbOK);
    services().messages->expect(platform::vbOK);
    w.e1_Click();
    EXPECT_EQ(Messages().back(), kNoDeshacer);
    w.E11_Click();
    EXPECT_EQ(Messages().back(), kNoRehacer);

    w.VISUAL(1, 0);
    Move(w, 4);
    w.LimpiaSeleccion();
    w.Modificado = false;
    w.Deflector(39, 1); // an edit of nothing
    EXPECT_EQ(w.NumDeshacer, 1);
    EXPECT_FALSE(w.Modificado);
    w.e1_Click();
    EXPECT_EQ(w.Campos.at(1).x, 20);
    EXPECT_EQ(Selected(w), std::vector<Integer>{1});

    // A point whose selection is empty cannot be restored.
    w.Deshacer.at(1).sel.resize(1);
    w.PosDeshacer = 1;
    services().messages->expect(platform::vbOK);
    w.Deflector(44, QStringLiteral("nada"));
    EXPECT_EQ(Messages().back(), QStringLiteral("nada"));
    EXPECT_FALSE(w.DeshacerOk);
}
