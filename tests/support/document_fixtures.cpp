/*
 * Builds records and handles files for round-trip tests. DistinctPreferences fills a preferences
 * record with a distinct value in each field it sets. CrLfLines splits text read back into
 * CP1252-decoded lines. ReadBytes and WriteBytes fail the calling test when a file cannot be
 * opened or written whole.
 */
#include "support/document_fixtures.h"

#include "runtime/cp1252.h"

#include <gtest/gtest.h>

#include <QFile>

namespace testsupport {

Preferencias DistinctPreferences()
{
    Preferencias p;
    p.negrita = true;
    p.subrayado = false;
    p.cursiva = true;
    p.alineacion = 6;
    p.tipo = QStringLiteral("Definido por el usuario");
    p.H = 190.1;
    p.Dh = 2;
    p.V = 277.3;
    p.dV = 3;
    p.sangriaizq = 10.25;
    p.sangriasup = 11.125;
    // Fractions such as 200/3 and 7/9 have no short decimal form, so a file that writes or reads
    // back too few digits changes them.
    p.anchopapel = 200.0 / 3.0;
    p.altopapel = 297.7;
    p.CABECERA = 1.1;
    p.PIE = 1.2;
    p.MARGEND = 1.3;
    p.MARGENI = 1.4;
    p.x1h = 2.1;
    p.y1h = 2.2;
    p.x2h = 2.3;
    p.y2h = 2.4;
    p.x1v = 3.1;
    p.y1v = 3.2;
    p.x2v = 3.3;
    p.y2v = 3.4;
    p.ordenareas = true;
    p.ordenclones = false;
    p.orient = true;
    p.comp = true;
    p.compx = 1.0f / 3.0f;
    p.compy = 0x1.5c87fap-84f; // a Single whose shortest text needs care
    p.cabezanumero = QStringLiteral("Nº");
    p.aliasnumero = QStringLiteral("0000");
    p.POSTERIOR = QStringLiteral("€ post, with comma");
    p.fuentnumero = QStringLiteral("Arial");
    p.sizenumero = 12.5;
    p.colornumero = 255;
    p.fondonumero = 16777215;
    p.autom = true;
    p.hor = 5;
    p.ver = -7;
    p.anteriorSerie = QStringLiteral("Serie");
    p.posteriorserie = QStringLiteral("ª");
    p.colorserie = 65280;
    p.fondoserie = 123456;
    p.anteriorFraccion = QStringLiteral("Fracción");
    p.posteriorfraccion = QStringLiteral("fin");
    p.colorfraccion = 8388608;
    p.fondofraccion = 0xFEDCBA;
    p.aliasserifrac = QStringLiteral("00");
    p.aliasfrac = QStringLiteral("000");
    p.fuenteserifrac = QStringLiteral("Times New Roman");
    p.sizeserifrac = 9.75;
    p.AUTOCLAVE = true;
    p.canterior = QStringLiteral("Clave:");
    p.calias = QStringLiteral(" X X X X X");
    p.cposterior = QStringLiteral("  ");
    p.colorclave = 111;
    p.fondoclave = 222;
    p.fuenclave = QStringLiteral("Courier New");
    p.tamclave = 7.0 / 9.0;
    p.dupli = true;
    p.etiqueta1 = QStringLiteral("e1");
    p.etiqueta2 = QStringLiteral("e2");
    p.etiqueta3 = QStringLiteral("e3");
    p.etiqueta4 = QStringLiteral("e4");
    p.sizeetiqueta = 14.0;
    p.coloretiqueta = 333;
    p.fondoetiqueta = 444;
    p.fonttransp = true;
    p.colorescritorio = 555;
    p.colordocumento = 666;
    p.ascendente = true;
    p.paginanormal = false;
    p.colorguias = 777;
    p.colormargenes = 888;
    p.colorzonas = 999;
    p.reglas = true;
    p.verguias = false;
    p.doctrans = true;
    p.nguiash = 3;
    // Each guide list holds one value more than its count says: 4 for nguiash = 3, 3 for nguiasv =
    // 2.
    p.guiash = {0.0, 10.5, 20.0, 1e-7};
    p.nguiasv = 2;
    p.guiasv = {0.0, 15.0, -2.5e12};
    p.correlativo = true;
    p.serieenlinea = true;
    p.clonesh = 4;
    p.clonesv = 5;
    p.vgrid = true;
    p.base = -2000000000;
    p.origenx = -12.345678901234567;
    p.origeny = 98.76;
    p.zoom = 150;
    return p;
}

// Walks the bytes from one CR LF to the next. Empty input gives an empty list. For "a\r\nb\r\n" it
// gives ["a", "b"]. For "a\r\nb" it gives the same two lines and also fails the test, so the check
// still sees the last line.
QStringList CrLfLines(const QByteArray& bytes)
{
    QStringList lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype end = bytes.indexOf("\r\n", start);
        if (end < 0) {
            ADD_FAILURE() << "the last line has no CR LF";
            lines.push_back(rt::FromCp1252(bytes.mid(start)));
            break;
        }
        const QByteArray line = bytes.mid(start, end - start);
        // Each CR LF pair has been cut out, so any CR or LF left in a line is a bare break; the
        // failure names the line counting from 1.
        EXPECT_FALSE(line.contains('\r') || line.contains('\n')) << "a bare line break in line " << lines.size() + 1;
        lines.push_back(rt::FromCp1252(line));
        start = end + 2;
    }
    return lines;
}

// A file that will not open fails the test without stopping it; the caller still gets what readAll
// returns.
QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// ASSERT_TRUE and ASSERT_EQ return from this function only, so a failed open or write fails the
// test while the caller runs on. An existing file is truncated first.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

} // namespace testsupport
