/*
 * Tests how the main frame's commands open the preferences, guides, table wizard and template
 * chooser windows for the active document, and what each answer leaves behind. Each test opens
 * documents through the FrameWithDocuments fixture, queues a scripted answer for the next modal
 * window with services().dialogs->expect, runs a frame command, then checks the recorded windows
 * and message boxes and the document's Pref. Answer stamps PrefsActivo with kMarca before
 * answering, so a document whose etiqueta1 equals kMarca afterwards took the dialog's working copy
 * back. Expectations are queued before the command runs, because the scripted callback fires while
 * the command is showing the window.
 */
#include "frame_documents.h"

#include "document/document_files.h"
#include "prefs/preferences_dialog.h"
#include "shell/state.h"
#include "support/document_fixtures.h"
#include "tools/guide_file.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <functional>

#include <sys/stat.h>

namespace {

// Sentinel that every Answer writes into PrefsActivo.etiqueta1; finding it later in a document's
// Pref shows the dialog's copy was applied to that document.
const QString kMarca = QStringLiteral("marca del dialogo");

// Adds a temporary directory for the files the tests write, and a helper that scripts the answer
// to a modal window.
class DocumentDialogs : public FrameWithDocuments {
protected:
    void SetUp() override
    {
        FrameWithDocuments::SetUp();
        // Tests that write template or guide files need the directory, so the test stops here if
        // it could not be made.
        ASSERT_TRUE(dir_.isValid());
    }

    // Answers the next modal window of class W: checks what it shows, marks
    // PrefsActivo as an edit would, and leaves through answer.
    template <class W>
    void Answer(std::function<void(W&)> answer, QString* caption = nullptr, bool* pollOn = nullptr)
    {
        // The callback runs while the command shows the window, so caption and pollOn record the
        // state with the window open, not after it closes.
        services().dialogs->expect([this, answer, caption, pollOn](QWidget* w) {
            if (caption)
                *caption = w->windowTitle();
            if (pollOn)
                *pollOn = main().Timer1.Enabled();
            // Written before the answer so that an accept or apply carries the mark into the
            // document, while a path that applies nothing leaves it absent.
            PrefsActivo.etiqueta1 = kMarca;
            answer(static_cast<W&>(*w));
        });
    }

