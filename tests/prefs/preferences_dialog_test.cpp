// The preferences dialog: filling from the document, Accept and Cancel, the
// boxes that cannot be stored, and the ways the main window opens it.

#include "prefs_fixture.h"

#include "document/preferences_file.h"
#include "prefs/preferences_openers.h"

#include <QCoreApplication>
#include <QEvent>

using testsupport::Services;

namespace {

// One row of the table-driven mapping test. `set` adjusts the document's preferences before the
// dialog opens, because filling happens on opening. `shown` reads the control that the field
// fills, and the result is compared with `expectedShown`. `edit` types a new value while the
// dialog is up. `verify` checks the copy that Accept stored.
struct MappingCase {
    const char* name;
    std::function<void(Preferencias&)> set;
    std::function<QString(frmprefs&)> shown;
    QString expectedShown;
    std::function<void(frmprefs&)> edit;
    std::function<void(const Preferencias&)> verify;
};

// Reads a line edit's text, so that line-edit rows share the `shown` signature with the combo-box
// rows, which read `currentText` instead.
QString TextOf(QLineEdit* b) { return b->text(); }

} // namespace

TEST_F(PrefsDialogTest, OpeningAndAcceptingWithoutEditsStoresBackEveryValue)
{
    // Black backs make the number and key invert boxes come on while the record's
    // text colours (red) must survive; the label stays black on white.
    OpenModal([](frmprefs& d) {
        // Boxes 0 and 3 come on from the black backs alone, even though the text colours stored
        // with them are not white.
        EXPECT_TRUE(d.inver[0]->isChecked());
        EXPECT_TRUE(d.inver[3]->isChecked());
        EXPECT_FALSE(d.inver[4]->isChecked());
        // Setting the invert boxes while filling must leave this swatch at 255, the colour it was
        // filled with.
        EXPECT_EQ(d.PICTURE1[11]->BackColor(), 255);
        d.cmdOK_Click();
    });
    // `cok` is the flag the openers read to tell Accept from Cancel.
    EXPECT_TRUE(Dialog().cok);
    // With nothing edited, the stored copy must equal the document's preferences field for field.
    // Each text-to-value conversion therefore has to give back exactly the value that was
    // formatted into the box.
    EXPECT_EQ(PrefsActivo, doc->pref);

    // A label red on black, opened after a document whose label box was off.
    doc->pref.coloretiqueta = 255;
    // A black label back is enough to turn box 4 on. Accepting untouched must then store the red
    // text (255) back, not white.
    doc->pref.fondoetiqueta = 0;
    OpenModal([](frmprefs& d) {
        EXPECT_TRUE(d.inver[4]->isChecked());
        d.cmdOK_Click();
    });
    EXPECT_EQ(PrefsActivo, doc->pref);
}

