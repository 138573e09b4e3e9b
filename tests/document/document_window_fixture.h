#pragma once
// Document windows for the tests: preferences with round numbers, fields, files
// written by the codecs, and the clean-up of the windows a document window loads.

#include "document/document_files.h"
#include "document/form3.h"
#include "document/viewport_layout.h"
#include "prefs/font_wait_window.h"
#include "prefs/preferences_dialog.h"
#include "shell/main_window.h"
#include "shell/question_box.h"
#include "shell/state.h"
#include "support/scripted_services.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace doctest {

// A page whose work block at zoom z lies at ((700 - 200 z) / 2, (500 - 280 z) / 2):
// at 100 % the area is at (250, 110) and the page origin (the paper's corner) at
// (245, 102).
inline Preferencias RoundPreferences()
{
    Preferencias p;
    p.tipo = QStringLiteral("A4");
    p.H = 200;
    p.V = 280;
    p.sangriaizq = 5;
    p.sangriasup = 8;
    p.anchopapel = 210;
    p.altopapel = 297;
    p.CABECERA = 5;
    p.x1v = 10;
    p.x2v = 190;
    p.y1v = 40;
    p.y2v = 100;
    p.x1h = 20;
    p.x2h = 80;
    p.y1h = 150;
    p.y2h = 200;
    p.clonesv = 2;
    p.clonesh = 1;
    p.vgrid = true;
    p.reglas = true;
    p.verguias = true;
    p.nguiash = 2;
    p.guiash = {0, 50, 120.5};
    p.nguiasv = 1;
    p.guiasv = {0, 30};
    p.aliasnumero = QStringLiteral("000");
    p.aliasserifrac = QStringLiteral("00");
    p.aliasfrac = QStringLiteral("0");
    p.calias = QStringLiteral(" X X");
    p.colorguias = 0x00FF00;
    p.colormargenes = 0x0000FF;
    p.colorzonas = 0x00FFFF;
    p.colordocumento = 0xFFFFFF;
    p.colorescritorio = 0x808080;
    p.fondonumero = 0xFFFFFF;
    p.zoom = 100;
    return p;
}

inline Campo NumberField(Integer number, double x, double y)
{
    Campo c;
    c.tipo = CampoNumero;
    c.numcampo = number;
    c.anterior = QStringLiteral("Nº ");
    c.fuente = QStringLiteral("Liberation Sans");
    c.tamano = -12;
    c.altopx = -16;
    c.tamanooriginal = -12;
    c.sindeformar = true;
    c.anchonominal = 20;
    c.altonominal = 6;
    c.x = x;
    c.y = y;
    return c;
}

inline Campo LabelField(const QString& text, double x, double y)
{
    Campo c = NumberField(0, x, y);
    c.tipo = CampoEtiqueta;
    c.anterior = text;
    return c;
}

inline StoredField Stored(const Campo& c, Long fore = 0, Long back = 0xFFFFFF)
{
    StoredField f;
    f.campo = c;
    f.frente = fore;
    f.fondo = back;
    return f;
}

// A document at the field limit: 32,767 empty labels spread over the page, field
// i at (10 + i mod 180, 60 + (i div 180) mod 200); elements 1 to 32,767.
constexpr int kMostFields = 32767;
inline std::vector<StoredField> MostEmptyLabels()
{
    std::vector<StoredField> fields(1);
    fields.reserve(kMostFields + 1);
    for (int i = 1; i <= kMostFields; ++i)
        fields.push_back(Stored(LabelField(QString(), 10 + i % 180, 60 + i / 180 % 200)));
    return fields;
}

// The table file a new document's save writes: the table panel's design values, no rows.
inline Tabla DesignTable()
{
    Tabla t;
    t.base = 1;
    t.costepart = 500;
    t.costeserie = 20000;
    t.fracserie = 10;
    t.hasta = 1;
    t.desde = 1;
    return t;
}

class DocumentWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PasoZoom = 15;
        DpiPantallaX = DpiPantallaY = 96;
        DpiDocX = DpiDocY = 96;
        Herramienta = 1;
        Entorno = RoundPreferences();
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        windows.clear();
        DropInstance<dialog>();
        DropInstance<frmprefs>();
        DropInstance<esperar>();
        DropInstance<frmMain>();
    }

    testsupport::Scripted& services() { return testsupport::Services(); }

    Form3& NewWindow(int widthPx = 1400, int heightPx = 900)
    {
        auto form = std::make_unique<Form3>();
        form->resize(widthPx, heightPx);
        form->Load();
        form->show();
        windows.push_back(std::move(form));
        return *windows.back();
    }

    QString Path(const QString& name) const { return dir.filePath(name); }

    // The three files of a document, written by the codecs.
    QString WriteDocument(const QString& name, const Preferencias& pref, const std::vector<StoredField>& fields,
                          const Tabla& table = DesignTable(), const std::vector<Imagen>& pictures = std::vector<Imagen>(1))
    {
        const QString path = Path(name);
        const ListaCambios none;
        SaveDocumentFiles(path, DocumentFilesContents{pref, fields, none, table,
                                                      pictures, static_cast<Long>(pictures.size()) - 1});
        return path;
    }

    QTemporaryDir dir;
    std::vector<std::unique_ptr<Form3>> windows;
};

} // namespace doctest
