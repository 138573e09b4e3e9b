#include "document/field_record_file.h"

#include "document/binary_fields.h"
#include "document/document_files.h"
#include "runtime/cp1252.h"
#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "runtime/text_format.h"
#include "shell/error_reporter.h"

#include <cstdlib>

using namespace binfield;
using R = RegistroCampoDisco;

namespace {

// The text's 8-bit form cut to width - 1 characters, the end mark "|", then blanks.
void PutMarkedText(char* record, int offset, int width, QStringView text)
{
    QByteArray bytes = rt::ToCp1252(text.toString());
    bytes.truncate(width - 1);
    bytes.append('|');
    std::memcpy(record + offset, bytes.constData(), static_cast<size_t>(bytes.size()));
    std::memset(record + offset + bytes.size(), ' ', static_cast<size_t>(width - bytes.size()));
}

void PutPaddedText(char* record, int offset, int width, QStringView text)
{
    QByteArray bytes = rt::ToCp1252(text.toString());
    bytes.truncate(width);
    std::memcpy(record + offset, bytes.constData(), static_cast<size_t>(bytes.size()));
    std::memset(record + offset + bytes.size(), ' ', static_cast<size_t>(width - bytes.size()));
}

// The text before the last "|"; a field whose mark was lost is taken whole, less
// its trailing blanks.
QString GetMarkedText(const char* record, int offset, int width)
{
    const char* p = record + offset;
    int end = width;
    while (end > 0 && p[end - 1] != '|')
        --end;
    if (end > 0) {
        end -= 1;
    } else {
        end = width;
        while (end > 0 && p[end - 1] == ' ')
            --end;
    }
    return rt::FromCp1252(p, end);
}

void EncodeField(char* r, const StoredField& field)
{
    const Campo& c = field.campo;
    PutInteger(r, R::alineacion, c.alineacion);
    PutInteger(r, R::numcampo, c.numcampo);
    PutInteger(r, R::tipo, c.tipo);
    PutMarkedText(r, R::texto, R::anchoTexto, c.texto);
    PutMarkedText(r, R::anterior, R::anchoTexto, c.anterior);
    PutMarkedText(r, R::posterior, R::anchoTexto, c.posterior);
    PutBoolean(r, R::negrita, c.negrita);
    PutBoolean(r, R::cursiva, c.cursiva);
    PutBoolean(r, R::subrayado, c.subrayado);
    PutBoolean(r, R::sindeformar, c.sindeformar);
    PutDouble(r, R::anchopx, c.anchopx);
    PutDouble(r, R::altopx, c.altopx);
    PutInteger(r, R::reservado1, c.reservado1);
    PutPaddedText(r, R::persiana, R::anchoPersiana, c.persiana);
    PutSingle(r, R::compx, c.compx);
    PutSingle(r, R::compy, c.compy);
    PutInteger(r, R::angulo, c.angulo);
    PutDouble(r, R::x, c.x);
    PutDouble(r, R::y, c.y);
    PutDouble(r, R::altotexto, c.altotexto);
    PutDouble(r, R::anchotexto, c.anchotexto);
    PutDouble(r, R::tamano, c.tamano);
    PutDouble(r, R::anchofuente, c.anchofuente);
    PutDouble(r, R::marcaguiah, c.marcaguiah);
    PutDouble(r, R::marcaguiav, c.marcaguiav);
    PutBoolean(r, R::borradah, c.borradah);
    PutBoolean(r, R::borradav, c.borradav);
    PutDouble(r, R::anchopx0, c.anchopx0);
    PutDouble(r, R::altopx0, c.altopx0);
    PutSingle(r, R::tamano0, c.tamano0);
    PutLong(r, R::reservado2, c.reservado2);
    PutLong(r, R::reservado3, c.reservado3);
    PutDouble(r, R::anchomm, c.anchomm);
    PutDouble(r, R::altomm, c.altomm);
    PutDouble(r, R::anchonominal, c.anchonominal);
    PutDouble(r, R::altonominal, c.altonominal);
    PutDouble(r, R::tamanooriginal, c.tamanooriginal);
    PutMarkedText(r, R::fuente, R::anchoFuente, c.fuente);
    PutLong(r, R::despx, c.despx);
    PutLong(r, R::despy, c.despy);
    PutLong(r, R::fondo, field.fondo);
    PutLong(r, R::frente, field.frente);
}

StoredField DecodeField(const char* r)
{
    StoredField field;
    Campo& c = field.campo;
    c.alineacion = GetInteger(r, R::alineacion);
    c.numcampo = GetInteger(r, R::numcampo);
    c.tipo = GetInteger(r, R::tipo);
    c.texto = GetMarkedText(r, R::texto, R::anchoTexto);
    c.anterior = GetMarkedText(r, R::anterior, R::anchoTexto);
    c.posterior = GetMarkedText(r, R::posterior, R::anchoTexto);
    c.negrita = GetBoolean(r, R::negrita);
    c.cursiva = GetBoolean(r, R::cursiva);
    c.subrayado = GetBoolean(r, R::subrayado);
    c.sindeformar = GetBoolean(r, R::sindeformar);
    c.anchopx = GetDouble(r, R::anchopx);
    c.altopx = GetDouble(r, R::altopx);
    c.reservado1 = GetInteger(r, R::reservado1);
    c.persiana = rt::FromCp1252(r + R::persiana, R::anchoPersiana);
    c.compx = GetSingle(r, R::compx);
    c.compy = GetSingle(r, R::compy);
    c.angulo = GetInteger(r, R::angulo);
    c.x = GetDouble(r, R::x);
    c.y = GetDouble(r, R::y);
    c.altotexto = GetDouble(r, R::altotexto);
    c.anchotexto = GetDouble(r, R::anchotexto);
    c.tamano = GetDouble(r, R::tamano);
    c.anchofuente = GetDouble(r, R::anchofuente);
    c.marcaguiah = GetDouble(r, R::marcaguiah);
    c.marcaguiav = GetDouble(r, R::marcaguiav);
    c.borradah = GetBoolean(r, R::borradah);
    c.borradav = GetBoolean(r, R::borradav);
    c.anchopx0 = GetDouble(r, R::anchopx0);
    c.altopx0 = GetDouble(r, R::altopx0);
    c.tamano0 = GetSingle(r, R::tamano0);
    c.reservado2 = GetLong(r, R::reservado2);
    c.anchofuente0 = c.reservado2;
    c.reservado3 = GetLong(r, R::reservado3);
    c.anchomm = GetDouble(r, R::anchomm);
    c.altomm = GetDouble(r, R::altomm);
    c.anchonominal = GetDouble(r, R::anchonominal);
    c.altonominal = GetDouble(r, R::altonominal);
    c.tamanooriginal = GetDouble(r, R::tamanooriginal);
    c.fuente = GetMarkedText(r, R::fuente, R::anchoFuente);
    c.despx = GetLong(r, R::despx);
    c.despy = GetLong(r, R::despy);
    field.fondo = GetLong(r, R::fondo);
    field.frente = GetLong(r, R::frente);
    return field;
}

void Report(int number)
{
    GestionErrores(rt::RuntimeError(number, rt::DefaultDescription(number)));
}

} // namespace