TEST_F(PrefsDialogTest, EachFieldIsShownInItsControlAndStoredBackByItsConversion)
{
    // Numeric boxes show values with a leading blank when not negative (" 3", " .5", "-3").
    // Whole-number boxes round halves to even: 2.5→2, 3.5→4, 6.5→6. Text that is no number gives
    // 0. A leading number is read up to the first non-numeric text (" 7 clones"→7, "0.25
    // pasos"→0.25). "&H10" is read as hex, giving 16, and blanks between digits are skipped ("1
    // 4"→14).
    const std::vector<MappingCase> cases = {
        {"Dh whole, halves to even", [](Preferencias& p) { p.Dh = 3; }, [](frmprefs& d) { return TextOf(d.Dh); },
         " 3", [](frmprefs& d) { d.Dh->setText(QStringLiteral("2.5")); },
         [](const Preferencias& p) { EXPECT_EQ(p.Dh, 2); }},
        {"Dh text that is no number stores 0", [](Preferencias&) {}, [](frmprefs& d) { return TextOf(d.Dh); }, " 1",
         [](frmprefs& d) { d.Dh->setText(QStringLiteral("abc")); }, [](const Preferencias& p) { EXPECT_EQ(p.Dh, 0); }},
        {"dV", [](Preferencias& p) { p.dV = 2; }, [](frmprefs& d) { return TextOf(d.dV); }, " 2",
         [](frmprefs& d) { d.dV->setText(QStringLiteral("3.5")); }, [](const Preferencias& p) { EXPECT_EQ(p.dV, 4); }},
        {"clonesv", [](Preferencias&) {}, [](frmprefs& d) { return TextOf(d.clonesv); }, " 5",
         [](frmprefs& d) { d.clonesv->setText(QStringLiteral(" 7 clones")); },
         [](const Preferencias& p) { EXPECT_EQ(p.clonesv, 7); }},
        {"hor strict whole", [](Preferencias&) {}, [](frmprefs& d) { return TextOf(d.hor); }, " 12",
         [](frmprefs& d) { d.hor->setText(QStringLiteral(" -4 ")); }, [](const Preferencias& p) { EXPECT_EQ(p.hor, -4); }},
        {"ver", [](Preferencias&) {}, [](frmprefs& d) { return TextOf(d.ver); }, "-3",
         [](frmprefs& d) { d.ver->setText(QStringLiteral("6.5")); }, [](const Preferencias& p) { EXPECT_EQ(p.ver, 6); }},
        {"compx plain single", [](Preferencias&) {}, [](frmprefs& d) { return TextOf(d.compx); }, " .5",
         [](frmprefs& d) { d.compx->setText(QStringLiteral("0.25 pasos")); },
         [](const Preferencias& p) { EXPECT_EQ(p.compx, 0.25f); }},
        {"compy", [](Preferencias&) {}, [](frmprefs& d) { return TextOf(d.compy); }, "-1.25",
         [](frmprefs& d) { d.compy->setText(QStringLiteral("&H10")); },
         [](const Preferencias& p) { EXPECT_EQ(p.compy, 16.0f); }},
        {"tamclave short text, strict", [](Preferencias&) {}, [](frmprefs& d) { return d.tamclave->currentText(); },
         "8.5", [](frmprefs& d) { d.tamclave->setEditText(QStringLiteral(" 10.25 ")); },
         [](const Preferencias& p) { EXPECT_EQ(p.tamclave, 10.25); }},
        {"sizenumero", [](Preferencias&) {}, [](frmprefs& d) { return d.sizenumero->currentText(); }, " 12",
         [](frmprefs& d) { d.sizenumero->setEditText(QStringLiteral("1 4")); },
         [](const Preferencias& p) { EXPECT_EQ(p.sizenumero, 14); }},
        {"sizeserifrac below one", [](Preferencias& p) { p.sizeserifrac = 0.5; },
         [](frmprefs& d) { return d.sizeserifrac->currentText(); }, " .5",
         [](frmprefs& d) { d.sizeserifrac->setEditText(QStringLiteral("8")); },
         [](const Preferencias& p) { EXPECT_EQ(p.sizeserifrac, 8); }},
        {"paper width", [](Preferencias&) {}, [](frmprefs& d) { return TextOf(d.Text1[4]); }, " 210",
         [](frmprefs& d) { d.Text1[4]->setText(QStringLiteral("215.5")); },
         [](const Preferencias& p) {
             // The block width H is the paper width less both side indents: 215.5 − 9 − 11 =
             // 195.5. With the unedited 210 it is 190.
             EXPECT_EQ(p.anchopapel, 215.5);
             // H is recomputed from the typed paper width, not kept at the 190 the dialog showed.
             EXPECT_EQ(p.H, 195.5);
         }},
        {"top indent", [](Preferencias&) {}, [](frmprefs& d) { return TextOf(d.Text1[0]); }, " 12",
         [](frmprefs& d) { d.Text1[0]->setText(QStringLiteral("20")); },
         [](const Preferencias& p) {
             // The block height V is 297 − 20 − 8 = 269. Unedited, 297 − 12 − 8 gives the 277 of
             // the area caption.
             EXPECT_EQ(p.sangriasup, 20);
             // Editing one indent leaves the other at the value it was shown with.
             EXPECT_EQ(p.sangriaizq, 9);
             EXPECT_EQ(p.V, 269); // less the bottom indent of 8
         }},
        {"left indent", [](Preferencias&) {}, [](frmprefs& d) { return TextOf(d.Text1[1]); }, " 9",
         [](frmprefs& d) { d.Text1[1]->setText(QStringLiteral("14")); },
         [](const Preferencias& p) {
             // Here the width becomes 210 − 14 − 11 = 185.
             EXPECT_EQ(p.sangriaizq, 14);
             EXPECT_EQ(p.sangriasup, 12);
             EXPECT_EQ(p.H, 185); // less the right indent of 11
         }},
        {"zone corner short text", [](Preferencias& p) { p.y2h = 0.75; }, [](frmprefs& d) { return TextOf(d.y2h); },
         "0.75", [](frmprefs& d) { d.y2h->setText(QStringLiteral("100.5")); },
         [](const Preferencias& p) { EXPECT_EQ(p.y2h, 100.5); }},
        {"texts as they are", [](Preferencias&) {}, [](frmprefs& d) { return TextOf(d.cabezanumero); }, "Nº ",
         [](frmprefs& d) { d.canterior->setText(QStringLiteral(" antes ")); d.cposterior->setText(QStringLiteral("después")); },
         [](const Preferencias& p) {
             // Text boxes are stored exactly as typed, leading and trailing blanks included,
             // unlike the numeric boxes, which trim.
             EXPECT_EQ(p.canterior, QStringLiteral(" antes "));
             EXPECT_EQ(p.cposterior, QStringLiteral("después"));
         }},
        {"font box", [](Preferencias&) {}, [](frmprefs& d) { return d.fuenclave->currentText(); }, "Courier New",
         [](frmprefs& d) { d.fuenclave->setEditText(QStringLiteral("Arial")); },
         [](const Preferencias& p) { EXPECT_EQ(p.fuenclave, QStringLiteral("Arial")); }},
        {"ocultar is the negation of verguias", [](Preferencias&) {},
         [](frmprefs& d) { return d.ocultar->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked"); },
         "unchecked", [](frmprefs& d) { d.ocultar->setChecked(true); },
         [](const Preferencias& p) { EXPECT_FALSE(p.verguias); }},
        {"dupli option pair", [](Preferencias&) {},
         [](frmprefs& d) { return d.dupli[1]->isChecked() ? QStringLiteral("Ignorar") : QStringLiteral("Controlar"); },
         "Ignorar", [](frmprefs& d) { d.dupli[0]->setChecked(true); }, [](const Preferencias& p) { EXPECT_TRUE(p.dupli); }},
        {"correlativo", [](Preferencias&) {},
         [](frmprefs& d) { return d.Option1[0]->isChecked() ? QStringLiteral("Correlativo") : QStringLiteral("Fijo"); },
         "Correlativo", [](frmprefs& d) { d.Option1[1]->setChecked(true); },
         [](const Preferencias& p) { EXPECT_FALSE(p.correlativo); }},
        {"comp check box", [](Preferencias&) {},
         [](frmprefs& d) { return d.comp->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked"); },
         "checked", [](frmprefs& d) { d.comp->setChecked(false); }, [](const Preferencias& p) { EXPECT_FALSE(p.comp); }},
        {"landscape shows orient(0)", [](Preferencias& p) { p.orient = true; },
         [](frmprefs& d) { return d.orient[1]->isHidden() ? QStringLiteral("landscape") : QStringLiteral("portrait"); },
         "landscape", [](frmprefs&) {}, [](const Preferencias& p) { EXPECT_TRUE(p.orient); }},
        {"Tipo caption", [](Preferencias&) {}, [](frmprefs& d) { return d.Tipo->Caption(); }, "A4", [](frmprefs&) {},
         [](const Preferencias& p) { EXPECT_EQ(p.tipo, QStringLiteral("A4")); }},
    };
    // Each row runs its own open-edit-accept cycle against a fresh A4 record.
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting the preferences here keeps one row's `set` from leaking into the next row's
        // expected display.
        doc->pref = A4Document();
        c.set(doc->pref);
        OpenModal([&](frmprefs& d) {
            EXPECT_EQ(c.shown(d), c.expectedShown);
            c.edit(d);
            // Accept has to be clicked inside the callback, because the modal dialog returns
            // control only after it closes.
            d.cmdOK_Click();
        });
        // Rows check `PrefsActivo`, the copy Accept writes, rather than `doc->pref`, which the
        // modal run leaves as it was.
        c.verify(PrefsActivo);
    }
}

TEST_F(PrefsDialogTest, DesktopSwatchesTakeTheColourDialogsAnswerAndCancelKeepsTheColour)
{
    // The colour dialog's answers are queued in call order: 4242 for the first swatch clicked,
    // then no answer (a cancelled dialog) for the second.
    Services().files->expectColour(4242);
    Services().files->expectColour(std::nullopt);
    OpenModal([](frmprefs& d) {
        // Swatch 12 takes 4242, which ends up in `colorzonas`.
        d.PICTURE1_Click(12);
        // The cancelled colour dialog leaves this swatch's colour untouched, so `colormargenes`
        // keeps 32768.
        d.PICTURE1_Click(9);
        // Because a field swatch opens no colour dialog, both queued answers are used up by the
        // first two clicks.
        d.PICTURE1_Click(0); // a field swatch: nothing
        d.cmdOK_Click();
    });
    EXPECT_EQ(PrefsActivo.colorzonas, 4242);
    EXPECT_EQ(PrefsActivo.colormargenes, 32768);
    EXPECT_EQ(PrefsActivo.colornumero, 255);
}

TEST_F(PrefsDialogTest, InvertBoxesGiveBlackOnWhiteOrWhiteOnBlack)
{
    OpenModal([](frmprefs& d) {
        // Clearing the key box turns the stored red-on-black into black text (0) on a white back
        // (16777215).
        d.inver[3]->setChecked(false); // key: was white... red on black
        // Checking the fraction box gives the opposite pair: 16777215 text on a 0 back.
        d.inver[2]->setChecked(true);  // fraction
        // The document-transparency box disables swatch 7 at once, and on Accept it stores
        // 16777215 as the document colour.
        d.doctrans->setChecked(true);
        EXPECT_FALSE(d.PICTURE1[7]->isEnabled());
        d.cmdOK_Click();
    });
    EXPECT_EQ(PrefsActivo.colorclave, 0);
    EXPECT_EQ(PrefsActivo.fondoclave, 16777215);
    EXPECT_EQ(PrefsActivo.colorfraccion, 16777215);
    EXPECT_EQ(PrefsActivo.fondofraccion, 0);
    EXPECT_TRUE(PrefsActivo.doctrans);
    EXPECT_EQ(PrefsActivo.colordocumento, 16777215);
}

TEST_F(PrefsDialogTest, ActivationCopiesTheDocumentAndFillsInOrder)
{
    // Zones that differ from what the margins would give: the zone boxes are
    // filled last, so they show the stored zones; the page-size group is filled
    // quietly, so the zones are not recomputed, but the area caption states the
    // document's area.
    doc->pref.x1h = 40;
    // Zone values like these differ from what the margins would give, so any recomputation during
    // filling would show in the zone boxes.
    doc->pref.y2v = 100;
    doc->pref.Dh = 0;
    frmprefs& d = Dialog();
    d.Form_Activate();
    // Activation makes exactly one call on the document, numbered 14.
    EXPECT_EQ(doc->calls, std::vector<Integer>{14});
    EXPECT_EQ(d.x1h->text(), QStringLiteral("40"));
    EXPECT_EQ(d.y2v->text(), QStringLiteral("100"));
    // The preview draws at a tenth of a millimetre: the zone corner 40 becomes a left of 4.0.
    EXPECT_FLOAT_EQ(d.Picture3->Shape4.Left, 4.0f);
    // A `y2v` of 100 gives a height of 10 less 0.5.
    EXPECT_FLOAT_EQ(d.Picture3->Shape3.Height, 10.0f - 0.5f);
    EXPECT_EQ(d.Label8->text(), QStringLiteral("Documento limitado a:     190.00 x 277.00 mm."));
    // The block area of 190 by 277 mm is drawn as 19 by 27.7.
    EXPECT_FLOAT_EQ(d.Picture3->Picture2().Width, 19.0f);
    EXPECT_FLOAT_EQ(d.Picture3->Picture2().Height, 27.7f);
    // The bottom and right indents are formatted with the same leading blank as the other numeric
    // boxes.
    EXPECT_EQ(d.Text1[2]->text(), QStringLiteral(" 8"));
    EXPECT_EQ(d.Text1[3]->text(), QStringLiteral(" 11"));
}

TEST_F(PrefsDialogTest, CancelKeepsTheDocumentsCopyAndThePrefsButtonAppliesNothing)
{
    // The hook runs while the modal dialog is up. It types into Dh and then cancels, so the typed
    // 4 must reach nothing.
    Services().dialogs->expect([](QWidget* w) {
        auto& d = *static_cast<frmprefs*>(w);
        d.Dh->setText(QStringLiteral("4"));
        d.cmdCancel_Click();
    });
    // The opener reports success even when the user cancels.
    EXPECT_TRUE(AbrePreferenciasDocumento());
    EXPECT_FALSE(Dialog().cok);
    // The Dh edit never reached the opener's copy.
    EXPECT_EQ(PrefsActivo, doc->pref);
    // A cancelled run makes only calls 9 and 14 on the document.
    EXPECT_EQ(doc->calls, (std::vector<Integer>{9, 14}));
    // The title is built from the document's caption.
    EXPECT_EQ(Dialog().windowTitle(), QStringLiteral("Preferencias para Documento1"));

    Services().dialogs->expect([](QWidget* w) { static_cast<frmprefs*>(w)->cmdOK_Click(); });
    doc->calls.clear();
    EXPECT_TRUE(AbrePreferenciasDocumento());
    // After Accept, a third call, 2, follows 9 and 14. It is the one step the cancelled run
    // lacked.
    EXPECT_EQ(doc->calls, (std::vector<Integer>{9, 14, 2}));
}

TEST_F(PrefsDialogTest, TheMenuOpenerAppliesWhateverTheAnswerAndMakesADocumentWhenNoneIsOpen)
{
    // No document is open, and `Entorno` holds the A4 values before the opener runs.
    doc->active = false;
    Entorno = A4Document();
    Services().dialogs->expect([](QWidget* w) { static_cast<frmprefs*>(w)->cmdCancel_Click(); });
    // Even with Cancel, the menu opener ends with call 2.
    EXPECT_TRUE(cuadropreferencias());
    EXPECT_EQ(doc->created, 1);
    // It also creates exactly one document and then makes the same call sequence as an accepted
    // run.
    EXPECT_EQ(doc->calls, (std::vector<Integer>{9, 14, 2}));
}

TEST_F(PrefsDialogTest, AcceptWritesTheDuplicatesLabelAndTheLandscapeFlag)
{
    // The counts feed the duplicates label that Accept writes.
    doc->repe = 2.5f;
    doc->num = 40;
    OpenModal([](frmprefs& d) {
        // Choosing "control duplicates" and clicking landscape are the only edits.
        d.dupli[0]->setChecked(true);
        d.orient_Click(1);
        d.cmdOK_Click();
    });
    // The numbers are formatted with leading blanks, which gives " 2.5" and the double space
    // before "40".
    EXPECT_EQ(doc->repelab, QStringLiteral(" 2.5 repeticion/es con  40 part."));
    EXPECT_TRUE(doc->ORIENTACION);
    // The second opening accepts without touching either control. Label and flag go back to
    // "Ignorar duplicados" and false, so Accept rewrites both on every run.
    OpenModal([](frmprefs& d) { d.cmdOK_Click(); });
    EXPECT_EQ(doc->repelab, QStringLiteral("Ignorar duplicados"));
    EXPECT_FALSE(doc->ORIENTACION);
}

TEST_F(PrefsDialogTest, ABoxThatCannotBeStoredIsReportedShownAndNothingIsStored)
{
    // One box the dialog must refuse. `type` puts the bad text in and returns that box. `outerTab`
    // is the page of SSTab3 that must be shown afterwards. `innerTabs` picks SSTab1 or SSTab2
    // through a pointer to member. `innerTab` is that widget's expected page, or −1 to skip the
    // check. `message` is the text the one message must contain.
    struct Refusal {
        const char* name;
        std::function<QWidget*(frmprefs&)> type; // types the text, returns the box
        int outerTab;
        QPointer<QTabWidget> frmprefs::* innerTabs;
        int innerTab;
        const char* message;
    };
    const std::vector<Refusal> cases = {
        {"hor not a number", [](frmprefs& d) { d.hor->setText(QStringLiteral("abc")); return d.hor.data(); }, 0,
         &frmprefs::SSTab1, -1, "debe ser un número"},
        {"tamclave empty", [](frmprefs& d) { d.tamclave->setEditText(QString()); return d.tamclave.data(); }, 0,
         &frmprefs::SSTab1, 2, "debe ser un número"},
        {"Dh beyond 16 bits", [](frmprefs& d) { d.Dh->setText(QStringLiteral("40000")); return d.Dh.data(); }, 1,
         &frmprefs::SSTab2, 2, "fuera de los límites"},
        {"negative division", [](frmprefs& d) { d.dV->setText(QStringLiteral("-1")); return d.dV.data(); }, 1,
         &frmprefs::SSTab2, 2, "no puede ser negativo"},
        {"negative clone count", [](frmprefs& d) { d.clonesh->setText(QStringLiteral("-2")); return d.clonesh.data(); },
         1, &frmprefs::SSTab2, 2, "no puede ser negativo"},
        {"negative vertical clone count",
         [](frmprefs& d) { d.clonesv->setText(QStringLiteral("-3")); return d.clonesv.data(); }, 1, &frmprefs::SSTab2, 2,
         "no puede ser negativo"},
        // What the document's reader would bring into range is refused, saying the limit.
        {"more clones than fit beside the areas",
         [](frmprefs& d) {
             d.Dh->setText(QStringLiteral("1"));
             d.clonesh->setText(QStringLiteral("50"));
             return d.clonesh.data();
         },
         1, &frmprefs::SSTab2, 2, "«Repeticiones horizontales» no puede ser mayor que 49"},
        {"more divisions than a sheet holds", [](frmprefs& d) { d.dV->setText(QStringLiteral("100")); return d.dV.data(); },
         1, &frmprefs::SSTab2, 2, "«Divisiones en vertical» no puede ser mayor que 99"},
        {"a paper beyond every sheet",
         [](frmprefs& d) { d.Text1[5]->setText(QStringLiteral("1000.5")); return d.Text1[5].data(); }, 1,
         &frmprefs::SSTab2, 1, "«Alto del papel» no puede ser mayor que 1000"},
        {"a paper of no width", [](frmprefs& d) { d.Text1[4]->setText(QStringLiteral("0")); return d.Text1[4].data(); },
         1, &frmprefs::SSTab2, 1, "«Ancho del papel» debe ser mayor que 0"},
        {"a paper narrower than a centimetre",
         [](frmprefs& d) { d.Text1[4]->setText(QStringLiteral("9.5")); return d.Text1[4].data(); }, 1,
         &frmprefs::SSTab2, 1, "«Ancho del papel» no puede ser menor que 10"},
        {"an indent beyond every sheet",
         [](frmprefs& d) { d.Text1[1]->setText(QStringLiteral("-1000.01")); return d.Text1[1].data(); }, 1,
         &frmprefs::SSTab2, 1, "«Sangría izquierda» no puede ser menor que -1000"},
        {"a top indent beyond every sheet",
         [](frmprefs& d) { d.Text1[0]->setText(QStringLiteral("1000.01")); return d.Text1[0].data(); }, 1,
         &frmprefs::SSTab2, 1, "«Sangría superior» no puede ser mayor que 1000"},
        // A capture whose indents exceed the paper leaves a block of no width.
        {"a block of no width", [](frmprefs& d) { d.H->setCaption(QStringLiteral("-5")); return d.H.data(); }, 1,
         &frmprefs::SSTab2, 1, "«Ancho del bloque» debe ser mayor que 0"},
        {"a margin beyond every sheet",
         [](frmprefs& d) { d.CABECERA->setText(QStringLiteral("-1000.5")); return d.CABECERA.data(); }, 1,
         &frmprefs::SSTab2, 2, "«Margen superior» no puede ser menor que -1000"},
        {"a zone corner beyond every sheet",
         [](frmprefs& d) { d.y2v->setText(QStringLiteral("-1000.5")); return d.y2v.data(); }, 1, &frmprefs::SSTab2, 2,
         "«Zona vertical Y2» no puede ser menor que -1000"},
        {"a negative font size",
         [](frmprefs& d) { d.sizeserifrac->setEditText(QStringLiteral("-1")); return d.sizeserifrac.data(); }, 0,
         &frmprefs::SSTab1, 1, "«Tamaño de serie y fracción» no puede ser menor que 0"},
        {"a compensation beyond a field's",
         [](frmprefs& d) { d.compy->setText(QStringLiteral("1000.5")); return d.compy.data(); }, 0, &frmprefs::SSTab1,
         -1, "«Compensado vertical» no puede ser mayor que 1000"},
        {"a number mask longer than a field holds",
         [](frmprefs& d) { d.aliasnumero->setText(QString(255, u'0')); return d.aliasnumero.data(); }, 0,
         &frmprefs::SSTab1, 0, "no puede tener más de 254 caracteres"},
        // What a new field's record could not hold as it stands is refused too.
        {"a text before longer than a field holds",
         [](frmprefs& d) { d.cabezanumero->setText(QString(255, u'N')); return d.cabezanumero.data(); }, 0,
         &frmprefs::SSTab1, 0, "«Texto anterior del número» no puede tener más de 254 caracteres"},
        {"a font name longer than a field holds",
         [](frmprefs& d) { d.fuenteserifrac->setEditText(QString(30, u'F')); return d.fuenteserifrac.data(); }, 0,
         &frmprefs::SSTab1, 1, "«Fuente de serie y fracción» no puede tener más de 29 caracteres"},
        {"a character the files cannot hold",
         [](frmprefs& d) { d.posteriorserie->setText(QStringLiteral("a→b")); return d.posteriorserie.data(); }, 0,
         &frmprefs::SSTab1, 1, "«Texto posterior de la serie» no puede contener «→»"},
        {"quote in a text", [](frmprefs& d) { d.canterior->setText(QStringLiteral("a\"b")); return d.canterior.data(); },
         0, &frmprefs::SSTab1, 2, "comillas"},
        {"line break in a font name",
         [](frmprefs& d) { d.fuentnumero->setEditText(QStringLiteral("Ari\nal")); return d.fuentnumero.data(); }, 0,
         &frmprefs::SSTab1, 0, "saltos de línea"},
        {"compensation beyond a single", [](frmprefs& d) { d.compx->setText(QStringLiteral("1e39")); return d.compx.data(); },
         0, &frmprefs::SSTab1, -1, "fuera de los límites"},
    };
    // Every row opens, types one bad value, tries Accept, then cancels.
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the shown messages makes the count of one below belong to this row only.
        Shown().clear();
        // `cok` is cleared so that a true left over from an earlier run cannot pass the check.
        Dialog().cok = false;
        // Exactly one OK answer is queued, for the one refusal message.
        Services().messages->expect(platform::vbOK);
        OpenModal([&](frmprefs& d) {
            // The outer page starts on the other page, so the check below proves the refusal
            // switched to the bad box's page.
            d.SSTab3->setCurrentIndex(c.outerTab == 0 ? 1 : 0);
            // The inner pages are put on fixed pages too, so that a refusal which did not switch
            // them would be seen.
            d.SSTab1->setCurrentIndex(1);
            d.SSTab2->setCurrentIndex(0);
            // A valid change made together with the bad one: if anything were stored, it would
            // make `PrefsActivo` differ.
            d.reglas->setChecked(false); // an edit that must not reach the record
            c.type(d);
            d.cmdOK_Click();
            // After a refusal, the dialog stays open for correction.
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(d.SSTab3->currentIndex(), c.outerTab);
            if (c.innerTab >= 0) {
                EXPECT_EQ((d.*c.innerTabs)->currentIndex(), c.innerTab);
            }
            // Cancel closes the dialog that the refusal left open.
            d.cmdCancel_Click();
        });
        // Exactly one message per refusal. Both a second message and a missing one fail here.
        ASSERT_EQ(Shown().size(), 1u);
        EXPECT_TRUE(Shown()[0].text.contains(QString::fromUtf8(c.message))) << Shown()[0].text.toStdString();
        EXPECT_FALSE(Dialog().cok);
        // Nothing at all was stored, not even the valid `reglas` edit.
        EXPECT_EQ(PrefsActivo, doc->pref);
    }
}

