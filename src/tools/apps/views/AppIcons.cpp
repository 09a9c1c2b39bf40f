#include "tools/apps/views/AppIcons.h"

#include "settings/SystemFolderIcon.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStyle>

namespace AppIcons {

QIcon of(const InstalledApplication &app)
{
    if (QDir::isAbsolutePath(app.icon) && QFileInfo(app.icon).isFile())
        return QIcon(app.icon);
    if (const QIcon themed = SystemFolderIcon::themeIcon(app.icon); !themed.isNull())
        return themed;
    // An AppImage without an entry, or an entry whose icon the theme lacks.
    const QIcon program = SystemFolderIcon::themeIcon(QStringLiteral("application-x-executable"));
    return program.isNull() ? QApplication::style()->standardIcon(QStyle::SP_DesktopIcon) : program;
}

}
