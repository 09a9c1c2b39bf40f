#include "platform/Counts.h"

#include <QCoreApplication>
#include <QLocale>

namespace Counts {

QString text(qint64 count, const QString &one, const QString &many)
{
    return (count == 1 ? one : many).arg(QLocale().toString(count));
}

QString items(qint64 count)
{
    return text(count, QCoreApplication::translate("Counts", "%1 item"), QCoreApplication::translate("Counts", "%1 items"));
}

QString files(qint64 count)
{
    return text(count, QCoreApplication::translate("Counts", "%1 file"), QCoreApplication::translate("Counts", "%1 files"));
}

QString folders(qint64 count)
{
    return text(count, QCoreApplication::translate("Counts", "%1 folder"),
                QCoreApplication::translate("Counts", "%1 folders"));
}

}