// What the dialog took reads back whole from the file the document writes.
static void ExpectReadBackWhole(const Preferencias& taken)
{
    // The record is encoded and decoded again, with default preferences as the fallback for any
    // field the reader rejects.
    const PreferencesReading read = DecodePreferences(EncodePreferences(taken), Preferencias());
    // `whole()` means no field was replaced. On failure, the replaced names are printed.
    EXPECT_TRUE(read.whole()) << read.replaced.join(u',').toStdString();
    EXPECT_EQ(read.pref, taken);
}

// The dialog and the document's reader share one bound: what the dialog takes at
// the limit reads back whole from the file the document writes.
TEST_F(PrefsDialogTest, CountsAtTheLimitAreTakenAndReadBackWhole)
{
    // The row limits of 49 and 99 that the refusal test reports are taken here exactly at the
    // bound.
    Shown().clear();
    OpenModal([](frmprefs& d) {
        // A bottom margin that fits a hundredth of the block, so that the zones
        // made from it are not refused.
        d.PIE->setText(QStringLiteral("0"));
        // With Dh at 1, 49 horizontal repetitions is the largest count accepted; 50 is refused
        // above.
        d.Dh->setText(QStringLiteral("1"));
        d.clonesh->setText(QStringLiteral("49"));
        d.dV->setText(QStringLiteral("99"));
        // Zero vertical clones is accepted, since only negative counts are refused.
        d.clonesv->setText(QStringLiteral("0"));
        d.cmdOK_Click();
    });
    // Not one message was shown for these values.
    EXPECT_TRUE(Shown().empty());
    ASSERT_TRUE(Dialog().cok);
    EXPECT_EQ(PrefsActivo.clonesh, 49);
    EXPECT_EQ(PrefsActivo.dV, 99);
    // The values the dialog accepted at the limit must also pass the reader without any field
    // being replaced.
    ExpectReadBackWhole(PrefsActivo);
}

