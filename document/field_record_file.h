#pragma once
// The field file (a document's ".mv0"): one 1018-byte record per field box, then,
// when the document has a change list, a header record and one record per change.

#include "document/field_limits.h"
#include "document/first_few.h"
#include "document/records.h"
#include "runtime/errors.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// The record layout shared by the three kinds of record (offsets in bytes).
struct RegistroCampoDisco {
    static constexpr int kLongitud = 1018;

    static constexpr int alineacion = 0; // 45 marks the change list
    static constexpr int numcampo = 2;   // list header: entry count; entry: codigo
    static constexpr int tipo = 4;
    static constexpr int texto = 6;
    static constexpr int anterior = 261;  // list header and entry: nombre
    static constexpr int posterior = 516; // entry: valor
    static constexpr int negrita = 771;   // entry: centrar
    static constexpr int cursiva = 773;
    static constexpr int subrayado = 775;
    static constexpr int sindeformar = 777;
    static constexpr int anchopx = 779;
    static constexpr int altopx = 787;
    static constexpr int reservado1 = 795;
    static constexpr int persiana = 797;
    static constexpr int compx = 822;
    static constexpr int compy = 826;
    static constexpr int angulo = 830;
    static constexpr int x = 832;
    static constexpr int y = 840;
    static constexpr int altotexto = 848;
    static constexpr int anchotexto = 856;
    static constexpr int tamano = 864;
    static constexpr int anchofuente = 872;
    static constexpr int marcaguiah = 880;
    static constexpr int marcaguiav = 888;
    static constexpr int borradah = 896;
    static constexpr int borradav = 898;
    static constexpr int anchopx0 = 900;
    static constexpr int altopx0 = 908;
    static constexpr int reservado = 916; // 4 bytes, always 0
    static constexpr int tamano0 = 920;
    static constexpr int reservado2 = 924; // also read into anchofuente0
    static constexpr int reservado3 = 928;
    static constexpr int anchomm = 932;
    static constexpr int altomm = 940;
    static constexpr int anchonominal = 948;
    static constexpr int altonominal = 956;
    static constexpr int tamanooriginal = 964;
    static constexpr int fuente = 972;
    static constexpr int despx = 1002;
    static constexpr int despy = 1006;
    static constexpr int fondo = 1010;  // the box's back colour; entry: propiedad
    static constexpr int frente = 1014; // the box's fore colour; entry: campo

    static constexpr int anchoTexto = kMaxFieldText + 1; // texto, anterior, posterior, nombre, valor
    static constexpr int anchoPersiana = 25;
    static constexpr int anchoFuente = kMaxFontName + 1;

    static constexpr Integer kMarcaCambios = 45;
};

// The largest file the program writes: 32767 fields, a change-list header and
// 32767 entries, and a final part-record that is ignored.
constexpr qint64 kMaxFieldFileBytes = qint64(32767 + 1 + 32767) * RegistroCampoDisco::kLongitud + RegistroCampoDisco::kLongitud - 1;

// One field box as the field file holds it: its record and its box's colours.
struct StoredField {
    Campo campo;
    Long fondo = 0;  // back colour
    Long frente = 0; // fore colour
    // The text the box shows (its Tag), built when the file is read; not stored.
    QString tag;
    // Its sizes were damaged: the reader brought them within a sheet, and its box is
    // measured again from its text when first drawn, as a new field's is; not stored.
    bool measureAgain = false;
};

// The fields a reading found damaged: the first few by number, and how many in all,
// so that what the open says stays short however many there are.
using DamagedFields = FirstFew<qsizetype>;

struct FieldFileContents {
    std::vector<StoredField> fields = std::vector<StoredField>(1); // elements 1..N
    bool hasChangeList = false; // without one the document keeps its own list
    ListaCambios cambios;
    bool unreadable = false; // the file exists but could not be read: no field was
    bool beyondBound = false; // unreadable for being larger than kMaxFieldFileBytes
    // The field records the file holds, which may be more than a document takes.
    qsizetype recordsHeld = 0;
    // Every record was taken as the file holds it: nothing was reported, no record
    // was cut or left out, no value brought into range.
    bool whole = true;
    // The field records that were not.
    DamagedFields damaged;
};

// The most fields a document holds.
constexpr qsizetype kMaxFields = 32767;

// The file's bytes for fields 1..N of the list (element 0 unused) and the change
// list (written only when it has entries). A text keeps at most its width less one
// characters so its end mark always fits. A field aligned 45 would read back as the
// change list's header and take every later field with it: it is written as 0,
// left-aligned, which is how any alignment other than 2 and 6 prints. Raises 6 for
// more than 32767 fields and 9 when the change list holds fewer entries than its count.
QByteArray EncodeFieldFile(const std::vector<StoredField>& fields, const ListaCambios& cambios);

// Reads every record; each failure is sent to report and reading goes on (a shown
// text that cannot be built stays empty, a change entry beyond the list's count is
// dropped), a field's first failure alone, the field then counted among the damaged.
// A file that ends inside a record, or holds more field records than a document
// takes, is reported too (62, 6): what it holds beyond is not read. A field value
// beyond what the window, the preview and the print can lay out (a position, font,
// box size, offset, compensation or rotation out of range, or not a number) is
// brought to the nearest value they can, and reported as 6; a damaged size is then
// held to what a sheet shows, and the field measured again when first drawn. So is
// a kind other than 1 to 5 and 0 reported, which becomes 0, no kind: neither shows
// nor prints a text. A text that fills its field with no end mark is taken whole,
// less its trailing blanks, and reported as 6, since it was cut when written and
// cannot be written whole. pref gives the masks and the key placeholder.
// `leftOut` records stood in the file right after the first kMaxFields, none of them
// a change list's mark, and are not in data: the file is read as if they were.
FieldFileContents DecodeFieldFile(const QByteArray& data, const Preferencias& pref, const rt::ErrorSink& report = {},
                                  qsizetype leftOut = 0);
// The same from a file. A missing file is a document without fields and nothing is
// reported; a file that cannot be read is reported once and gives no fields.
// Reading never creates the file.
FieldFileContents ReadFieldFile(const QString& path, const Preferencias& pref, const rt::ErrorSink& report);

// The text a field of kinds 1 to 5 shows, from its texts, its number and the
// document's masks; nothing for any other kind. A number, series or fraction shows
// its digits without a sign, padded on the left by its kind's mask, which never cuts
// them; an empty mask gives the bare digits, as they print.
std::optional<QString> ShownText(const Campo& campo, const Preferencias& pref);

// The text before the last "|" of TEXTO, also written back into TEXTO. A text
// without "|" is sent to report (5) and gives an empty text.
QString PILLALO(QString& TEXTO, const rt::ErrorSink& report);
