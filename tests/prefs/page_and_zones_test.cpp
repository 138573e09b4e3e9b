// The page size, indents and orientation, the divisions, the area margins and
// the clone zones with their preview.

#include "prefs_fixture.h"
#include "support/screen_ratio.h"

#include "prefs/preferences_openers.h"
#include "shell/localisation.h"

using testsupport::Services;

namespace {

// A document whose work block is the whole A4 sheet, no divisions, no margins.
Preferencias WholeSheet()
{
    Preferencias p = A4Document();
    p.sangriaizq = p.sangriasup = 0;
    p.H = 210;
    p.V = 297;
    p.Dh = p.dV = 0;
    p.CABECERA = p.PIE = p.MARGENI = p.MARGEND = 0;
    p.x1h = p.y1h = p.x1v = p.y1v = 0;
    p.x2h = p.x2v = 210;
    p.y2h = p.y2v = 297;
    return p;
}

} // namespace

TEST_F(PrefsDialogTest, TheBlockFollowsThePaperAndTheIndentsWhileItStaysPositive)
{
    frmprefs& d = Filled();
    // Filled from the record: left 9, top 12, right and bottom from the block.
    EXPECT_EQ(d.Text1[1]->text(), QStringLiteral(" 9"));
    EXPECT_EQ(d.Text1[0]->text(), QStringLiteral(" 12"));
    EXPECT_EQ(d.Text1[3]->text(), QStringLiteral(" 11"));
    EXPECT_EQ(d.Text1[2]->text(), QStringLiteral(" 8"));
    d.Text1[3]->setText(QStringLiteral("10"));
    EXPECT_EQ(d.H->Caption(), QStringLiteral(" 191"));
    d.Text1[4]->setText(QStringLiteral("19"));
    EXPECT_EQ(d.H->Caption(), QStringLiteral(" 191"));
    d.Text1[4]->setText(QStringLiteral("210"));
    d.Text1[1]->setText(QString());
    EXPECT_EQ(d.H->Caption(), QStringLiteral(" 200"));
    d.Text1[2]->setText(QStringLiteral("20"));
    EXPECT_EQ(d.V->Caption(), QStringLiteral(" 265"));
    EXPECT_EQ(d.Text1[0]->text(), QStringLiteral(" 12"));
    d.Text1[0]->setText(QStringLiteral("7"));
    EXPECT_EQ(d.V->Caption(), QStringLiteral(" 270"));
    d.Text1[5]->setText(QStringLiteral("300"));
    EXPECT_EQ(d.V->Caption(), QStringLiteral(" 273"));
    EXPECT_EQ(d.H->Caption(), QStringLiteral(" 200"));
}

TEST_F(PrefsDialogTest, APaperSizeTypedAfterAClickNamesTheFormatUserDefined)
{
    frmprefs& d = Filled();
    // Reached without a click: the name stays.
    d.Text1[4]->setText(QStringLiteral("215"));
    d.Text1_LostFocus(4);
    EXPECT_EQ(d.Tipo->Caption(), QStringLiteral("A4"));
    // Clicked, typed back to the stored size: the name stays and the flag stays armed.
    d.Text1_Click(4);
    d.Text1[4]->setText(QStringLiteral("210"));
    d.Text1_LostFocus(4);
    EXPECT_EQ(d.Tipo->Caption(), QStringLiteral("A4"));
    d.Text1[5]->setText(QStringLiteral("300"));
    d.Text1_LostFocus(5);
    EXPECT_EQ(d.Tipo->Caption(), QStringLiteral("Definido por el usuario"));
}

TEST_F(PrefsDialogTest, TurningThePageExchangesSidesAndIndents)
{
    doc->pref.H = 190.5;
    doc->pref.V = 277;
    frmprefs& d = Filled();
    EXPECT_EQ(d.Text1[3]->text(), QStringLiteral(" 10.5"));
    d.orient_Click(1);
    EXPECT_EQ(d.H->Caption(), QStringLiteral(" 277"));
    EXPECT_EQ(d.V->Caption(), QStringLiteral(" 190.5"));
    EXPECT_EQ(d.Text1[4]->text(), QStringLiteral(" 297"));
    EXPECT_EQ(d.Text1[5]->text(), QStringLiteral(" 210"));
    EXPECT_EQ(d.Text1[0]->text(), QStringLiteral(" 9"));
    EXPECT_EQ(d.Text1[1]->text(), QStringLiteral(" 12"));
    EXPECT_EQ(d.Text1[2]->text(), QStringLiteral(" 10.5"));
    EXPECT_EQ(d.Text1[3]->text(), QStringLiteral(" 8"));
    EXPECT_TRUE(d.orient[1]->isHidden());
    EXPECT_FALSE(d.orient[0]->isHidden());
    EXPECT_EQ(d.Tipo->Caption(), QStringLiteral("A4"));
    // The divisions handlers ran on the new sides: one division across 277.
    EXPECT_EQ(d.x2h->text(), QStringLiteral("134.50"));
}

