/*
 * Installs the toolkit's Spanish catalogue into the application and puts Spanish texts in the file
 * dialog's columns through a proxy model. SpanishColumns sits between a QFileDialog and its file
 * system model and rewrites only the display text of columns 1 to 3; every other role goes to the
 * model unchanged.
 */
#include "platform/toolkit_translation.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace platform {

namespace {

// The file system model's size, type and date columns as a Spanish desktop shows
// them; everything else, and the sorting, is the model's own.
class SpanishColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        // Any other role, an invalid index, or a source that is not a file system model passes
        // through unchanged.
        if (role != Qt::DisplayRole || !files || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        const QLocale spain(QLocale::Spanish, QLocale::Spain);
        switch (index.column()) {
        case 1:
            return files->isDir(source) ? QIdentityProxyModel::data(index, role)
                                        : QVariant(spain.formattedDataSize(files->size(source)));
        case 2: {
            if (files->isDir(source))
                return QStringLiteral("Carpeta");
            const QString suffix = files->fileInfo(source).suffix().toUpper();
            // A file named report.pdf reads "Archivo PDF"; a file with no extension reads
            // "Archivo".
            return suffix.isEmpty() ? QStringLiteral("Archivo") : QStringLiteral("Archivo ") + suffix;
        }
        case 3:
            return spain.toString(files->lastModified(source), QLocale::ShortFormat);
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }
};

} // namespace

void SpanishFileColumns(QFileDialog& dialog)
{
    // The dialog becomes the proxy's parent, so the proxy is deleted along with it.
    dialog.setProxyModel(new SpanishColumns(&dialog));
}

QString ToolkitTranslationsFolder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

QTranslator* InstallToolkitTranslation(const QString& folder)
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    // A catalogue that loads but cannot be installed is deleted too, which leaves the application
    // as it was.
    if (!translator->load(QStringLiteral("qtbase_es"), folder) || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

} // namespace platform
