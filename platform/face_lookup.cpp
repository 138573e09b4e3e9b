#include "platform/face_lookup.h"

#include "platform/font_names.h"

#include <QFontDatabase>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <atomic>

namespace platform {

namespace {

// A family no font answers to is looked up by the font system through every family
// it has, a costly search made again for each new name, to answer with its default
// face. The name a face is asked by has each such family (between its commas) as
// one stand-in, looked up once, which the font system answers alike; the document
// keeps the name it read.
QString FaceToAskOnce(const QString& face)
{
    static const QString unknown(QChar(0x01));
    QStringList families = face.split(u',');
    bool any = false;
    for (QString& family : families) {
        // The family as the font database takes it: a lone quote is an empty pair.
        QString name = family.trimmed();
        if (!name.isEmpty() && (name.front() == u'"' || name.front() == u'\'') && name.back() == name.front())
            name = name.size() >= 2 ? name.sliced(1, name.size() - 2) : QString();
        if (NoFontAnswersTo(name)) {
            family = unknown;
            any = true;
        }
    }
    return any ? families.join(u',') : face;
}

std::atomic<qint64> facesLookedUp{0};

} // namespace

bool IsOutlineFamily(const QString& family)
{
    static QHash<QString, bool> known;
    auto it = known.find(family);
    if (it == known.end())
        it = known.insert(family, QFontDatabase::isSmoothlyScalable(family));
    return *it;
}

QString FaceToAsk(const QString& face)
{
    static QHash<QString, QString> asked;
    if (const auto it = asked.constFind(face); it != asked.cend())
        return *it;
    if (asked.size() >= 4096)
        asked.clear();
    return *asked.insert(face, FaceToAskOnce(face));
}

void CountLookUp(const QString& face)
{
    static QSet<QString> asked;
    if (asked.contains(face))
        return;
    if (asked.size() >= 4096)
        asked.clear();
    asked.insert(face);
    ++facesLookedUp;
}

qint64 TakeFacesLookedUp()
{
    return facesLookedUp.exchange(0);
}

} // namespace platform