TEST_F(PrefsDialogTest, DivisionsResizeThePreviewAndRewriteTheFarCorners)
{
    doc->pref = WholeSheet();
    frmprefs& d = Filled();
    EXPECT_FLOAT_EQ(d.Picture3->Picture2().Width, 21.0f);
    EXPECT_FLOAT_EQ(d.Picture3->Picture2().Left, (d.Picture3->ScaleWidth() - 21.0f) / 2);
    d.Dh->setText(QStringLiteral("2"));
    EXPECT_FLOAT_EQ(d.Picture3->Picture2().Width, 7.0f);
    EXPECT_FLOAT_EQ(d.Picture3->Picture2().Left, (d.Picture3->ScaleWidth() - 7.0f) / 2);
    EXPECT_EQ(d.x2h->text(), QStringLiteral("70.00"));
    EXPECT_EQ(d.x2v->text(), QStringLiteral("70.00"));
    EXPECT_EQ(d.Label8->text(), QStringLiteral("Documento limitado a:     70.00 x 297.00 mm."));
    // A negative count leaves the preview but the corners use its magnitude.
    d.Dh->setText(QStringLiteral("-3"));
    EXPECT_FLOAT_EQ(d.Picture3->Picture2().Width, 7.0f);
    EXPECT_EQ(d.x2h->text(), QStringLiteral("52.50"));
    // An area wider than the frame is centred and cut on both sides.
    d.Text1[4]->setText(QStringLiteral("420"));
    d.Dh->setText(QStringLiteral("0"));
    EXPECT_LT(d.Picture3->Picture2().Left, 0.0f);
}

// The caption under the preview states the area of the document the dialog is
// opened for, not the one it showed before: a 2 x 2 document, then a whole sheet.
TEST_F(PrefsDialogTest, TheAreaCaptionStatesTheAreaOfTheDocumentOpened)
{
    Preferencias twoByTwo = WholeSheet();
    twoByTwo.H = 196;
    twoByTwo.V = 275;
    twoByTwo.Dh = twoByTwo.dV = 1;
    twoByTwo.x2h = twoByTwo.x2v = 98;
    twoByTwo.y2h = twoByTwo.y2v = 137.5;
    const struct {
        Preferencias pref;
        QString caption;
    } opened[] = {
        {twoByTwo, QStringLiteral("Documento limitado a:     98.00 x 137.50 mm.")},
        {WholeSheet(), QStringLiteral("Documento limitado a:     210.00 x 297.00 mm.")},
        {twoByTwo, QStringLiteral("Documento limitado a:     98.00 x 137.50 mm.")},
    };
    for (const auto& o : opened) {
        SCOPED_TRACE(o.caption.toStdString());
        doc->pref = o.pref;
        QString shown;
        Services().dialogs->expect([&shown](QWidget* w) {
            auto& d = *static_cast<frmprefs*>(w);
            shown = d.Label8->text();
            d.cmdCancel_Click();
        });
        EXPECT_TRUE(AbrePreferenciasDocumento());
        EXPECT_EQ(shown.toStdString(), o.caption.toStdString());
    }
}

TEST_F(PrefsDialogTest, MarginsThatDoNotFitTheAreaAreRefusedWithTheirWarning)
{
    const std::vector<std::tuple<const char*, std::function<QLineEdit*(frmprefs&)>, std::function<QLineEdit*(frmprefs&)>,
                                 const char*, const char*, const char*, int>>
        cases = {
            {"top", [](frmprefs& d) { return d.CABECERA.data(); }, [](frmprefs& d) { return d.PIE.data(); }, "20", "277",
             "277.5", 983},
            {"bottom", [](frmprefs& d) { return d.PIE.data(); }, [](frmprefs& d) { return d.CABECERA.data(); }, "20",
             "277", "278", 988},
            {"left", [](frmprefs& d) { return d.MARGENI.data(); }, [](frmprefs& d) { return d.MARGEND.data(); }, "100",
             "110", "110.01", 987},
            {"right", [](frmprefs& d) { return d.MARGEND.data(); }, [](frmprefs& d) { return d.MARGENI.data(); }, "100",
             "110", "111", 986},
        };
    for (const auto& [name, box, opposite, oppositeValue, accepted, refused, warning] : cases) {
        SCOPED_TRACE(name);
        doc->pref = WholeSheet();
        frmprefs& d = Filled();
        Shown().clear();
        opposite(d)->setText(QString::fromLatin1(oppositeValue));
        box(d)->setText(QString::fromLatin1(accepted));
        EXPECT_TRUE(Shown().empty());
        Services().messages->expect(platform::vbOK);
        box(d)->setText(QString::fromLatin1(refused));
        ASSERT_EQ(Shown().size(), 1u);
        EXPECT_EQ(Shown()[0].text, Texto(warning));
        EXPECT_EQ(Shown()[0].title, QStringLiteral("Agente de errores"));
        EXPECT_EQ(Shown()[0].style, platform::vbOKOnly | platform::vbExclamation);
        EXPECT_EQ(box(d)->text(), QStringLiteral("0"));
    }
}