    // Every file a test writes goes inside dir_, which QTemporaryDir removes when the fixture
    // ends.
    QString Path(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
};

// One command of the frame around the active document and its dialog.
struct DialogCommand {
    // Serves as the SCOPED_TRACE label and as part of the document's name, so each row works on
    // its own document.
    const char* name;
    std::function<void(frmMain&)> run;
    bool guides;       // guias, else frmprefs
    bool accept;       // the dialog's answer
    const char* title; // followed by the document's caption
    bool applied;      // the document took PrefsActivo back
    // Checked only on guides rows: whether the guias instance is still loaded after its window
    // closes.
    bool guidesStayLoaded;
};

TEST_F(DocumentDialogs, EachCommandPublishesShowsAndAppliesAsItsRowSays)
{
    // The rows differ by opener: through Command2_Click a cancel applies nothing, while
    // lineasguia, prefsdocumento and cuadropreferencias apply even on cancel, and only lineasguia
    // leaves guias loaded.
    const DialogCommand commands[] = {
        {"Prefs button accepted", [](frmMain& m) { m.Command2_Click(1); }, false, true, "Preferencias para ", true, false},
        {"Prefs button cancelled", [](frmMain& m) { m.Command2_Click(1); }, false, false, "Preferencias para ", false,
         false},
        {"Guides button accepted", [](frmMain& m) { m.Command2_Click(2); }, true, true, "Configuración de guías para ",
         true, false},
        {"Guides button cancelled", [](frmMain& m) { m.Command2_Click(2); }, true, false,
         "Configuración de guías para ", false, false},
        {"Guide lines cancelled", [](frmMain& m) { m.lineasguia(); }, true, false, "Configuración de guías para ", true,
         true},
        {"Guide lines accepted", [](frmMain& m) { m.lineasguia(); }, true, true, "Configuración de guías para ", true,
         true},
        {"Document preferences cancelled", [](frmMain& m) { m.prefsdocumento(); }, false, false, "Preferencias para ",
         true, false},
        {"Preferences box cancelled", [](frmMain& m) { m.cuadropreferencias(); }, false, false, "Preferencias para ",
         true, false},
        {"Preferences box accepted", [](frmMain& m) { m.cuadropreferencias(); }, false, true, "Preferencias para ",
         true, false},
    };
    for (const DialogCommand& c : commands) {
        SCOPED_TRACE(c.name);
        Form3& doc = OpenDocument(QStringLiteral("doc ") + QString::fromLatin1(c.name));
        doc.Pref.H = 190; // a document's own value, not the start-up one
        QString caption;
        // guias accepts with Command1 index 0 and cancels with 1; frmprefs has its own OK and
        // Cancel handlers.
        if (c.guides)
            Answer<guias>([&c](guias& g) { g.Command1_Click(c.accept ? 0 : 1); }, &caption);
        else
            Answer<frmprefs>([&c](frmprefs& p) { c.accept ? p.cmdOK_Click() : p.cmdCancel_Click(); }, &caption);
        c.run(main());
        // Each command must show exactly one modal window.
        ASSERT_EQ(services().dialogs->shown.size(), 1u);
        EXPECT_EQ(caption, QString::fromUtf8(c.title) + doc.Caption());
        EXPECT_EQ(doc.Pref.etiqueta1 == kMarca, c.applied);
        // The mark does not touch H, so 190 survives only if the dialog was loaded from this
        // document's Pref before its copy was applied back.
        EXPECT_EQ(doc.Pref.H, 190) << "the dialog worked on this document's preferences";
        if (c.guides) {
            EXPECT_EQ(PeekInstance<guias>()->IsLoaded(), c.guidesStayLoaded);
        }
        // Cleared so the next row's count starts from zero; documents from earlier rows stay open.
        services().dialogs->shown.clear();
    }
}

TEST_F(DocumentDialogs, TheSidePanelButtonsReachTheirCommands)
{
    // Command2[2] opens guias and Command2[1] frmprefs, both cancelled; Command1 shows only a
    // message box, so shown lists two windows in click order.
    OpenDocument(QStringLiteral("doc"));
    Answer<guias>([](guias& g) { g.Command1_Click(1); });
    main().Command2[2]->click();
    Answer<frmprefs>([](frmprefs& p) { p.cmdCancel_Click(); });
    main().Command2[1]->click();
    // Answers the one message box that Command1 shows, as the capture test below checks in detail.
    services().messages->expect(platform::vbOK);
    main().Command1->click();
    EXPECT_EQ(services().dialogs->shown, (std::vector<QString>{"guias", "frmprefs"}));
    EXPECT_EQ(services().messages->shown.size(), 1u);
}

TEST_F(DocumentDialogs, TheGuideDialogAlwaysShowsTheGuidesOfTheDocumentAtHand)
{
    // The first document keeps two horizontal guides, which the last check reads back as nguiash
    // 2.
    Form3& first = OpenDocument(QStringLiteral("primero"));
    Answer<guias>([](guias& g) { g.Command1_Click(1); });
    main().lineasguia();
    // guias stays loaded after a cancel from lineasguia, so the next opening must refill its list
    // for the second document rather than reuse the first's.
    ASSERT_TRUE(PeekInstance<guias>()->IsLoaded());

    Form3& second = OpenDocument(QStringLiteral("segundo"));
    second.Pref.nguiash = 1;
    second.Pref.guiash = {0, 77};
    int rows = -1;
    Answer<guias>([&rows](guias& g) {
        // One row means the list was built from the second document's single guide, not the
        // first's two.
        rows = g.horizontal->count();
        g.Command1_Click(0);
    });
    main().lineasguia();
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(second.Pref.nguiash, 1);
    EXPECT_EQ(second.Pref.guiash.at(1), 77);
    // Accepting on the second document wrote nothing into the first.
    EXPECT_EQ(first.Pref.nguiash, 2);
}

// Saving the guides to a file, removing them all and importing the file again brings
// them back, through either opener, and every later apply finds its lines.
TEST_F(DocumentDialogs, GuidesSavedRemovedAndImportedComeBack)
{
    const QString path = Path(QStringLiteral("marco.gv0"));
    Form3& doc = OpenDocument(QStringLiteral("doc"));
    // Snapshot of the opening guides, compared after each import.
    const Preferencias before = doc.Pref;
    auto expectGuides = [&doc](Integer h, Integer v) {
        EXPECT_EQ(doc.Pref.nguiash, h);
        EXPECT_EQ(doc.Pref.nguiasv, v);
        EXPECT_EQ(doc.Line1->UBound(), h);
        EXPECT_EQ(doc.Line2->UBound(), v);
        for (int i = 1; i <= doc.Line1->UBound(); ++i)
            EXPECT_TRUE((*doc.Line1)[i].Visible) << i;
    };
    // Command3 index 2 exports the guides to the path queued on the files service; the cancel that
    // follows leaves the guides as they were.
    Answer<guias>([&](guias& g) {
        services().files->expectPath(path);
        g.Command3_Click(2);
        g.Command1_Click(1);
    });
    main().lineasguia();

    const struct {
        const char* name;
        std::function<void()> open; // the menu item or the side panel's button
    } openers[] = {
        {"menu", [this] { main().lineasguia(); }},
        {"side panel", [this] { main().Command2_Click(2); }},
    };
    // Each opener runs the same remove, import and accept cycle on the same document and file.
    for (const auto& opener : openers) {
        SCOPED_TRACE(opener.name);
        Answer<guias>([&](guias& g) {
            // Command1 index 4 asks a question before removing all guides; the queued vbOK
            // confirms it.
            services().messages->expect(platform::vbOK);
            g.Command1_Click(4);
            EXPECT_EQ(doc.Line1->UBound(), 0) << "the lines go at once";
            // The window may become active again before it applies the dialog's answer.
            doc.Form_Activate();
            // Whatever the activation redraws must still agree with the count held in Pref.
            EXPECT_EQ(doc.Line1->UBound(), doc.Pref.nguiash);
        });
        opener.open();
        expectGuides(0, 0);
        Answer<guias>([&](guias& g) {
            services().files->expectPath(path);
            // Command3 index 5 imports from the queued path, and the document's line arrays are
            // rebuilt before the dialog closes.
            g.Command3_Click(5);
            EXPECT_EQ(doc.Line1->UBound(), before.nguiash) << "the imported guides have their lines";
            EXPECT_EQ(doc.Line2->UBound(), before.nguiasv);
        });
        opener.open();
        expectGuides(before.nguiash, before.nguiasv);
        // The positions come back too, not only the counts.
        EXPECT_EQ(doc.Pref.guiash, before.guiash);
        // Accepting the guides or the preferences afterwards finds every line.
        Answer<guias>([](guias& g) { g.Command1_Click(0); });
        opener.open();
        // Run after the accept; expectGuides then requires one visible line per guide in each
        // array.
        doc.Deflector(9);
        doc.Deflector(2);
        expectGuides(before.nguiash, before.nguiasv);
    }
    EXPECT_EQ(services().messages->shown.size(), 2u) << "only the two questions of Eliminar TODAS";
}

TEST_F(DocumentDialogs, ThePrinterSetUpShowsThePreferencesBesideTheFrameOnTheSizeTab)
{
    Form3& doc = OpenDocument(QStringLiteral("doc"));
    frmprefs& prefs = Instance<frmprefs>();
    // A title naming another document, so the check below proves A8_Click retitles the window.
    prefs.setWindowTitle(QStringLiteral("Preferencias para Nuevo  3"));
    main().A8_Click();
    // A8_Click shows frmprefs without going through the dialogs service, so no answer is queued.
    EXPECT_TRUE(services().dialogs->shown.empty()) << "not modal";
    EXPECT_TRUE(prefs.isVisible());
    // Index 1 is the tab the test name calls the size tab.
    EXPECT_EQ(prefs.SSTab2->currentIndex(), 1);
    EXPECT_EQ(prefs.windowTitle(), QStringLiteral("Preferencias para ") + doc.Caption());
    // No Answer ran and nothing was applied, so the mark is absent.
    EXPECT_NE(doc.Pref.etiqueta1, kMarca);
    prefs.hide();
}

TEST_F(DocumentDialogs, TheTableButtonAndTheTableEditorShowTheWizard)
{
    OpenDocument(QStringLiteral("doc"));
    main().Timer1.setEnabled(true);
    // Starts true so that reading false proves the callback saw the timer stopped.
    bool pollOn = true;
    // Command1 index 1 leaves the wizard without the accepted answer used in the next test.
    Answer<asistlot2>([](asistlot2& w) { w.Command1_Click(1); }, nullptr, &pollOn);
    // Set beforehand: Command2_Click(0) clears it, while editortablas leaves it for its caller.
    main().OkG = true;
    main().Command2_Click(0);
    EXPECT_FALSE(pollOn) << "the poll rests while the wizard is open";
    EXPECT_TRUE(main().Timer1.Enabled());
    EXPECT_FALSE(main().OkG);

    Answer<asistlot2>([](asistlot2& w) { w.Command1_Click(1); }, nullptr, &pollOn);
    main().OkG = true;
    main().editortablas();
    EXPECT_TRUE(pollOn) << "the editor leaves the poll running";
    EXPECT_TRUE(main().OkG) << "the editor's caller deals with the answer";
    EXPECT_EQ(services().dialogs->shown, (std::vector<QString>{"asistlot2", "asistlot2"}));
}

TEST_F(DocumentDialogs, AnAcceptedTableWithoutADocumentIsReportedAndThePollRunsAgain)
{
    // Off before the command, so Enabled afterwards shows the command turned it on.
    main().Timer1.setEnabled(false);
    // Command1 index 0 accepts the wizard with no document open, which leads to the reported
    // message.
    Answer<asistlot2>([](asistlot2& w) { w.Command1_Click(0); });
    services().messages->expect(platform::vbOK);
    main().Command2_Click(0);
    ASSERT_EQ(services().messages->shown.size(), 1u);
    // Only the prefix of the report is pinned; the rest of the text is not checked.
    EXPECT_TRUE(services().messages->shown[0].text.startsWith(QStringLiteral(" 91: ")));
    EXPECT_TRUE(main().Timer1.Enabled());
    EXPECT_FALSE(main().OkG);
}

TEST_F(DocumentDialogs, CaptureCopiesTheDocumentsPreferencesIntoTheStartUpDefaults)
{
    // The name appears verbatim in the confirmation text checked below.
    Form3& doc = OpenDocument(QStringLiteral("C:/datos/loteria"));
    // Values unlike the start-up ones, so equality with Entorno shows a copy and not a
    // coincidence.
    doc.Pref.H = 123.5;
    doc.Pref.fuentnumero = QStringLiteral("Courier New");
    services().messages->expect(platform::vbOK);
    main().Command1_Click();
    // The whole Preferencias must match, not only the two changed fields.
    EXPECT_EQ(Entorno, doc.Pref);
    ASSERT_EQ(services().messages->shown.size(), 1u);
    const auto& m = services().messages->shown[0];
    EXPECT_EQ(m.text, QStringLiteral("Se han volcado las preferencias del documento C:/datos/loteria a las opciones de "
                                     "entorno."));
    EXPECT_EQ(m.style, platform::vbInformation);
    EXPECT_EQ(m.title, QStringLiteral("Velantrio"));
}

// The three kinds of file a template can be, each told apart in the document.
struct TemplateFile {
    const char* name;
    // Detects each kind in the document: PICTEXT bound 2 for the two stored fields, H 150 for the
    // preferences file, three guides with H unchanged for the guide file.
    std::function<bool(const Form3&)> loaded;
};

TEST_F(DocumentDialogs, TheChoosersAnswersLoadATemplateOnlyWithCargarPlantilla)
{
    // Differs from a new document in H and in its guides, so each kind's load is visible.
    Preferencias other = doctest::RoundPreferences();
    other.H = 150;
    other.nguiash = 3;
    other.guiash = {0, 10, 20, 30};
    const QString base = Path(QStringLiteral("plantilla"));
    // Entry 0 is an empty StoredField, so the two real fields sit at 1 and 2, giving PICTEXT's
    // UBound of 2.
    const std::vector<StoredField> fields{StoredField{}, doctest::Stored(doctest::NumberField(1, 20, 30)),
                                          doctest::Stored(doctest::LabelField(QStringLiteral("Sorteo"), 60, 30))};
    // A table as the wizard leaves it: Cargar grupo opens these files as a document.
    Tabla table;
    table.desde = 1;
    table.hasta = 10;
    table.costeserie = 20;
    table.fracserie = 10;
    table.costepart = 2;
    // SaveDocumentFiles writes the set of files under base, which supplies the .mv0 and .dv0 the
    // loop loads; the .gv0 comes from ExportGuideFile.
    SaveDocumentFiles(base + ".dv0", DocumentFilesContents{other, fields, ListaCambios{}, table,
                                                           std::vector<Imagen>(1), 0});
    ExportGuideFile(base + ".gv0", other);

    const TemplateFile files[] = {
        {"plantilla.mv0", [](const Form3& d) { return d.PICTEXT->UBound() == 2; }},
        {"plantilla.dv0", [](const Form3& d) { return d.Pref.H == 150; }},
        // Only the guides: the document keeps its own page, not the template's.
        {"plantilla.gv0", [](const Form3& d) { return d.Pref.nguiash == 3 && d.Pref.H != 150; }},
    };
    for (const TemplateFile& f : files) {
        // salida 0 loads into the active document, 1 opens the file as a document of its own, 2
        // leaves through the chooser's other button and 3 closes the window; only 0 may load or
        // mark the document modified.
        for (Integer salida : {0, 1, 2, 3}) {
            SCOPED_TRACE(QStringLiteral("%1 answered %2").arg(QString::fromLatin1(f.name)).arg(salida).toStdString());
            Form3& doc = OpenDocument(QStringLiteral("doc"));
            // Cleared so Modificado afterwards reflects this load alone.
            doc.Modificado = false;
            // Stopped so the check below shows the command restarts the timer after every answer.
            main().Timer1.setEnabled(false);
            QString title, tag;
            services().dialogs->expect([&](QWidget* w) {
                auto& chooser = static_cast<Form1&>(*w);
                title = chooser.titulo;
                tag = chooser.Tag();
                chooser.archivo->setText(Path(QString::fromLatin1(f.name)));
                if (salida == 3)
                    chooser.close();
                else
                    chooser.Command1_Click(salida);
            });
            main().Command2_Click(3);
            EXPECT_EQ(title, QStringLiteral("Cargar plantilla para doc / Abrir un archivo existente.."));
            // With a document open the chooser gets no Tag; the placeholder test sees "33"
            // instead.
            EXPECT_EQ(tag, QString());
            EXPECT_EQ(f.loaded(doc), salida == 0);
            EXPECT_EQ(doc.Modificado, salida == 0);
            EXPECT_TRUE(main().Timer1.Enabled());
            if (salida == 1) {
                // Opened as a document of its own, closed again for the next file.
                Form3* opened = ActiveDocument();
                ASSERT_NE(opened, &doc);
                // The new document is captioned with base, without the extension the chooser was
                // given.
                EXPECT_EQ(opened->Caption(), base);
                // Closed so that documents opened by salida 1 do not accumulate across the
                // iterations.
                opened->parentWidget()->close();
            }
        }
    }
}

// A guide file loaded as a template that cannot be read is reported naming it,
// and the document keeps its guides.
TEST_F(DocumentDialogs, AGuideTemplateThatCannotBeReadIsReportedNamingIt)
{
    Preferencias guides;
    guides.nguiash = 2;
    guides.guiash = {0, 5, 6};
    const QByteArray good = EncodeGuideFile(guides);
    QByteArray noisy = good;
    noisy.replace(128, 8, QByteArray::fromHex("000000000000F87F")); // a position that is no number
    const QString cut = Path(QStringLiteral("cortado.gv0"));
    const QString noise = Path(QStringLiteral("ruido.gv0"));
    const QString fifo = Path(QStringLiteral("tuberia.gv0"));
    // 2 * 128 + 4 = 260 bytes, fewer than the encoded file, so the reader runs past the end.
    testsupport::WriteBytes(cut, good.left(2 * 128 + 4));
    testsupport::WriteBytes(noise, noisy);
    // A named pipe in place of a file gives the third case, the path error.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct {
        QString path;
        QString report;
    } cases[] = {{cut, " 62: Se ha leído más allá del final del archivo"},
                 {noise, " 321: Formato de archivo no válido"},
                 {fifo, " 75: Error de acceso a la ruta o al archivo"}};
    Form3& doc = OpenDocument(QStringLiteral("doc"));
    const std::vector<double> before = doc.Pref.guiash;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Cleared per case so the single-message check counts only this load.
        services().messages->shown.clear();
        services().dialogs->expect([&c](QWidget* w) {
            auto& chooser = static_cast<Form1&>(*w);
            chooser.archivo->setText(c.path);
            // Index 0 loads into the active document, the path that must report and leave the
            // guides alone.
            chooser.Command1_Click(0);
        });
        services().messages->expect(platform::vbOK);
        main().Command2_Click(3);
        ASSERT_EQ(services().messages->shown.size(), 1u);
        // The report is followed by the failing path in parentheses, for example " 62: Se ha leído
        // más allá del final del archivo (" + cut + ")".
        EXPECT_EQ(services().messages->shown[0].text, c.report + " (" + c.path + ")");
        EXPECT_EQ(services().messages->shown[0].style, platform::vbCritical);
        EXPECT_EQ(doc.Pref.guiash, before);
    }
}