QByteArray EncodeFieldFile(const std::vector<StoredField>& fields, const ListaCambios& cambios)
{
    const size_t n = fields.empty() ? 0 : fields.size() - 1;
    if (n > 32767)
        rt::Raise(rt::ErrOverflow);
    const size_t entries = cambios.num > 0 ? static_cast<size_t>(cambios.num) : 0;
    if (entries > 0 && cambios.items.size() <= entries)
        rt::Raise(rt::ErrSubscriptOutOfRange);
    const size_t records = n + (entries > 0 ? entries + 1 : 0);
    // Every record starts as zeros: the bytes a change-list record does not use
    // stay zero instead of repeating the record before.
    QByteArray out(static_cast<qsizetype>(records * R::kLongitud), '\0');
    char* r = out.data();
    for (size_t i = 1; i <= n; ++i, r += R::kLongitud)
        EncodeField(r, fields[i]);
    if (entries > 0) {
        PutInteger(r, R::alineacion, R::kMarcaCambios);
        PutInteger(r, R::numcampo, cambios.num);
        PutMarkedText(r, R::anterior, R::anchoTexto, cambios.nombre);
        r += R::kLongitud;
        for (size_t j = 1; j <= entries; ++j, r += R::kLongitud) {
            const Cambio& c = cambios.items[j];
            PutInteger(r, R::alineacion, R::kMarcaCambios);
            PutInteger(r, R::numcampo, c.codigo);
            PutMarkedText(r, R::anterior, R::anchoTexto, c.nombre);
            PutMarkedText(r, R::posterior, R::anchoTexto, c.valor);
            PutBoolean(r, R::negrita, c.centrar);
            PutLong(r, R::fondo, c.propiedad);
            PutLong(r, R::frente, c.campo);
        }
    }
    return out;
}

