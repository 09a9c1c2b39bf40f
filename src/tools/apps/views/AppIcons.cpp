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
    // An AppImage without an entry has the theme's AppImage icon; an entry whose icon the
    // theme lacks, a program's.
    if (app.source == InstalledApplication::Source::appImage)
        if (const QIcon image = SystemFolderIcon::themeIcon(QStringLiteral("application-vnd.appimage")); !image.isNull())
            return image;
    const QIcon program = SystemFolderIcon::themeIcon(QStringLiteral("application-x-executable"));
    return program.isNull() ? QApplication::style()->standardIcon(QStyle::SP_DesktopIcon) : program;
}

}
