#include "shell/environment_loader.h"

#include "document/preferences_file.h"
#include "document/overloaded.h"
#include "document/text_items.h"
#include "prefs/preferences_dialog.h"
#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "runtime/regular_file.h"
#include "shell/state.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cmath>

namespace {

using P = Preferencias;

const QString kNombreEntorno = QStringLiteral("Inicio.STP");

template <class T>
bool Is(const PreferencesItem& item, T P::* field)
{
    const auto* f = std::get_if<T P::*>(&item.field);
    return f && *f == field;
}

// The reading state: the file's items and the one text buffer every item passes through.
class TolerantReader {
public:
    explicit TolerantReader(QByteArray data) : in_(std::move(data)) {}

    bool atEnd() const { return in_.atEnd(); }
    qint64 remainingBytes() const { return in_.remainingBytes(); }
    // A failed read (end of file, a quote never closed) leaves the buffer as it
    // was. The start-up file says nothing of what it reads: text after a closing
    // quote is passed over, and the text between the quotes is taken.
    bool readIntoBuffer()
    {
        TextItem item;
        if (!in_.next(item) || (item.damaged && !item.trailing))
            return false;
        buffer = ItemText(item);
        return true;
    }
    // An item read straight into a Boolean, not through the buffer.
    std::optional<bool> readFlag()
    {
        TextItem item;
        if (!in_.next(item) || item.damaged)
            return std::nullopt;
        return FlagValue(ItemText(item));
    }

    QString buffer;

private:
    TextItemReader in_;
};

// The numeric prefix of the text; nothing when it lies beyond the Double range.
std::optional<double> NumericPrefix(const QString& text)
{
    try {
        return rt::Val(text);
    } catch (const rt::RuntimeError&) {
        return std::nullopt;
    }
}

template <class F>
auto ZeroWhenFailing(F&& convert) -> decltype(convert())
{
    try {
        return convert();
    } catch (const rt::RuntimeError&) {
        return 0;
    }
}

// A guide count that is negative or larger than what is left of the file can hold
// is taken as 0: its list is then sized 0..0 and no position is read.
void ReadGuideRun(TolerantReader& in, Integer& count, std::vector<double>& positions)
{
    if (count < 0 || count > in.remainingBytes())
        count = 0;
    positions.assign(static_cast<size_t>(count) + 1, 0.0);
    for (int i = 1; i <= count; ++i) {
        in.readIntoBuffer();
        positions[static_cast<size_t>(i)] = NumericPrefix(in.buffer).value_or(0.0);
    }
}

void ReadItems(TolerantReader& in, Preferencias& p)
{
    in.readIntoBuffer(); // the header: read and dropped
    bool emptyFirst = false;
    for (const PreferencesItem& item : PreferencesFileItems()) {
        // The last fifteen items (from Dh) start from an empty buffer.
        emptyFirst = emptyFirst || Is(item, &P::Dh);
        if (emptyFirst)
            in.buffer.clear();
        if (Is(item, &P::correlativo)) {
            p.correlativo = in.readFlag().value_or(false);
            continue;
        }
        if (const auto* run = std::get_if<GuideRun>(&item.field)) {
            if (*run == GuideRun::Horizontal)
                ReadGuideRun(in, p.nguiash, p.guiash);
            else
                ReadGuideRun(in, p.nguiasv, p.guiasv);
            continue;
        }
        in.readIntoBuffer();
        const QString& text = in.buffer;
        // A value that does not fit its field leaves it 0; one beyond its item's
        // bound is brought within it, as the document's reader brings it.
        const std::optional<double> v = std::holds_alternative<QString P::*>(item.field) ? 0.0 : NumericPrefix(text);
        std::visit(Overloaded{
                       // A mask or key placeholder longer than a field shows is none.
                       [&](QString P::* f) { p.*f = ShownTextFits(f, text) ? text : QString(); },
                       [&](bool P::* f) { p.*f = FlagValue(text).value_or(false); },
                       [&](Integer P::* f) {
                           p.*f = LimitReadInteger(f, v ? FloorInRange<Integer>(*v).value_or(0) : 0);
                       },
                       [&](Long P::* f) {
                           // Only the two fraction colours round to the nearest; base
                           // and every other Long round down here.
                           Long whole = 0;
                           if (v && (f == &P::colorfraccion || f == &P::fondofraccion))
                               whole = ZeroWhenFailing([&] { return rt::CLng(*v); });
                           else if (v)
                               whole = FloorInRange<Long>(*v).value_or(0);
                           p.*f = LimitReadLong(f, whole);
                       },
                       [&](Single P::* f) {
                           const Single single = v ? ZeroWhenFailing([&] { return rt::CSng(*v); }) : 0;
                           p.*f = static_cast<Single>(LimitReadReal(f, single));
                       },
                       [&](double P::* f) {
                           // What no sheet can take (a paper or block of no size) is
                           // as if the file held nothing for it.
                           const double number = v.value_or(0.0);
                           p.*f = AcceptableReal(f, number) ? LimitReadReal(f, number) : 0.0;
                       },
                       [&](GuideRun) {},
                   },
                   item.field);
    }
}

} // namespace

Preferencias ReadEnvironmentFile(const QString& path)
{
    QByteArray data;
    try {
        data = rt::ReadRegularFile(path, kMaxPreferencesFileBytes);
    } catch (const rt::RuntimeError&) {
        // Not there, not a regular file, unreadable or too large: read as no file.
    }
    return DecodeEnvironmentFile(data);
}

Preferencias DecodeEnvironmentFile(const QByteArray& data)
{
    Preferencias p;
    TolerantReader in(data);
    // No file, or an empty one: nothing is read and every field keeps its fresh value.
    if (!in.atEnd())
        ReadItems(in, p);
    if (p.anchopapel == 0)
        p.anchopapel = 210;
    if (p.altopapel == 0)
        p.altopapel = 297;
    FitBlock(p);
    return p;
}

QString RutaEntorno()
{
    const QString own = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (!own.isEmpty()) {
        const QString path = QDir(own).filePath(kNombreEntorno);
        if (QFileInfo(path).isFile())
            return path;
    }
    return QDir(QCoreApplication::applicationDirPath()).filePath(kNombreEntorno);
}

void CargaEntorno()
{
    Entorno = ReadEnvironmentFile(RutaEntorno());
    PrefsActivo = Entorno;
    // The preferences dialog is loaded (hidden) and stays loaded; like every step
    // of the reader, a failure here is passed over.
    try {
        Instance<frmprefs>();
    } catch (const rt::RuntimeError&) {
    }
}