// Texts and fonts of new fields up to what a field's record holds, in the files'
// own characters, are taken and read back whole.
TEST_F(PrefsDialogTest, FieldTextsAndFontsAtTheLimitAreTakenAndReadBackWhole)
{
    Shown().clear();
    OpenModal([](frmprefs& d) {
        // 253 letters plus "€" make 254 characters, the longest text before the number that the
        // dialog accepts. The "€" shows that it counts as one character.
        d.cabezanumero->setText(QString(253, u'N') + QStringLiteral("€"));
        // 29 characters is the longest font name accepted; 30 is refused above.
        d.fuenclave->setEditText(QString(29, u'F'));
        // Accented letters are among the files' own characters, so they pass.
        d.cposterior->setText(QStringLiteral("año ñ"));
        d.cmdOK_Click();
    });
    EXPECT_TRUE(Shown().empty()) << Shown()[0].text.toStdString();
    ASSERT_TRUE(Dialog().cok);
    EXPECT_EQ(PrefsActivo.cabezanumero, QString(253, u'N') + QStringLiteral("€"));
    EXPECT_EQ(PrefsActivo.fuenclave, QString(29, u'F'));
    ExpectReadBackWhole(PrefsActivo);
    // A longer text before read from a file is the reader's to bring back, as the
    // window would refuse it.
    Preferencias longer = PrefsActivo;
    // One more character on each, 255 and 30, goes past what a field holds.
    longer.cabezanumero += u'N';
    longer.fuenclave += u'F';
    const PreferencesReading read = DecodePreferences(EncodePreferences(longer), Preferencias());
    // The reader replaces both fields and lists them in this order, `fuenclave` before
    // `cabezanumero`.
    EXPECT_EQ(read.replaced, (QStringList{QStringLiteral("fuenclave"), QStringLiteral("cabezanumero")}));
}

