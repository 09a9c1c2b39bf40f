/*
 * Builds the transfer strip's texts and its bar share from one Running value and keeps no state. A
 * byte total below 1 counts as unknown: countsLine() then gives items only, and fraction() gives
 * none.
 */
#include "browser/panes/TransferStripState.h"

#include "platform/ByteCountText.h"

#include <QCoreApplication>
#include <QLocale>

namespace PaneTransferTexts {

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("TransferStrip", text);
}

// The program's one byte formatter, as the status bar and the item sizes write them.
QString bytes(qint64 count)
{
    return ByteCountText::sizeText(count);
}
}

QString currentLine(const PaneTransferState::Running &r)
{
    if (!r.ownLine.isEmpty())
        return r.ownLine;
    const bool copy = r.kind == TransferKind::copy;
    // Both names go into a single arg() call, so a file name that itself contains "%2" is not
    // filled in again.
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
    // Capped because the bytes done can pass the total: 120 of 100 gives 1.0.
    return std::min(1.0, double(r.bytesDone) / double(r.bytesTotal));
}

}