TEST_F(PrefsDialogTest, AcceptedMarginsMoveBothZonesAndWriteTheirCorners)
{
    doc->pref = WholeSheet();
    frmprefs& d = Filled();
    d.MARGEND->setText(QStringLiteral("15"));
    EXPECT_EQ(d.x2v->text(), QStringLiteral("195"));
    EXPECT_EQ(d.x2h->text(), QStringLiteral("195"));
    d.CABECERA->setText(QStringLiteral("12.5"));
    EXPECT_EQ(d.y1v->text(), QStringLiteral("12.50"));
    EXPECT_EQ(d.y1h->text(), QStringLiteral("12.50"));
    EXPECT_FLOAT_EQ(d.Picture3->Shape3.Top, 1.25f);
    // The opposite edge comes back to the far corner's box.
    EXPECT_FLOAT_EQ(d.Picture3->Shape4.Height, 29.7f - 1.25f);
    d.MARGENI->setText(QStringLiteral("20"));
    EXPECT_EQ(d.x1h->text(), QStringLiteral("20.00"));
    EXPECT_FLOAT_EQ(d.Picture3->Shape4.Width, 19.5f - 2.0f);
    // Work block now 190: the corners follow the area less the right margin.
    d.Text1[1]->setText(QStringLiteral("20"));
    EXPECT_EQ(d.x2h->text(), QStringLiteral("175.00"));
}

TEST_F(PrefsDialogTest, ARefusedMarginWhoseOppositeAloneExceedsTheAreaWarnsTwice)
{
    doc->pref = WholeSheet();
    frmprefs& d = Filled();
    d.Option2[1]->setChecked(true);
    d.PIE->setText(QStringLiteral("300"));
    d.Option2[0]->setChecked(true);
    Services().messages->expect(platform::vbOK);
    Services().messages->expect(platform::vbOK);
    d.CABECERA->setText(QStringLiteral("5"));
    ASSERT_EQ(Shown().size(), 2u);
    EXPECT_EQ(Shown()[1].text, Texto(983));
    EXPECT_EQ(d.CABECERA->text(), QStringLiteral("0"));
}

TEST_F(PrefsDialogTest, CustomZonesAreTypedAndTheMarginsNoLongerMoveThem)
{
    doc->pref = WholeSheet();
    frmprefs& d = Filled();
    d.Option2[1]->setChecked(true);
    EXPECT_TRUE(d.x1h->isEnabled());
    d.x1h->setText(QStringLiteral("50"));
    d.x2h->setText(QStringLiteral("30"));
    EXPECT_FLOAT_EQ(d.Picture3->Shape4.Left, 5.0f);
    EXPECT_FLOAT_EQ(d.Picture3->Shape4.Width, 2.0f);
    d.MARGENI->setText(QStringLiteral("500"));
    EXPECT_TRUE(Shown().empty());
    EXPECT_FLOAT_EQ(d.Picture3->Shape4.Left, 5.0f);
    // Divisions still rewrite the far corners.
    d.dV->setText(QStringLiteral("1"));
    EXPECT_EQ(d.y2h->text(), QStringLiteral("148.50"));
    EXPECT_EQ(d.y2v->text(), QStringLiteral("148.50"));
    // Back to the margins: the preview follows them, the boxes keep the typed corners.
    d.MARGENI->setText(QStringLiteral("10"));
    d.Option2[0]->setChecked(true);
    EXPECT_FALSE(d.x1h->isEnabled());
    EXPECT_EQ(d.x1h->text(), QStringLiteral("50"));
    EXPECT_FLOAT_EQ(d.Picture3->Shape4.Left, 1.0f);
    EXPECT_FLOAT_EQ(d.Picture3->Shape3.Width, 20.0f);
    // The mode belongs to the dialog: opening again keeps it.
    d.Form_Activate();
    EXPECT_TRUE(d.Option2[0]->isChecked());
}

