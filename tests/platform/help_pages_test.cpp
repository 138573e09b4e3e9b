/*
 * Checks the shipped help pages, read from the Qt resource folder, through the program's own help
 * viewer. The first test opens each page in the QtHelpOpener window and pulls every double-quoted
 * href and src value out of the page. It then has the viewer load each local target as a picture
 * or a page, checks any named anchors, and records the links between pages. A breadth-first walk
 * from the entry page then shows that every page can be reached. The second test compares each
 * resource file byte for byte with the copy in the help folder beside the executable.
 */
#include "platform/qt_services.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

#include <gtest/gtest.h>

using namespace platform;

namespace {

const QString kHelp = QStringLiteral(":/help");
const QString kEntryPage = QStringLiteral("PAGE19.htm");

QByteArray Contents(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty array rather than an error.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList Pages()
{
    return QDir(kHelp).entryList({QStringLiteral("*.htm")}, QDir::Files);
}

struct Link {
    QString attribute; // href or src
    QString target;
};

QList<Link> LinksOf(const QString& html)
{
    // Only double-quoted values match, so single-quoted or unquoted attributes are not collected;
    // the expression is static so it is compiled once.
    static const QRegularExpression link(QStringLiteral("\\b(href|src)\\s*=\\s*\"([^\"]*)\""),
                                         QRegularExpression::CaseInsensitiveOption);
    QList<Link> links;
    for (auto it = link.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The attribute is lowered so that SRC and src compare equal later, while the target keeps
        // its original spelling.
        links.push_back({m.captured(1).toLower(), m.captured(2)});
    }
    return links;
}

bool HasAnchor(const QString& html, const QString& name)
{
    const QString quoted = QStringLiteral("\"") + name + QStringLiteral("\"");
    // This is a plain text match, so it finds name="x" or id="x" only when there are no spaces
    // around the equals sign.
    return html.contains(QStringLiteral("name=") + quoted) || html.contains(QStringLiteral("id=") + quoted);
}

QByteArray Bytes(const QVariant& resource)
{
    // loadResource may return text as a QString or raw data as a QByteArray, and both become
    // bytes, with strings encoded as UTF-8.
    return resource.typeId() == QMetaType::QString ? resource.toString().toUtf8() : resource.toByteArray();
}

} // namespace

// Every link and picture of every shipped help page resolves in the program's own
// help window, and every page can be reached from the page the program opens.
TEST(HelpPages, EveryLinkAndPictureResolvesInTheViewer)
{
    const QStringList pages = Pages();
    ASSERT_TRUE(pages.contains(kEntryPage));

    QtHelpOpener help;
    QHash<QString, QSet<QString>> linksFrom;
    int pictures = 0;
    for (const QString& page : pages) {
        SCOPED_TRACE(page.toStdString());
        // The page must be shown first so that the viewer's window exists and resolves relative
        // links against this page.
        ASSERT_TRUE(help.showPage(QStringLiteral("AYUDAVEL.CHM"), page));
        QTextBrowser* viewer = help.window();
        ASSERT_NE(viewer, nullptr);
        const QString html = QString::fromUtf8(Contents(kHelp + u'/' + page));
        ASSERT_FALSE(html.isEmpty());

        for (const Link& link : LinksOf(html)) {
            SCOPED_TRACE((link.attribute + QStringLiteral("=") + link.target).toStdString());
            const QUrl url(link.target);
            EXPECT_TRUE(url.isValid());
            // External links are skipped, so only targets inside the help folder are checked.
            if (url.scheme() == u"http" || url.scheme() == u"https" || url.scheme() == u"mailto")
                continue;
            EXPECT_TRUE(url.scheme().isEmpty()) << "a help page links only to its own folder";
            const QString path = url.path();
            const QString anchor = url.fragment();

            if (link.attribute == u"src") {
                // The picture is decoded from what the viewer itself loads, so a file the viewer
                // cannot find gives a null image.
                const QImage image = QImage::fromData(Bytes(viewer->loadResource(QTextDocument::ImageResource, url)));
                EXPECT_FALSE(image.isNull()) << "the viewer shows no picture";
                ++pictures;
                continue;
            }
            // A link that is only a fragment, such as "#top", points into the same page, so its
            // anchor is looked up in this page's html.
            QString targetHtml = html;
            if (!path.isEmpty()) {
                EXPECT_FALSE(path.contains(u'/')) << "help pages sit in one folder";
                const QByteArray target = Bytes(viewer->loadResource(QTextDocument::HtmlResource, url));
                if (target.isEmpty()) {
                    ADD_FAILURE() << "the viewer finds no page";
                    continue;
                }
                targetHtml = QString::fromUtf8(target);
                // Only links to other pages become edges of the reachability graph; pictures and
                // same-page anchors are left out.
                linksFrom[page].insert(QFileInfo(path).fileName());
            }
            if (!anchor.isEmpty()) {
                EXPECT_TRUE(HasAnchor(targetHtml, anchor)) << "no such place in the page";
            }
        }
    }
    EXPECT_GT(pictures, 0);

    // takeFirst removes the oldest queued page, and the reached set blocks revisits so that cycles
    // end. For example, if the entry page links A and A links back, A is queued once and the link
    // back is ignored.
    QSet<QString> reached{kEntryPage};
    QStringList next{kEntryPage};
    while (!next.isEmpty())
        for (const QString& target : linksFrom.value(next.takeFirst()))
            if (!reached.contains(target)) {
                reached.insert(target);
                next.push_back(target);
            }
    for (const QString& page : pages)
        EXPECT_TRUE(reached.contains(page)) << page.toStdString() << " cannot be reached from " << kEntryPage.toStdString();
}

// The welcome window's link opens the pages beside the program in the desktop's
// browser: the build puts there the same pages and pictures the viewer shows.
TEST(HelpPages, TheCopyBesideTheProgramMatchesTheShippedHelp)
{
    // The copy is looked for in a help folder next to the running test executable.
    const QDir beside(QCoreApplication::applicationDirPath() + QStringLiteral("/help"));
    const QStringList files = QDir(kHelp).entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files)
        EXPECT_TRUE(Contents(beside.filePath(name)) == Contents(kHelp + u'/' + name)) << name.toStdString();
}