// Negative area margins move no printed number, and negative indents are those
// the origin tool makes: the window takes them, with the zones made from the
// margins, and the document's file reads them back as written.
TEST_F(PrefsDialogTest, NegativeAreaMarginsAndIndentsAreTakenAndReadBackWhole)
{
    Shown().clear();
    OpenModal([](frmprefs& d) {
        // Negative margins and indents that are within ±1000 pass, even though a positive indent
        // or margin of that size would refuse a bad block.
        d.CABECERA->setText(QStringLiteral("-5"));
        d.PIE->setText(QStringLiteral("-2.5"));
        d.MARGENI->setText(QStringLiteral("-1000"));
        d.MARGEND->setText(QStringLiteral("-3"));
        d.Text1[1]->setText(QStringLiteral("-49.74"));
        // The top indent at its bound, the block kept by the bottom indent.
        d.Text1[2]->setText(QStringLiteral("1000"));
        d.Text1[0]->setText(QStringLiteral("-1000"));
        d.cmdOK_Click();
    });
    EXPECT_TRUE(Shown().empty()) << Shown()[0].text.toStdString();
    ASSERT_TRUE(Dialog().cok);
    EXPECT_EQ(PrefsActivo.CABECERA, -5);
    EXPECT_EQ(PrefsActivo.PIE, -2.5);
    EXPECT_EQ(PrefsActivo.MARGENI, -1000);
    EXPECT_EQ(PrefsActivo.MARGEND, -3);
    // The zones are made from the margins: `x1h` follows MARGENI and `y1v` follows CABECERA.
    EXPECT_EQ(PrefsActivo.x1h, -1000);
    EXPECT_EQ(PrefsActivo.y1v, -5);
    EXPECT_EQ(PrefsActivo.sangriaizq, -49.74);
    // The top indent sits exactly at the −1000 bound and is still taken.
    EXPECT_EQ(PrefsActivo.sangriasup, -1000);
    ExpectReadBackWhole(PrefsActivo);
}

