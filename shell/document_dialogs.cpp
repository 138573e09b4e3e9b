// frmMain: the dialogs that edit the active document as a whole, opened from the
// side panel's document buttons, the capture button and the menu commands. The
// document publishes its preferences into PrefsActivo before a dialog and takes
// them back after it; the template chooser hands its answer to the document.

#include "shell/main_window.h"

#include "document/form3.h"
#include "platform/services.h"
#include "prefs/preferences_openers.h"
#include "printing/table_wizard.h"
#include "runtime/errors.h"
#include "shell/active_document.h"
#include "shell/active_document_follow.h"
#include "shell/error_reporter.h"
#include "shell/localisation.h"
#include "shell/state.h"
#include "tools/guide_lines_dialog.h"
#include "tools/property_page.h"
#include "tools/template_chooser.h"

#include <QPushButton>
#include <QToolButton>

#include <optional>

namespace {

enum BotonDocumento : Integer { BotonTabla = 0, BotonPrefs = 1, BotonGuias = 2, BotonPlantillas = 3 };

enum SalidaPlantilla : Integer { CargarPlantilla = 0, CargarGrupo = 1 };

constexpr Integer kMaxDocumentos = 4;

enum OrdenDialogo : Integer {
    OrdCopiaPreferencias = 9,
    OrdVuelcaEntorno = 31,
    OrdAbreArchivo = 41,
    OrdGeneraTabla = 50,
};

// The guide dialog afresh from PrefsActivo: one left loaded by an earlier command
// would show that time's guides and hand them back to this document.
guias& FreshGuideDialog()
{
    if (guias* stale = PeekInstance<guias>(); stale && stale->IsLoaded())
        stale->Unload();
    return Instance<guias>();
}

// The preferences protocol up to the guide dialog's answer: a document (a new
// one when none is open) publishes its preferences and the dialog edits them.
Form3& EditaGuias(frmMain& main, guias*& dialog)
{
    if (!ActiveDocument())
        main.nuevodoc();
    Form3& doc = RequireActiveDocument();
    doc.Deflector(OrdCopiaPreferencias);
    dialog = &FreshGuideDialog();
    dialog->setWindowTitle(QStringLiteral("Configuración de guías para ") + doc.Caption());
    ShowModal(*dialog);
    return doc;
}

// The chooser's answer to the active document. A template read into it renews its
// values, which the windows showing them then take.
void ApplyTemplateChoice(Integer salida)
{
    std::optional<DocumentBuild> reading;
    if (salida == CargarPlantilla)
        reading.emplace();
    RequireActiveDocument().Deflector(OrdAbreArchivo, salida);
}

} // namespace

Form3& RequireActiveDocument()
{
    Form3* doc = ActiveDocument();
    if (!doc)
        rt::Raise(rt::ErrObjectNotSet);
    return *doc;
}

void ShowModal(QWidget& dialog)
{
    platform::Dialogs().runModal(&dialog);
}

void frmMain::ConnectDocumentCommands()
{
    for (size_t i = 0; i < Command3.size(); ++i)
        connect(Command3[i].data(), &QToolButton::clicked, this,
                [this, i] { Command3_Click(static_cast<Integer>(i)); });
    for (size_t i = 0; i < Command2.size(); ++i)
        connect(Command2[i].data(), &QToolButton::clicked, this,
                [this, i] { Command2_Click(static_cast<Integer>(i)); });
    connect(Command1.data(), &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Label7.data(), &PictureLabel::clicked, this, [this] { Label7_Click(); });
}

Integer frmMain::EligePlantilla()
{
    Form1& chooser = Instance<Form1>();
    chooser.SetTag(QString());
    if (!ActiveDocument()) {
        // A placeholder document for the chooser to work on.
        chooser.SetTag(QStringLiteral("33"));
        nuevodoc();
    }
    const Form3& doc = RequireActiveDocument();
    chooser.titulo = Texto(942) + doc.Caption() + Texto(943);
    ShowModal(chooser);
    return chooser.salida;
}

void frmMain::Command2_Click(Integer Index)
{
    Timer1.setEnabled(false);
    Trapped([this, Index] {
        switch (Index) {
        case BotonTabla:
            OkG = false;
            ShowModal(Instance<asistlot2>());
            if (OkG) {
                OkG = false;
                RequireActiveDocument().Deflector(OrdGeneraTabla);
            }
            break;
        case BotonPrefs:
            AbrePreferenciasDocumento();
            break;
        case BotonGuias: {
            guias* dialog = nullptr;
            Form3& doc = EditaGuias(*this, dialog);
            if (dialog->cok)
                doc.Deflector(OrdAplicaPreferencias);
            dialog->Unload();
            break;
        }
        case BotonPlantillas: {
            const Integer salida = EligePlantilla();
            if (salida == CargarGrupo && docment >= kMaxDocumentos) {
                platform::MsgBox(QStringLiteral("Tiene cuatro documentos abiertos. No se permiten más de cuatro "
                                                "documentos en esta versión."),
                                 platform::vbOKOnly);
                return;
            }
            ApplyTemplateChoice(salida);
            break;
        }
        default: break;
        }
    });
    Timer1.setEnabled(true);
}

void frmMain::Command1_Click()
{
    Trapped([] {
        Form3& doc = RequireActiveDocument();
        doc.Deflector(OrdVuelcaEntorno);
        platform::MsgBox(Texto(979) + doc.Caption() + Texto(980), platform::vbInformation,
                         QStringLiteral("Velantrio"));
    });
}

void frmMain::importaplantilla()
{
    Trapped([this] {
        ApplyTemplateChoice(EligePlantilla());
    });
}

void frmMain::cargaplantilla()
{
    importaplantilla();
}

void frmMain::cuadropreferencias()
{
    ::cuadropreferencias();
}

void frmMain::prefsdocumento()
{
    // The same protocol as the preferences box, applied whatever the answer.
    ::cuadropreferencias();
}

void frmMain::A8_Click()
{
    ConfigurarImpresora();
}

void frmMain::lineasguia()
{
    Trapped([this] {
        guias* dialog = nullptr;
        // The dialog stays loaded afterwards.
        EditaGuias(*this, dialog).Deflector(OrdAplicaPreferencias);
    });
}

void frmMain::editortablas()
{
    Trapped([] { ShowModal(Instance<asistlot2>()); });
}
