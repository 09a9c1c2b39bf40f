/*
 * Builds the note for locked archives, words the notes for cut listings, and connects a list's
 * copy requests and failures to the pane's actions. The connections look up the pane and the
 * archive path when a signal arrives, so either may change after wiring.
 */
#include "tools/archive/views/ArchiveViewBits.h"

#include "browser/model/ArchiveActions.h"
#include "browser/model/DirectoryModel.h"
#include "platform/Archive.h"
#include "platform/Symbols.h"
#include "tools/archive/ArchiveRowModel.h"
#include "tools/archive/views/ArchiveList.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>

namespace {

// Free functions have no tr(), so the context is named here.
QString archiveViewBitsTr(const char *text)
{
    return QCoreApplication::translate("ArchiveList", text);
}

}

ArchiveLockRow makeArchiveLockRow(const QWidget *look, const QFont &font, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    auto *symbol = new QLabel(row);
    // Colour and pixel ratio are taken from `look`, which need not be the new row's parent.
    symbol->setPixmap(Symbols::pixmap(QStringLiteral("lock"), 11, look->palette().color(QPalette::PlaceholderText),
                                      look->devicePixelRatioF()));
    symbol->setAccessibleName(archiveViewBitsTr("Locked"));
    // As tall as a line of the note and centred in it: the lock sits beside the first line,
    // not above it.
    symbol->setFixedHeight(QFontMetrics(font).height());
    symbol->setAlignment(Qt::AlignCenter);
    auto *note = new QLabel(Archive::Failure::of(Archive::Failure::Kind::locked).description(), row);
    note->setFont(font);
    note->setForegroundRole(QPalette::PlaceholderText);
    note->setWordWrap(true);
    // Its first line at the top, where the lock is, however tall the row is made.
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    line->addWidget(symbol, 0, Qt::AlignTop);
    line->addWidget(note, 1);
    // The note is returned beside its row so that the caller can reach the label; both belong to
    // `parent` through the row.
    return {row, note};
}

QString archiveCutNote(qint64 limit)
{
    // The number is grouped as the user's locale does it: 10000 reads "10,000" in English.
    return QCoreApplication::translate("ArchiveContents", "The first %1 items. Unpack it to see them all.")
        .arg(QLocale().toString(limit));
}

QString archiveCutSearchNote(qint64 limit)
{
    return QCoreApplication::translate("ArchiveContents",
                                       "Find inside looks through the first %1 items only. Unpack it to find in them all.")
        .arg(QLocale().toString(limit));
}

// The list is the context of both connections, so they end with it. `rows` is captured as a plain
// pointer and must live as long as the list does.
void wireArchiveListCopies(ArchiveList *list, ArchiveRowModel *rows, std::function<DirectoryModel *()> pane,
                           std::function<QString()> archivePath)
{
    QObject::connect(list, &ArchiveList::openCopyAsked, list, [rows, pane, archivePath](const QString &id) {
        // An id no longer among the rows gives no node, and the request is dropped, as it is when
        // there is no pane.
        const std::optional<Archive::Node> node = rows->nodeOf(id);
        if (DirectoryModel *model = pane(); model && node)
            ArchiveActions::of(model)->openEntry(node->id, node->name, archivePath());
    });
    QObject::connect(list, &ArchiveList::dragCopyFailed, list, [pane](const QString &name, const QString &reason) {
        // Without a pane there is nowhere to show the alert, so the failure passes silently.
        if (DirectoryModel *model = pane())
            model->actions().setAlertMessage(
                archiveViewBitsTr("Couldn't copy “%1”: %2").arg(ArchiveRows::shownName(name), reason));
    });
}
