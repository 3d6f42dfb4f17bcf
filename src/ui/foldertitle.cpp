#include "ui/foldertitle.h"

#include <QDir>
#include <QFileInfo>

#include "ui/platform/apptitle.h"

namespace linkfold {
namespace {

// folder with home shortened to "~", when it is home or lies below it.
QString Shortened(const QString& folder, const QString& home)
{
    const QString cleanHome = QDir::cleanPath(home);
    if (cleanHome.isEmpty() || cleanHome == QStringLiteral("/")) return folder;
    if (folder == cleanHome) return QStringLiteral("~");
    if (folder.startsWith(cleanHome + QLatin1Char('/'))) return QStringLiteral("~") + folder.mid(cleanHome.size());
    return folder;
}

}  // namespace

QString FolderWindowTitle(const QString& folder, const QString& home)
{
    return Shortened(QDir::cleanPath(folder), home) + QStringLiteral(" \u2014 ") +
           QString::fromLatin1(ApplicationTitle);
}

QString MainWindowTitle()
{
    // The working folder is a real path; home may lead to it through a link.
    const QString folder = QDir::currentPath();
    QString title = FolderWindowTitle(folder, QDir::homePath());
    if (title.startsWith(QLatin1Char('~'))) return title;
    const QString realHome = QFileInfo(QDir::homePath()).canonicalFilePath();
    return realHome.isEmpty() ? title : FolderWindowTitle(folder, realHome);
}

}  // namespace linkfold
