// The field file reader: it reports what it cannot read and goes on, never reads
// outside a record, and a file it reads, written again, reads back whole to the
// same file. A file it reads without a word keeps, written again, each field's kind
// and every text the document keeps, up to its end mark.

#include "document/field_record_file.h"
#include "fuzz/fuzz_target.h"
#include "platform/services.h"
#include "runtime/errors.h"

#include <memory>

namespace {

// Where the reader still reports through the error reporter, its message boxes
// answer at once.
class QuietMessages : public platform::MessageService {
public:
    int show(const QString&, int, const QString&) override { return platform::vbOK; }
};

class QuietServices {
public:
    QuietServices() : saved_(platform::Services())
    {
        platform::ServiceSet quiet = saved_;
        quiet.messages = std::make_shared<QuietMessages>();
        platform::InstallServices(std::move(quiet));
    }
    ~QuietServices() { platform::InstallServices(std::move(saved_)); }

private:
    platform::ServiceSet saved_;
};

// The reader with a reporter that ignores every report, where it takes one.
template <class Data>
FieldFileContents Decode(const Data& data, const Preferencias& pref)
{
    const auto ignore = [](auto&&...) {};
    if constexpr (requires { DecodeFieldFile(data, pref, ignore); })
        return DecodeFieldFile(data, pref, ignore);
    else
        return DecodeFieldFile(data, pref);
}

Preferencias Masks()
{
    Preferencias p;
    p.aliasnumero = QStringLiteral("00000");
    p.aliasserifrac = QStringLiteral("000");
    p.aliasfrac = QStringLiteral("00");
    p.calias = QStringLiteral("XXXX");
    return p;
}

using R = RegistroCampoDisco;

// The bytes of a marked text up to its last "|" (none without one).
QByteArray UpToMark(const QByteArray& file, qsizetype at, int width)
{
    const QByteArray text = file.mid(at, width);
    return text.left(text.lastIndexOf('|') + 1);
}

// Every text of the file that the reader keeps, up to its mark, and each field's
// kind, in file order.
QList<QByteArray> KeptBytes(const QByteArray& file, const FieldFileContents& read)
{
    QList<QByteArray> kept;
    const qsizetype n = static_cast<qsizetype>(read.fields.size()) - 1;
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype at = i * R::kLongitud;
        kept << file.mid(at + R::tipo, 2);
        // The text of kinds 1 to 5 is built again from the others.
        const Integer tipo = read.fields[static_cast<size_t>(i + 1)].campo.tipo;
        if (tipo < CampoNumero || tipo > CampoEtiqueta)
            kept << UpToMark(file, at + R::texto, R::anchoTexto);
        kept << UpToMark(file, at + R::anterior, R::anchoTexto) << UpToMark(file, at + R::posterior, R::anchoTexto)
             << UpToMark(file, at + R::fuente, R::anchoFuente);
    }
    // A list without changes or a name holds nothing a document keeps.
    if (read.hasChangeList && (read.cambios.num > 0 || !read.cambios.nombre.isEmpty())) {
        kept << UpToMark(file, n * R::kLongitud + R::anterior, R::anchoTexto);
        for (qsizetype j = 1; j <= read.cambios.num; ++j) {
            const qsizetype at = (n + j) * R::kLongitud;
            kept << UpToMark(file, at + R::anterior, R::anchoTexto) << UpToMark(file, at + R::posterior, R::anchoTexto);
        }
    }
    return kept;
}

} // namespace

FUZZ_TARGET(field_records)
{
    static const Preferencias pref = Masks();
    const QuietServices quiet;
    const QByteArray input = fuzz::Bytes(data, size);
    const FieldFileContents read = Decode(input, pref);
    FUZZ_CHECK(!read.fields.empty() && read.fields.size() <= 32768);
    if (read.hasChangeList)
        FUZZ_CHECK(read.cambios.num >= 0 && read.cambios.items.size() == static_cast<size_t>(read.cambios.num) + 1);

    QByteArray written;
    try {
        written = EncodeFieldFile(read.fields, read.cambios);
    } catch (const rt::RuntimeError&) {
        FUZZ_CHECK(!"what the reader gives can be written");
    }
    if (read.whole)
        FUZZ_CHECK(KeptBytes(written, read) == KeptBytes(input, read));
    const FieldFileContents again = Decode(written, pref);
    FUZZ_CHECK(again.whole);
    FUZZ_CHECK(again.fields.size() == read.fields.size());
    FUZZ_CHECK(EncodeFieldFile(again.fields, again.cambios) == written);
}
