/*
 * Works out what the pane should say from the model, without touching widgets. of() takes a
 * snapshot for one item, several or none, and the pane calls the place and rename helpers itself
 * while filling the file page. An unknown total travels as an empty optional and ends as empty
 * text, for which the pane hides its description.
 */
#include "browser/preview/views/PreviewPaneContent.h"

#include "browser/model/DirectoryModel.h"
#include "browser/views/SizeText.h"
#include "platform/Counts.h"

#include <QCoreApplication>

namespace {

QString contentText(const char *text, const char *comment = nullptr)
{
    // The other desktop's words ("Quick Look", "Finder") become this one's.
    return QCoreApplication::translate("PreviewPane", text, comment);
}

}

PreviewPaneContent PreviewPaneContent::of(const DirectoryModel &model)
{
    PreviewPaneContent content;
    content.selectedCount = int(model.selection().size());
    content.item = model.selectedItem();
    if (content.item) {
        content.kind = content.item->isFolder ? Kind::folder : Kind::file;
        // Title, symbol and description stay unset here; the pane uses them only when there is no
        // single item.
        return content;
    }
    // Also taken with a count of 1 if the model gives no item for it.
    if (content.selectedCount < 2) {
        content.title = contentText("No selection");
        content.symbol = QStringLiteral("eye");
        content.description = contentText("Select a file to preview it. Press Space for Peek.");
        return content;
    }
    content.kind = Kind::several;
    // The number in the locale's digits, as the status bar writes it beside.
    content.title = Counts::text(content.selectedCount, contentText("%1 item selected"), contentText("%1 items selected"));
    content.symbol = QStringLiteral("square.stack.3d.up");
    content.description = totalSizeText(model.selectedTotalSize());
    return content;
}

QString PreviewPaneContent::totalSizeText(std::optional<qint64> total)
{
    if (!total)
        return {};
    return contentText("%1 in total", "the size of the selected items together").arg(SizeText::byteCount(*total));
}

// Adds up only the known sizes: 100, unknown and 50 give 150. If none is known, or the list is
// empty, the text is empty rather than a zero total.
QString PreviewPaneContent::totalSizeText(const QList<FileItem> &items)
{
    qint64 sum = 0;
    bool any = false;
    for (const FileItem &item : items) {
        if (item.size) {
            sum += *item.size;
            any = true;
        }
    }
    return totalSizeText(any ? std::optional(sum) : std::nullopt);
}

QString PreviewPaneContent::placeText(const QString &path, const QString &home)
{
    // With home "/home/me", "/home/me/Docs/a.txt" gives "~/Docs". Comparing with the slash added
    // keeps "/home/meg" from matching, and a file directly in the root gives "/".
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    QString folder = slash <= 0 ? QStringLiteral("/") : path.left(slash);
    if (!home.isEmpty() && home != QLatin1String("/")) {
        if (folder == home)
            return QStringLiteral("~");
        if (folder.startsWith(home + QLatin1Char('/')))
            return QLatin1Char('~') + folder.mid(home.size());
    }
    return folder;
}

bool PreviewPaneContent::canRename(const DirectoryModel &model, const FileItem &item)
{
    return model.actions().renaming().isEmpty() && !PaneFileActions::renameRefusal(item);
}