TEST_F(DocumentDialogs, OnlyTheTemplateButtonRefusesAFifthDocument)
{
    const QString path = Path(QStringLiteral("guias.gv0"));
    Preferencias guides;
    guides.nguiash = 1;
    guides.guiash = {0, 5};
    ExportGuideFile(path, guides);
    auto choose = [&](Integer salida) {
        services().dialogs->expect([path, salida](QWidget* w) {
            auto& chooser = static_cast<Form1&>(*w);
            chooser.archivo->setText(path);
            chooser.Command1_Click(salida);
        });
    };
    Form3& doc = OpenDocument(QStringLiteral("doc"));
    // Sets the frame's document count to four without opening more windows.
    main().docment = 4;

    // salida 1 asks for a new document, the only answer counted against the limit.
    choose(1);
    services().messages->expect(platform::vbOK);
    main().Timer1.setEnabled(false);
    main().Command2_Click(3);
    ASSERT_EQ(services().messages->shown.size(), 1u);
    EXPECT_EQ(services().messages->shown[0].text,
              QStringLiteral("Tiene cuatro documentos abiertos. No se permiten más de cuatro documentos en esta versión."));
    EXPECT_EQ(services().messages->shown[0].style, platform::vbOKOnly);
    EXPECT_EQ(services().messages->shown[0].title, QString());
    // The timer runs again even when the limit stops the command.
    EXPECT_TRUE(main().Timer1.Enabled());

    // Loading into the active document is allowed with four open.
    choose(0);
    main().Command2_Click(3);
    EXPECT_EQ(doc.Pref.nguiash, 1);

    // The template commands of the menus do not count the documents.
    doc.Pref.nguiash = 0;
    choose(0);
    main().importaplantilla();
    EXPECT_EQ(doc.Pref.nguiash, 1);
    doc.Pref.nguiash = 0;
    choose(0);
    main().cargaplantilla();
    EXPECT_EQ(doc.Pref.nguiash, 1);
    // Still only the limit message: neither menu command counted the documents.
    EXPECT_EQ(services().messages->shown.size(), 1u);
}