TEST_F(PrefsDialogTest, ThePrinterSetupItemShowsTheSizePageModelessAndKeepsEditsWhenComingBack)
{
    frmprefs& d = Dialog();
    // Both tab widgets are moved away from the size page, so the check below proves that the
    // opener selects it.
    d.SSTab2->setCurrentIndex(0);
    d.SSTab3->setCurrentIndex(0); // the user left it on the field pages
    // A stale title, which the opener must replace with the active document's caption.
    d.setWindowTitle(QStringLiteral("Preferencias para Nuevo  14")); // read under another caption
    // The opener shows the dialog without blocking, so the test goes on while it stays visible.
    ASSERT_TRUE(ConfigurarImpresora());
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Preferencias para Documento1"));
    EXPECT_EQ(d.SSTab2->currentIndex(), frmprefs::kTabTamano);
    // The outer page must change as well, or the selected size page would not be visible.
    EXPECT_TRUE(d.SSTab2->isVisible()) << "the size page is hidden behind another outer page";
    // An unapplied edit that the next activation must keep.
    d.clonesh->setText(QStringLiteral("9"));

    QEvent activate(QEvent::WindowActivate);
    // Activation for the same document must not refill the boxes over the user's edit.
    QCoreApplication::sendEvent(&d, &activate);
    EXPECT_EQ(d.clonesh->text(), QStringLiteral("9"));

    // Another document became the active one: the dialog shows that one, and says
    // that the change made for the first one was dropped.
    StandInDocument other;
    // Changing the document's identity is what counts as another document. The caption and values
    // change along with it.
    doc->identity = &other;
    doc->caption = QStringLiteral("Otro");
    doc->pref.clonesh = 6;
    Services().messages->expect(platform::vbOK);
    // This activation refills from the new document and reports, in one message, that the first
    // document's edit was dropped.
    QCoreApplication::sendEvent(&d, &activate);
    ASSERT_EQ(Services().messages->shown.size(), 1u);
    EXPECT_EQ(Services().messages->shown[0].text,
              QStringLiteral("Los cambios sin aplicar de la ventana de preferencias para «Documento1» se han descartado."));
    // The refilled box shows the other document's 6 with its leading blank.
    EXPECT_EQ(d.clonesh->text(), QStringLiteral(" 6"));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Preferencias para Otro"));

    // Aceptar takes the document's values as they are now and changes only what the
    // user changed.
    d.clonesh->setText(QStringLiteral("8"));
    // A change made to the document after the refill, which Accept must not overwrite.
    doc->pref.clonesv = 5;
    doc->calls.clear();
    d.cmdOK_Click();
    EXPECT_FALSE(d.isVisible());
    // Accept from the modeless window makes calls 14 and 2, without the 9 the modal opener made.
    EXPECT_EQ(doc->calls, (std::vector<Integer>{14, 2}));
    // Only the box the user changed is taken from the dialog.
    EXPECT_EQ(doc->pref.clonesh, 8);
    // Other fields come from the document as it is at the time of Accept, not as it was when the
    // window was filled.
    EXPECT_EQ(doc->pref.clonesv, 5);
}

