#include "platform/Counts.h"

#include <QCoreApplication>
#include <QLocale>

namespace Counts {

QString text(qint64 count, const QString &one, const QString &many)
{
    // A form may leave the number out ("Put the screenshot in …"): then it stands as it is.
    const QString &form = count == 1 ? one : many;
    return form.contains(QLatin1String("%1")) ? form.arg(QLocale().toString(count)) : form;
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
