/*
 * Builds the texts and the progress share for a running transfer from its state, keeping nothing
 * between calls. Both the counts line and the share treat a byte total below 1 as unknown: the
 * line then shows items only, and the share is absent.
 */
#include "browser/panes/PaneTransfers.h"

#include <QCoreApplication>
#include <QLocale>

namespace PaneTransferTexts {

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("TransferStrip", text);
}

// Decimal units, as a file's size is written everywhere in the program.
QString bytes(qint64 count)
{
    return QLocale().formattedDataSize(count, 1, QLocale::DataSizeSIFormat);
}
}

QString currentLine(const PaneTransferState::Running &r)
{
    const bool copy = r.kind == TransferKind::copy;
    if (!r.currentName.isEmpty())
        return (copy ? tr("Copying “%1” to “%2”") : tr("Moving “%1” to “%2”")).arg(r.currentName, r.folderName);
    return (copy ? tr("Getting ready to copy to “%1”…") : tr("Getting ready to move to “%1”…")).arg(r.folderName);
}

QString countsLine(const PaneTransferState::Running &r)
{
    const QString done = QLocale().toString(r.itemsDone);
    const QString items = r.itemsTotal == 1 ? tr("%1 of %2 item") : tr("%1 of %2 items");
    const QString itemText = items.arg(done).arg(r.itemsTotal);
    if (r.bytesTotal < 1)
        return itemText;
    return tr("%1 of %2 · %3").arg(bytes(r.bytesDone), bytes(r.bytesTotal), itemText);
}

std::optional<double> fraction(const PaneTransferState::Running &r)
{
    if (r.bytesTotal < 1)
        return std::nullopt;
    // Capped because more bytes than the total may have been counted: 120 of 100 gives 1.0, not
    // 1.2. The check above also rules out dividing by zero.
    return std::min(1.0, double(r.bytesDone) / double(r.bytesTotal));
}

}
