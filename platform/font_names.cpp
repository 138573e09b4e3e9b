#include "platform/font_names.h"

#include "platform/device_context.h"
#include "platform/font_faces.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

#include <fontconfig/fontconfig.h>

#include <algorithm>

namespace platform {

namespace {

// A family name as the font system compares two: its case folded, its blanks left
// out (and, as it takes a C string, up to a NUL).
QByteArray Key(const char* utf8)
{
    FcChar8* folded = FcStrDowncase(reinterpret_cast<const FcChar8*>(utf8));
    if (!folded)
        return QByteArray(utf8);
    QByteArray key(reinterpret_cast<const char*>(folded));
    FcStrFree(folded);
    key.removeIf([](char c) { return c == ' '; });
    return key;
}

QByteArray Key(const QString& name)
{
    return Key(name.toUtf8().constData());
}

// Every family name of every font the font system has, in every language it gives.
QSet<QByteArray> InstalledFamilies()
{
    QSet<QByteArray> keys;
    FcPattern* any = FcPatternCreate();
    FcObjectSet* families = FcObjectSetBuild(FC_FAMILY, nullptr);
    if (FcFontSet* fonts = any && families ? FcFontList(nullptr, any, families) : nullptr) {
        for (int i = 0; i < fonts->nfont; ++i) {
            FcChar8* family = nullptr;
            for (int n = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, n, &family) == FcResultMatch; ++n)
                keys.insert(Key(reinterpret_cast<const char*>(family)));
        }
        FcFontSetDestroy(fonts);
    }
    if (families)
        FcObjectSetDestroy(families);
    if (any)
        FcPatternDestroy(any);
    return keys;
}

// The names the font system's configuration writes. Its rules pick families by
// comparing a family with a name, equal or not, or by looking for a text inside
// it; a name none of them mentions or holds meets every rule as any other such
// name does. A configuration that cannot be read, or that treats families in some
// other way, is taken to answer to every name.
struct ConfiguredNames {
    bool answersAll = false;
    QSet<QByteArray> written;   // every family and text the rules write
    QList<QByteArray> searched; // texts the rules look for inside a family
};

void ReadConfigurationFile(const QString& path, ConfiguredNames& names)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        names.answersAll = true;
        return;
    }
    QXmlStreamReader xml(&file);
    int searchingTests = 0; // open tests that look for a text inside a family
    while (!xml.atEnd() && !names.answersAll) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == u"test" && searchingTests > 0) {
            --searchingTests;
        } else if (token == QXmlStreamReader::StartElement) {
            const QStringView tag = xml.name();
            if (tag == u"test") {
                const QStringView compare = xml.attributes().value(QLatin1String("compare"));
                const bool family = xml.attributes().value(QLatin1String("name")) == u"family";
                if (family && (compare == u"contains" || compare == u"not_contains"))
                    ++searchingTests;
                else if (family && !compare.isEmpty() && compare != u"eq" && compare != u"not_eq")
                    names.answersAll = true;
            } else if (tag == u"family" || tag == u"string") {
                const QString text = xml.readElementText();
                for (const QString& written : {text, text.trimmed()}) {
                    const QByteArray key = Key(written);
                    names.written.insert(key);
                    if (searchingTests > 0)
                        names.searched.append(key);
                }
            } else if (tag == u"name" && xml.readElementText().trimmed() == u"family") {
                names.answersAll = true; // a rule that computes with the family itself
            }
        }
    }
    if (xml.hasError())
        names.answersAll = true;
}

ConfiguredNames ReadConfiguration()
{
    ConfiguredNames names;
    FcStrList* files = FcConfigGetConfigFiles(nullptr);
    if (!files) {
        names.answersAll = true;
        return names;
    }
    while (FcChar8* path = FcStrListNext(files)) {
        // A folder of files is listed with each of its files.
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(path));
        if (!QFileInfo(name).isDir())
            ReadConfigurationFile(name, names);
    }
    FcStrListDone(files);
    return names;
}

// Whether the font database or the font system answers to one name.
bool Answers(const QString& name)
{
    if (name.isEmpty())
        return true; // any family
    static const QSet<QString> listed = [] {
        QSet<QString> folded;
        for (const QString& family : QFontDatabase::families())
            folded.insert(FamilyWithoutFoundry(family).toCaseFolded());
        return folded;
    }();
    if (listed.contains(name.toCaseFolded()) || !QFont::substitutes(name).isEmpty())
        return true;
    static const QSet<QByteArray> installed = InstalledFamilies();
    const QByteArray key = Key(name);
    if (installed.contains(key))
        return true;
    // XML cannot hold a control character other than a tab or a line end, so no
    // configuration names what holds one (up to a NUL: the font system reads no further).
    const qsizetype nul = name.indexOf(QChar(0));
    const QStringView seen = QStringView(name).left(nul >= 0 ? nul : name.size());
    const auto unwritable = [](QChar c) { return c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r'; };
    if (std::any_of(seen.cbegin(), seen.cend(), unwritable))
        return false;
    static const ConfiguredNames configured = ReadConfiguration();
    if (configured.answersAll || configured.written.contains(key))
        return true;
    return std::any_of(configured.searched.cbegin(), configured.searched.cend(),
                       [&key](const QByteArray& text) { return key.contains(text); });
}

} // namespace

bool NoFontAnswersTo(const QString& family)
{
    static QHash<QString, bool> known;
    if (const auto it = known.constFind(family); it != known.cend())
        return *it;
    InstallFontSubstitutions();
    // The font database looks the family up without its foundry; the font system
    // is asked for the name whole.
    const qsizetype foundry = family.indexOf(u'[');
    const QString alone = foundry >= 0 ? family.left(foundry).trimmed() : family;
    const bool none = !Answers(family) && (alone == family || !Answers(alone));
    if (known.size() >= 4096)
        known.clear();
    known.insert(family, none);
    return none;
}

} // namespace platform
