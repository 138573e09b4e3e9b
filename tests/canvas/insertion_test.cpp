// Inserting number field groups and labels where the user pressed.

#include "canvas_fixture.h"

#include "tools/label_text_dialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

using namespace canvastest;

namespace {

// Distinct gaps (4 across, 3 down), faces, sizes and colour pairs for each of the four kinds, so a
// box formatted as the wrong kind shows. autom adds the series and fraction boxes, key adds the
// key box, and beside chooses a row instead of a column.
Preferencias GroupPreferences(bool autom, bool key, bool beside)
{
    Preferencias p = doctest::RoundPreferences();
    p.autom = autom;
    p.AUTOCLAVE = key;
    p.serieenlinea = beside;
    p.hor = 4;
    p.ver = 3;
    p.cabezanumero = QStringLiteral("N.");
    p.POSTERIOR = QStringLiteral("/");
    p.anteriorSerie = QStringLiteral("S");
    p.anteriorFraccion = QStringLiteral("F");
    p.canterior = QStringLiteral("K");
    p.fuentnumero = QStringLiteral("Liberation Sans");
    p.fuenteserifrac = QStringLiteral("Liberation Serif");
    p.fuenclave = QStringLiteral("Liberation Mono");
    p.sizenumero = 12;
    p.sizeserifrac = 10;
    p.tamclave = 9;
    p.sizeetiqueta = 14;
    p.colornumero = 0x000011;
    p.fondonumero = 0x110000;
    p.colorserie = 0x000022;
    p.fondoserie = 0x220000;
    p.colorfraccion = 0x000033;
    p.fondofraccion = 0x330000;
    p.colorclave = 0x000044;
    p.fondoclave = 0x440000;
    p.coloretiqueta = 0x000055;
    p.fondoetiqueta = 0x550000;
    return p;
}

class InsertionTest : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        // The main window's Text4 holds the number the next group takes, and its text is read back
        // after an insertion.
        main = &Instance<frmMain>();
    }
    frmMain* main = nullptr;
};

} // namespace

TEST_F(InsertionTest, AGroupPlacesItsBoxesBesideOrBelowWithTheGapAtAnyZoom)
{
    const struct {
        bool autom, key, beside;
        std::vector<Integer> kinds;
        QStringList tags;
    } cases[] = {
        {false, false, true, {1}, {"N.007/"}},
        {false, true, true, {1, 4}, {"N.007/", "K 7 X X"}},
        {true, false, false, {1, 2, 3}, {"N.007/", "S07", "F7"}},
        {true, true, false, {1, 2, 3, 4}, {"N.007/", "S07", "F7", "K 7 X X"}},
    };
    // Each preference set is tried at zoom 100 and 55, so a gap or a position left unscaled by the
    // zoom shows.
    for (const auto& c : cases) {
        for (Integer zoom : {100, 55}) {
            SCOPED_TRACE(c.tags.join(QStringLiteral(",")).toStdString() + " at " + std::to_string(zoom));
            Form3& w = Open({StoredField{}}, GroupPreferences(c.autom, c.key, c.beside));
            w.Zoom = zoom;
            w.AplicaZoom(350, 250, 0);
            main->Text4->setText(QStringLiteral("7"));
            w.InsertaGrupoNumeracion(300, 200);
            // Kinds 1 to 4 are number, series, fraction and key. The tags show the number padded
            // differently for each kind: 7 becomes "N.007/", "S07", "F7" and "K 7 X X".
            ASSERT_EQ(w.PICTEXT->UBound(), static_cast<int>(c.kinds.size()));
            EXPECT_EQ(Tags(w), c.tags);
            EXPECT_EQ(w.IDEN, 7);
            EXPECT_EQ(w.SelNum(), 0);
            // A field stores its place unzoomed, so a box at 300 with the origin at O means (300 -
            // O) / 0.55 at zoom 55. The 4 mm gap becomes 2.2 on screen.
            const double z = zoom / 100.0;
            for (Integer i = 1; i <= w.PICTEXT->UBound(); ++i) {
                const FieldBox& box = (*w.PICTEXT)[i];
                const Campo& f = w.Campos.at(static_cast<size_t>(i));
                EXPECT_EQ(f.tipo, c.kinds[static_cast<size_t>(i - 1)]);
                EXPECT_EQ(f.numcampo, 7);
                EXPECT_FALSE(box.isHidden());
                EXPECT_NEAR(f.x, (box.Left() - w.OrigenLienzoX) / z, 1e-3);
                EXPECT_NEAR(f.y, (box.Top() - w.OrigenLienzoY) / z, 1e-3);
                EXPECT_EQ(f.marcaguiah, -10);
                EXPECT_TRUE(f.sindeformar);
                EXPECT_NEAR(f.anchomm, box.Width(), 1e-4);
                EXPECT_GT(f.anchonominal, 0);
                // The first box sits on the pressed point; every later one follows the previous
                // box's right or bottom edge plus the gap.
                if (i == 1) {
                    EXPECT_FLOAT_EQ(box.Left(), 300);
                    EXPECT_FLOAT_EQ(box.Top(), 200);
                    continue;
                }
                const FieldBox& p = (*w.PICTEXT)[i - 1];
                if (c.beside) {
                    EXPECT_NEAR(box.Left(), p.Left() + p.Width() + 4 * z, 1e-3);
                    EXPECT_FLOAT_EQ(box.Top(), 200);
                } else {
                    EXPECT_NEAR(box.Top(), p.Top() + p.Height() + 3 * z, 1e-3);
                    EXPECT_FLOAT_EQ(box.Left(), 300);
                }
            }
            // Each kind takes its own font, size and colours.
            const Preferencias& p = w.Pref;
            const struct {
                QString face;
                double size;
                Long fore, back;
            } formats[] = {{p.fuentnumero, p.sizenumero, p.colornumero, p.fondonumero},
                           {p.fuenteserifrac, p.sizeserifrac, p.colorserie, p.fondoserie},
                           {p.fuenteserifrac, p.sizeserifrac, p.colorfraccion, p.fondofraccion},
                           {p.fuenclave, p.tamclave, p.colorclave, p.fondoclave}};
            for (Integer i = 1; i <= w.PICTEXT->UBound(); ++i) {
                // The kind, 1 to 4, chooses the row; series and fraction share the face and size
                // but not the colours.
                const auto& f = formats[w.Campos.at(static_cast<size_t>(i)).tipo - 1];
                EXPECT_EQ(w.Campos.at(static_cast<size_t>(i)).fuente, f.face);
                // Points to pixels at 96 per inch, negative as in the stored size: 12 points gives
                // -16.
                EXPECT_DOUBLE_EQ(w.Campos.at(static_cast<size_t>(i)).altopx, -f.size / 72 * 96);
                EXPECT_EQ(w.Campos.at(static_cast<size_t>(i)).tamanooriginal, -f.size);
                EXPECT_EQ((*w.PICTEXT)[i].ForeColor, f.fore);
                EXPECT_EQ((*w.PICTEXT)[i].BackColor(), f.back);
            }
        }
    }
}