FieldFileContents DecodeFieldFile(const QByteArray& data, const Preferencias& pref)
{
    FieldFileContents out;
    const char* base = data.constData();
    // A final part-record is ignored.
    const qsizetype records = data.size() / R::kLongitud;
    auto record = [&](qsizetype k) { return base + k * R::kLongitud; };

    qsizetype header = 0;
    while (header < records && GetInteger(record(header), R::alineacion) != R::kMarcaCambios)
        ++header;

    qsizetype fieldCount = header;
    if (fieldCount > 32767) {
        Report(rt::ErrOverflow);
        fieldCount = 32767;
    }
    out.fields.resize(static_cast<size_t>(fieldCount) + 1);
    for (qsizetype i = 1; i <= fieldCount; ++i) {
        StoredField& field = out.fields[static_cast<size_t>(i)];
        field = DecodeField(record(i - 1));
        const bool built = Trapped([&] {
            const std::optional<QString> shown = ShownText(field.campo, pref);
            if (!shown)
                return; // no shown text for this kind: the record keeps the text read
            field.tag = *shown;
            field.campo.texto = *shown;
        });
        if (!built)
            field.campo.texto.clear(); // the text of a box whose text could not be built
    }

    if (header == records)
        return out;
    out.hasChangeList = true;
    const char* h = record(header);
    ListaCambios& list = out.cambios;
    list.nombre = GetMarkedText(h, R::anterior, R::anchoTexto);
    const qsizetype entries = records - header - 1;
    Integer num = std::max<Integer>(GetInteger(h, R::numcampo), 0);
    if (num > entries) {
        // The count promises entries the file does not hold.
        Report(rt::ErrInputPastEnd);
        num = static_cast<Integer>(entries);
    }
    list.num = num;
    list.items.assign(static_cast<size_t>(num) + 1, Cambio());
    for (qsizetype j = 1; j <= entries; ++j) {
        if (j > num) {
            Report(rt::ErrSubscriptOutOfRange);
            continue;
        }
        const char* e = record(header + j);
        Cambio& c = list.items[static_cast<size_t>(j)];
        c.codigo = GetInteger(e, R::numcampo);
        Trapped([&] { c.campo = rt::CInt(GetLong(e, R::frente)); });
        Trapped([&] { c.propiedad = rt::CInt(GetLong(e, R::fondo)); });
        c.nombre = GetMarkedText(e, R::anterior, R::anchoTexto);
        c.valor = GetMarkedText(e, R::posterior, R::anchoTexto);
        c.centrar = GetBoolean(e, R::negrita);
    }
    return out;
}

FieldFileContents ReadFieldFile(const QString& path, const Preferencias& pref)
{
    QByteArray data;
    if (!Trapped([&] { data = ReadWholeFile(path); }))
        return FieldFileContents();
    return DecodeFieldFile(data, pref);
}

std::optional<QString> ShownText(const Campo& campo, const Preferencias& pref)
{
    const int n = campo.numcampo;
    const QString digits = QString::number(std::abs(n));
    const QString signedNumber = rt::Str(n);
    auto masked = [&](const QString& mask) {
        if (mask.isEmpty())
            return campo.anterior + signedNumber + campo.posterior;
        const qsizetype keep = mask.size() - digits.size();
        if (keep < 0)
            rt::Raise(rt::ErrInvalidProcedureCall);
        return campo.anterior + mask.left(keep) + digits + campo.posterior;
    };
    switch (campo.tipo) {
    case CampoNumero: return masked(pref.aliasnumero);
    case CampoSerie: return masked(pref.aliasserifrac);
    case CampoFraccion: return masked(pref.aliasfrac);
    case CampoClave: return campo.anterior + signedNumber + pref.calias + campo.posterior;
    case CampoEtiqueta: return campo.anterior + campo.posterior;
    default: return std::nullopt;
    }
}

QString PILLALO(QString& TEXTO)
{
    const qsizetype bar = TEXTO.lastIndexOf(u'|');
    if (bar < 0) {
        Report(rt::ErrInvalidProcedureCall);
        return QString();
    }
    TEXTO.truncate(bar);
    return TEXTO;
}