TEST_F(PrefsDialogTest, EachOrderChoiceRedrawsItsDrawingAndIsStored)
{
    doc->pref.ordenareas = false;
    doc->pref.ordenclones = true;
    doc->pref.ascendente = false;
    doc->pref.paginanormal = false;
    OpenModal([](frmprefs& d) {
        EXPECT_TRUE(d.Option3[1]->isChecked());
        EXPECT_TRUE(d.Lineh[0]->Visible);
        EXPECT_FALSE(d.Linev[2]->Visible);
        EXPECT_EQ(d.lh->Caption, QStringLiteral("2"));
        EXPECT_EQ(d.lv->Caption, QStringLiteral("3"));
        EXPECT_TRUE(d.Linecv[3]->Visible);
        EXPECT_FALSE(d.Labelch[0]->Visible);
        EXPECT_EQ(d.Label25->Caption, QStringLiteral("4"));
        EXPECT_EQ(d.Label23->Caption, QStringLiteral("1"));
        EXPECT_TRUE(d.Line16[2]->Visible);
        EXPECT_FALSE(d.Line18[3]->Visible);
        EXPECT_TRUE(d.Line16[0]->Visible);
        EXPECT_EQ(d.Label2[0]->Caption, QStringLiteral("TERCERA"));
        EXPECT_EQ(d.Label2[2]->Caption, QStringLiteral("PRIMERA"));

        d.Option3[0]->setChecked(true);
        d.Option4[1]->setChecked(true);
        d.Option6[0]->setChecked(true);
        d.Option5[0]->setChecked(true);
        EXPECT_TRUE(d.Linev[0]->Visible);
        EXPECT_EQ(d.lh->Caption, QStringLiteral("3"));
        EXPECT_TRUE(d.Linech[0]->Visible);
        EXPECT_TRUE(d.Labelch[1]->Visible);
        EXPECT_FALSE(d.Labelcv[1]->Visible);
        EXPECT_EQ(d.Label25->Caption, QStringLiteral("1"));
        EXPECT_EQ(d.Label23->Caption, QStringLiteral("4"));
        EXPECT_TRUE(d.Line18[2]->Visible);
        EXPECT_FALSE(d.Line16[3]->Visible);
        EXPECT_EQ(d.Label2[0]->Caption, QStringLiteral("PRIMERA"));
        EXPECT_EQ(d.Label2[1]->Caption, QStringLiteral("SEGUNDA"));
        d.cmdOK_Click();
    });
    EXPECT_TRUE(PrefsActivo.ordenareas);
    EXPECT_FALSE(PrefsActivo.ordenclones);
    EXPECT_TRUE(PrefsActivo.ascendente);
    EXPECT_TRUE(PrefsActivo.paginanormal);
}

// On a screen of 1.25 pixels to the pixel the TAMAÑO page's sheet shows its whole
// outline: no edge falls outside the pixels the sheet is painted on.
TEST_F(PrefsDialogTest, TheSheetOfTheSizePageShowsAllFourEdgesAtTheScreensPixelRatio)
{
    if (!testsupport::OnScreenOfRatio(1.25))
        return;
    OpenModal([](frmprefs& d) {
        auto* sheet = d.findChild<QWidget*>(QStringLiteral("sheet"));
        ASSERT_TRUE(sheet);
        d.SSTab3->setCurrentIndex(1);
        d.SSTab2->setCurrentWidget(d.SSTab2->widget(1));
        ASSERT_TRUE(sheet->isVisible());
        const QImage shown = d.grab().toImage();
        ASSERT_DOUBLE_EQ(shown.devicePixelRatio(), 1.25);
        const QRectF at(QRectF(sheet->mapTo(&d, QPoint()), sheet->size()));
        const QRect px(QPoint(qRound(at.left() * 1.25), qRound(at.top() * 1.25)),
                       QPoint(qRound(at.right() * 1.25) + 1, qRound(at.bottom() * 1.25) + 1));
        // The share of an edge's length with a dark pixel within two pixels of where it lies.
        const auto edge = [&](bool horizontal, int where) {
            const int from = (horizontal ? px.left() : px.top()) + 3;
            const int to = (horizontal ? px.right() : px.bottom()) - 3;
            int dark = 0;
            for (int i = from; i <= to; ++i) {
                bool found = false;
                for (int k = where - 2; k <= where + 2 && !found; ++k) {
                    const QPoint p = horizontal ? QPoint(i, k) : QPoint(k, i);
                    found = shown.rect().contains(p) && qGray(shown.pixel(p)) < 128;
                }
                dark += found ? 1 : 0;
            }
            return double(dark) / (to - from + 1);
        };
        EXPECT_GT(edge(true, px.top()), 0.9) << "top";
        EXPECT_GT(edge(true, px.bottom()), 0.9) << "bottom";
        EXPECT_GT(edge(false, px.left()), 0.9) << "left";
        EXPECT_GT(edge(false, px.right()), 0.9) << "right";
        d.cmdCancel_Click();
    });
}