TEST_F(InsertionTest, FijoKeepsTheNumberAndCorrelativoCountsUpToTheMaximum)
{
    const struct {
        bool correlativo;
        const char* typed;
        std::vector<Integer> numbers; // of three groups in a row
        const char* shownAfter;
    } cases[] = {
        {false, "0012", {12, 12, 12}, " 12"},
        {false, "7.5", {8, 8, 8}, " 8"},
        {true, "5", {5, 6, 7}, " 8"},
        {true, "29998", {29998, 29999, 29999}, " 29999"},
        {true, "40000", {29999, 29999, 29999}, " 29999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Preferencias p = GroupPreferences(false, false, true);
        p.correlativo = c.correlativo;
        Form3& w = Open({StoredField{}}, p);
        main->Text4->setText(QString::fromLatin1(c.typed));
        std::vector<Integer> got;
        for (int g = 0; g < 3; ++g) {
            // Each group gets its own row, 20 apart, so the three do not overlap.
            w.InsertaGrupoNumeracion(300, static_cast<Single>(150 + 20 * g));
            got.push_back(w.Campos.at(static_cast<size_t>(w.PICTEXT->UBound())).numcampo);
        }
        EXPECT_EQ(got, c.numbers);
        EXPECT_EQ(main->Text4->text(), QString::fromLatin1(c.shownAfter));
    }
}

TEST_F(InsertionTest, ANumberBelowOneWarnsAndOneOutOfRangeInsertsNothing)
{
    Form3& w = Open({StoredField{}}, GroupPreferences(true, true, true));
    // The field strip corrects what is typed into Text4; block it to reach the insertion's own guards.
    const QSignalBlocker typedAsIs(main->Text4);
    main->Text4->setText(QStringLiteral("-5"));
    // A number below one still makes the group, after a warning the user must acknowledge. The
    // number box's tag then has no digits, while the series, fraction and key boxes show -5.
    services().messages->expect(platform::vbOK);
    w.InsertaGrupoNumeracion(300, 200);
    ASSERT_EQ(w.PICTEXT->UBound(), 4);
    EXPECT_EQ(Tags(w), (QStringList{"N.", "S05", "F5", "K-5 X X"}));
    EXPECT_EQ(services().messages->shown.front().title, QStringLiteral("Agente de errores"));

    // With the signal blocked Text4 keeps 40000, which the insertion refuses: no box is added and
    // the error reporter writes an error 6.
    main->Text4->setText(QStringLiteral("40000"));
    services().messages->expect(platform::vbOK);
    w.InsertaGrupoNumeracion(300, 250);
    EXPECT_EQ(w.PICTEXT->UBound(), 4);
    EXPECT_TRUE(Messages().back().startsWith(QStringLiteral(" 6:")));

    // A zoom of 0 cannot place a box: reported before any box is loaded.
    main->Text4->setText(QStringLiteral("3"));
    // Zoom 0 is the divisor that places a box, so both the group and the label stop with error 11.
    // Each needs an acknowledged message, and the field list stays at five entries, one more than
    // the box count.
    w.Zoom = 0;
    services().messages->expect(platform::vbOK);
    services().messages->expect(platform::vbOK);
    w.InsertaGrupoNumeracion(300, 250);
    w.InsertaEtiqueta(300, 250);
    EXPECT_EQ(w.PICTEXT->UBound(), 4);
    EXPECT_EQ(w.Campos.size(), 5u);
    EXPECT_TRUE(Messages().back().startsWith(QStringLiteral(" 11:")));
}

TEST_F(InsertionTest, TheLimitQuestionCanStopAGroup)
{
    Form3& w = OpenNumbered(47);
    w.Pref = GroupPreferences(true, false, true);
    main->Text4->setText(QStringLiteral("1"));
    // A document of 47 boxes asks before growing; answering No makes no box at all.
    services().messages->expect(platform::vbNo);
    w.InsertaGrupoNumeracion(300, 200);
    EXPECT_EQ(w.PICTEXT->UBound(), 47);
    EXPECT_EQ(services().messages->shown.back().title, QStringLiteral("Gestor de recursos"));
}

TEST_F(InsertionTest, ALabelTakesTheDialogsTextOrIsDroppedAgain)
{
    const QString question = QStringLiteral(
        "Si no introduce un identiticativo para la etiqueta, ésta se anulará. ¿Desea anular la etiqueta actual?");
    Form3& w = Open({StoredField{}}, GroupPreferences(false, false, true));

    // The dialog opens with "ETIQUETA"; Command1[0] accepts the text typed over it.
    services().dialogs->expect([](QWidget* d) {
        auto* e = static_cast<EDETI*>(d);
        EXPECT_EQ(e->Text1->text(), QStringLiteral("ETIQUETA"));
        e->Text1->setText(QStringLiteral("SORTEO"));
        e->Command1[0]->click();
    });
    w.InsertaEtiqueta(310, 220);
    ASSERT_EQ(w.PICTEXT->UBound(), 1);
    const Campo& label = w.Campos.at(1);
    EXPECT_EQ(label.tipo, CampoEtiqueta);
    EXPECT_EQ(label.numcampo, 0);
    EXPECT_EQ(label.anterior, QStringLiteral("SORTEO"));
    EXPECT_EQ(label.fuente, QStringLiteral("Liberation Sans"));
    // A label takes the number face and the label size: 14 points is -18.667 pixels.
    EXPECT_DOUBLE_EQ(label.altopx, -14.0 / 72 * 96);
    EXPECT_EQ((*w.PICTEXT)[1].Tag, QStringLiteral("SORTEO"));
    EXPECT_EQ((*w.PICTEXT)[1].BackColor(), 0x550000);
    EXPECT_EQ((*w.PICTEXT)[1].ForeColor, 0x000055);
    EXPECT_FLOAT_EQ((*w.PICTEXT)[1].Left(), 310);
    // Only the top is checked in stored units; the stored y is unzoomed, as with the group boxes.
    EXPECT_NEAR(label.y, (220 - w.OrigenLienzoY) * 100 / w.Zoom, 1e-3);

    // An empty text asks: No keeps the dialog, Yes drops the label.
    services().messages->expect(platform::vbNo);
    services().messages->expect(platform::vbYes);
    services().dialogs->expect([](QWidget* d) {
        auto* e = static_cast<EDETI*>(d);
        e->Text1->clear();
        e->Command1[0]->click();
        EXPECT_TRUE(e->IsLoaded());
        e->Command1[0]->click();
    });
    w.InsertaEtiqueta(310, 260);
    EXPECT_EQ(w.PICTEXT->UBound(), 1);
    EXPECT_EQ(w.Campos.size(), 2u);
    ASSERT_EQ(services().messages->shown.size(), 2u);
    EXPECT_EQ(services().messages->shown.at(0).text, question);
    EXPECT_EQ(services().messages->shown.at(0).title, QStringLiteral("Administrador de conflictos"));

    // Cancel drops it even with a text typed.
    services().dialogs->expect([](QWidget* d) {
        auto* e = static_cast<EDETI*>(d);
        e->Text1->setText(QStringLiteral("X"));
        // Command1[1] is the cancel button: the label is dropped without asking, and the list
        // still holds only SORTEO.
        e->Command1[1]->click();
    });
    w.InsertaEtiqueta(310, 280);
    EXPECT_EQ(w.PICTEXT->UBound(), 1);
    EXPECT_EQ(Tags(w), QStringList{"SORTEO"});
}

// A new field whose text is too long for the size its kind takes from the
// preferences could not be saved as it stands: nothing is inserted, the next number
// stays, and the error reporter says why; before any box is made when the size
// alone tells it, and after the measuring when a fixed-width face proves the text
// too wide (eighteen characters at 720 points).
TEST_F(InsertionTest, ANewFieldTooLongForItsSizeIsNotMade)
{
    const QString group = QStringLiteral(" 6: El texto de los campos nuevos es demasiado largo para su tamaño de letra: no "
                                         "se podrían guardar tal como quedan. Acorte sus textos o su tamaño en las "
                                         "preferencias del documento.");
    const QString label = QStringLiteral(" 6: El texto de la etiqueta es demasiado largo para el tamaño de letra de las "
                                         "etiquetas: su campo no se podría guardar tal como queda.");
    const struct {
        const char* what;
        std::function<void(Preferencias&)> shape;
        bool isLabel;
        const QString& said;
    } cases[] = {
        {"a long text before the number",
         [](Preferencias& p) {
             // Sixty characters ahead of the number at 720 points are too long by the size alone,
             // so nothing is measured or made.
             p.cabezanumero = QString(60, u'N');
             p.sizenumero = 720;
         },
         false, group},
        {"a key too wide once measured",
         [](Preferencias& p) {
             p.AUTOCLAVE = true;
             p.canterior = QString(12, u'K'); // "KKKKKKKKKKKK 5 X X"
             p.tamclave = 720;
         },
         false, group},
        {"a label too wide once measured",
         [](Preferencias& p) {
             // Labels take the number face, so a fixed-width face here makes the eighteen
             // characters typed into the dialog measurably too wide at 720 points.
             p.fuentnumero = QStringLiteral("Liberation Mono");
             p.sizeetiqueta = 720;
         },
         true, label},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Preferencias p = GroupPreferences(false, false, true);
        c.shape(p);
        Form3& w = Open({StoredField{}}, p);
        main->Text4->setText(QStringLiteral(" 5"));
        // Earlier messages are cleared so the check below sees exactly one report and nothing
        // more.
        services().messages->shown.clear();
        services().messages->expect(platform::vbOK);
        if (c.isLabel) {
            services().dialogs->expect([](QWidget* d) {
                auto* e = static_cast<EDETI*>(d);
                e->Text1->setText(QString(18, u'L'));
                e->Command1[0]->click();
            });
            w.InsertaEtiqueta(310, 220);
        } else {
            w.InsertaGrupoNumeracion(300, 200);
        }
        EXPECT_EQ(w.PICTEXT->UBound(), 0);
        EXPECT_EQ(w.Campos.size(), 1u);
        // Text4 keeps " 5", so the number a refused group would have used stays the next.
        EXPECT_EQ(main->Text4->text(), QStringLiteral(" 5"));
        EXPECT_EQ(Messages(), std::vector<QString>{c.said});
    }
}

// A group whose box takes the highest index a document can hold, 32,767, is made
// and checked like any other, with the question a document near the limit asks.
TEST_F(InsertionTest, AGroupInsertedAtTheHighestIndexIsMade)
{
    Form3& w = OpenNumbered(2);
    // Boxes 3 to 32,766 are loaded bare to reach the limit quickly; the group's number box becomes
    // 32,767.
    for (int k = w.PICTEXT->UBound() + 1; k <= 32766; ++k)
        w.PICTEXT->Load(k); // hidden boxes: nothing to draw
    // The field list stays one longer than the top box index, as after Open, where one stored
    // field means no boxes.
    w.Campos.resize(32766 + 1);
    w.Pref = GroupPreferences(false, false, true);
    main->Text4->setText(QStringLiteral("1"));
    services().messages->shown.clear();
    // Near the limit the document asks once, titled "Gestor de recursos"; Yes lets the group
    // through.
    services().messages->expect(platform::vbYes);
    w.InsertaGrupoNumeracion(300, 200);
    ASSERT_EQ(services().messages->shown.size(), 1u);
    EXPECT_EQ(services().messages->shown[0].title, QStringLiteral("Gestor de recursos"));
    ASSERT_EQ(w.PICTEXT->UBound(), 32767);
    ASSERT_EQ(w.Campos.size(), 32767u + 1);
    EXPECT_EQ(w.Campos[32767].tipo, CampoNumero);
    EXPECT_EQ(w.Campos[32767].numcampo, 1);
    EXPECT_EQ((*w.PICTEXT)[32767].Tag, QStringLiteral("N.001/"));
}