TEST_F(DocumentDialogs, WithoutADocumentTheDialogsWorkOnANewOne)
{
    ASSERT_EQ(ActiveDocument(), nullptr);

    QString caption;
    Answer<frmprefs>([](frmprefs& p) { p.cmdOK_Click(); }, &caption);
    main().Command2_Click(1);
    // Command2_Click(1) made the document before showing frmprefs, since the caption already names
    // it.
    Form3* made = ActiveDocument();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(caption, QStringLiteral("Preferencias para ") + made->Caption());
    EXPECT_EQ(made->Pref.etiqueta1, kMarca);
}

TEST_F(DocumentDialogs, WithoutADocumentTheGuidesWorkOnANewOneThatStaysAfterACancel)
{
    ASSERT_EQ(ActiveDocument(), nullptr);

    QString caption;
    Answer<guias>([](guias& g) { g.Command1_Click(1); }, &caption);
    // guias is cancelled, yet the document made for it remains active.
    main().Command2_Click(2);
    Form3* made = ActiveDocument();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(caption, QStringLiteral("Configuración de guías para ") + made->Caption());
    EXPECT_NE(made->Pref.etiqueta1, kMarca) << "a cancelled Guías applies nothing";
}

TEST_F(DocumentDialogs, WithoutADocumentTheTemplateChooserRunsOnAPlaceholder)
{
    ASSERT_EQ(ActiveDocument(), nullptr);

    QString tag, title;
    services().dialogs->expect([&](QWidget* w) {
        auto& chooser = static_cast<Form1&>(*w);
        tag = chooser.Tag();
        title = chooser.titulo;
        // Leaves through button 2, which loads nothing; the placeholder stays active anyway.
        chooser.Command1_Click(2);
    });
    main().Command2_Click(3);
    Form3* placeholder = ActiveDocument();
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(tag, QStringLiteral("33"));
    EXPECT_EQ(title, QStringLiteral("Cargar plantilla para ") + placeholder->Caption() +
                         QStringLiteral(" / Abrir un archivo existente.."));
    // A placeholder gets a generated "Nuevo" caption rather than a file name.
    EXPECT_TRUE(placeholder->Caption().startsWith(QStringLiteral("Nuevo")));
}

} // namespace