// Left open with a page edit while the document takes another page (a template of
// 432 x 280 with the same indents: bottom 8, right 11), the window's Aceptar applies
// the user's boxes to that page: the block and the zones' far corners the window
// derived are derived again from it, a far corner the user typed stands, and a
// block that would not be positive there stays the document's.
TEST_F(PrefsDialogTest, AceptarDerivesTheBlockAndTheZonesFromThePageTheDocumentHasThen)
{
    Preferencias wide = A4Document();
    wide.anchopapel = 432;
    wide.altopapel = 280;
    wide.H = 412;
    wide.V = 260;
    wide.x2h = wide.x2v = 150;
    wide.y2h = wide.y2v = 200;
    const struct {
        const char* what;
        std::function<void(frmprefs&)> edit;
        double top, H, V;
        double x2h, x2v, y2h, y2v;
    } cases[] = {
        {"top indent 2", [](frmprefs& d) { d.Text1[0]->setText(QStringLiteral("2")); }, 2, 412, 270, 150, 150, 263,
         263},
        {"bottom indent 20", [](frmprefs& d) { d.Text1[2]->setText(QStringLiteral("20")); }, 12, 412, 248, 150, 150,
         241, 241},
        {"right indent 1", [](frmprefs& d) { d.Text1[3]->setText(QStringLiteral("1")); }, 12, 422, 260, 207, 207, 200,
         200},
        {"top indent 2, then a far corner typed",
         [](frmprefs& d) {
             d.Option2[1]->click();
             d.Text1[0]->setText(QStringLiteral("2"));
             d.y2h->setText(QStringLiteral("100"));
         },
         2, 412, 270, 150, 150, 100, 263},
        {"top indent 275, no block left on the new page", [](frmprefs& d) { d.Text1[0]->setText(QStringLiteral("275")); },
         275, 412, 260, 150, 150, 200, 200},
        {"nothing of the page", [](frmprefs& d) { d.clonesh->setText(QStringLiteral("4")); }, 12, 412, 260, 150, 150,
         200, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        doc->pref = A4Document();
        ASSERT_TRUE(ConfigurarImpresora());
        frmprefs& d = Dialog();
        c.edit(d);
        doc->pref = wide;
        d.cmdOK_Click();
        ASSERT_FALSE(d.isVisible());
        const Preferencias& p = doc->pref;
        EXPECT_EQ((std::array{p.anchopapel, p.altopapel, p.sangriaizq, p.sangriasup}),
                  (std::array{432.0, 280.0, 9.0, c.top}));
        EXPECT_EQ((std::array{p.H, p.V}), (std::array{c.H, c.V}));
        EXPECT_EQ((std::array{p.x2h, p.x2v, p.y2h, p.y2v}), (std::array{c.x2h, c.x2v, c.y2h, c.y2v}));
    }
}

// An indent pair that widens the block beyond a metre, then mended: the refusal
// names the block the typed indent makes, never a zone corner the window wrote from
// it, and the mended pair is taken.
TEST_F(PrefsDialogTest, AnIndentPairBeyondTheBlocksBoundIsRefusedForTheBlockAndTakenOnceMended)
{
    doc->pref = WholeSheet();
    frmprefs& d = Filled();
    d.Text1[1]->setText(QStringLiteral("-1000"));
    d.Text1[0]->setText(QStringLiteral("1000"));
    Services().messages->expect(platform::vbOK);
    d.cmdOK_Click();
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].text, QStringLiteral("El valor de «Ancho del bloque» no puede ser mayor que 1000."));
    EXPECT_FALSE(d.cok);
    Shown().clear();
    d.Text1[1]->setText(QStringLiteral("-500"));
    d.cmdOK_Click();
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(d.cok);
    EXPECT_EQ(PrefsActivo.sangriaizq, -500);
    EXPECT_EQ(PrefsActivo.sangriasup, 1000);
    EXPECT_EQ(PrefsActivo.H, 710);
}