// Left open with a change, the window shown modally for the same document keeps
// that change, and Aceptar takes it over what the document holds then.
TEST_F(PrefsDialogTest, AModalShowingOfTheWindowLeftOpenKeepsTheUsersChange)
{
    // Leaves the window open without blocking and with an unapplied edit.
    ASSERT_TRUE(ConfigurarImpresora());
    Dialog().clonesh->setText(QStringLiteral("3"));
    doc->pref.clonesv = 5;
    // The modal opener works on a copy taken from the document, which is set here by hand.
    PrefsActivo = doc->pref; // the modal opener's copy of the document
    OpenModal([](frmprefs& d) {
        // The modal showing keeps the left-open edit rather than refilling over it.
        EXPECT_EQ(d.clonesh->text(), QStringLiteral("3"));
        d.cmdOK_Click();
    });
    EXPECT_EQ(PrefsActivo.clonesh, 3);
    // Fields the user did not edit come from the copy, which the document had given 5.
    EXPECT_EQ(PrefsActivo.clonesv, 5);
}

TEST_F(PrefsDialogTest, ThePrinterSetupItemMakesADocumentWhenNoneIsOpen)
{
    doc->active = false;
    Entorno = A4Document();
    // With no active document, the opener creates one from `Entorno`.
    ASSERT_TRUE(ConfigurarImpresora());
    EXPECT_EQ(doc->created, 1);
    // The size page is filled from the new document's A4 width, shown as " 210".
    EXPECT_EQ(Dialog().Text1[4]->text(), QStringLiteral(" 210"));
    // The window is closed with Cancel, since this opener leaves it open.
    Dialog().cmdCancel_Click();
}

TEST_F(PrefsDialogTest, LoadListsTheFacesAndTheSizesWithTheirLeadingBlank)
{
    frmprefs& d = Dialog();
    // The size lists have ten entries, each with a leading blank, from " 7" up to " 100".
    ASSERT_EQ(d.tamclave->count(), 10);
    EXPECT_EQ(d.tamclave->itemText(0), QStringLiteral(" 7"));
    EXPECT_EQ(d.sizenumero->itemText(9), QStringLiteral(" 100"));
    // All three font boxes hold the same face list.
    for (QComboBox* c : {d.fuentnumero.data(), d.fuenteserifrac.data(), d.fuenclave.data()}) {
        EXPECT_GE(c->findText(QStringLiteral("Times New Roman")), 0);
        EXPECT_EQ(c->count(), d.fuentnumero->count());
    }
    // Faces are listed with Arial ahead of Courier New.
    EXPECT_LT(d.fuenclave->findText(QStringLiteral("Arial")), d.fuenclave->findText(QStringLiteral("Courier New")));
    // `PeekInstance` looks without creating. After Load, any `esperar` instance that exists must
    // not be loaded.
    EXPECT_EQ(PeekInstance<esperar>() ? PeekInstance<esperar>()->IsLoaded() : false, false);
}
