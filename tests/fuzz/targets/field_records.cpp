// The field file reader: it reports what it cannot read and goes on, never reads
// outside a record, and a file it reads, written again, reads back whole to the
// same file.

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

} // namespace

FUZZ_TARGET(field_records)
{
    static const Preferencias pref = Masks();
    const QuietServices quiet;
    const FieldFileContents read = Decode(fuzz::Bytes(data, size), pref);
    FUZZ_CHECK(!read.fields.empty() && read.fields.size() <= 32768);
    if (read.hasChangeList)
        FUZZ_CHECK(read.cambios.num >= 0 && read.cambios.items.size() == static_cast<size_t>(read.cambios.num) + 1);

    QByteArray written;
    try {
        written = EncodeFieldFile(read.fields, read.cambios);
    } catch (const rt::RuntimeError&) {
        FUZZ_CHECK(!"what the reader gives can be written");
    }
    const FieldFileContents again = Decode(written, pref);
    FUZZ_CHECK(again.whole);
    FUZZ_CHECK(again.fields.size() == read.fields.size());
    FUZZ_CHECK(EncodeFieldFile(again.fields, again.cambios) == written);
}
