#include "browser/views/ItemDrag.h"

#include "browser/model/DirectoryModel.h"
#include "browser/views/DragUrls.h"
#include "browser/model/PaneTransfers.h"
#include "platform/PathText.h"
#include "settings/FolderIcon.h"
#include "settings/SystemFolderIcon.h"

#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeData>
#include <QPainter>
#include <QPair>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <sys/stat.h>

namespace ItemDrag {

namespace {

QPixmap pileOf(const QStringList &paths, qreal dpr)
{
    const int side = DragUrls::kDragIconSize;
    const int count = int(std::min<qsizetype>(paths.size(), 5));
    const QPointF last = DragUrls::pileOffset(count - 1);
    QPixmap pile(QSize(side + int(last.x()), side + int(last.y())) * dpr);
    pile.setDevicePixelRatio(dpr);
    pile.fill(Qt::transparent);
    QPainter painter(&pile);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The first item lies on top.
    for (int i = count - 1; i >= 0; --i) {
        const QPointF at = DragUrls::pileOffset(i);
        const QString &path = paths.at(i);
        if (QFileInfo(path).isDir()) {
            FolderIcon folder;
            folder.width = side;
            folder.devicePixelRatio = dpr;
            folder.paint(&painter, at + QPointF(0, side * 0.06));
        } else {
            SystemFolderIcon::fileIconForName(QFileInfo(path).fileName())
                .paint(&painter, QRect(at.toPoint(), QSize(side, side)));
        }
    }
    return pile;
}

quint64 deviceOf(const QString &path)
{
    struct stat st {};
    return ::lstat(PathText::encode(path).constData(), &st) == 0 ? quint64(st.st_dev) + 1 : 0;
}

}

void start(QWidget *source, const QStringList &paths)
{
    const QStringList &dragged = paths;
    if (dragged.isEmpty() || !source)
        return;
    // A folder the desktop keeps in place goes along as a copy or a link, never moved away.
    const bool kept = DragUrls::anyKeptInPlace(dragged);
    PaneTransfers::noteDragged(dragged);
    QList<QUrl> urls;
    for (const QString &path : dragged)
        urls.append(PathText::fileUrl(path)); // exact bytes, whatever the name
    auto *mime = new QMimeData;
    mime->setUrls(urls);
    auto *drag = new QDrag(source);
    drag->setMimeData(mime);
    drag->setPixmap(pileOf(dragged, source->devicePixelRatioF()));
    drag->setHotSpot(QPoint(28, 28));
    if (kept)
        drag->exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
    else
        drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::MoveAction);
}

QStringList droppedPaths(const QMimeData *mime)
{
    QStringList paths;
    if (!mime || !mime->hasUrls())
        return paths;
    for (const QUrl &url : mime->urls()) {
        if (url.isLocalFile())
            paths.append(QDir::cleanPath(PathText::pathOfUrl(url)));
    }
    return paths;
}

bool accepts(const QMimeData *mime)
{
    return !droppedPaths(mime).isEmpty();
}

void enter(QDragEnterEvent *event)
{
    if (accepts(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}


namespace {

// What a drop would do. A drag that began in this program's views (the event has a
// source here) follows the pane rules: Ctrl copies, Shift moves, a drag from another pane
// moves, else a move within one file system and a copy across. A drag from another
// program does what that program proposes, a copy unless it says move: it is never taken
// for a drag between panes, whatever paths this program dragged before.
struct DropChoice {
    Qt::DropAction action = Qt::CopyAction;
    bool fromOtherPane = false;
};

DropChoice byPaneRules(DirectoryModel *pane, const QStringList &paths, const QString &folder,
                       Qt::KeyboardModifiers modifiers, const QObject *source, Qt::DropAction proposed)
{
    if (!source)
        return {proposed == Qt::MoveAction ? Qt::MoveAction : Qt::CopyAction, false};
    if (modifiers.testFlag(Qt::ControlModifier))
        return {Qt::CopyAction, false};
    if (modifiers.testFlag(Qt::ShiftModifier))
        return {Qt::MoveAction, false};
    if (DragUrls::anyKeptInPlace(paths))
        return {Qt::CopyAction, false};
    if (pane && PaneTransfers::of(pane)->isDropFromOtherPane(paths))
        return {Qt::MoveAction, true};
    const quint64 destination = deviceOf(folder);
    for (const QString &path : paths) {
        if (deviceOf(path) != destination)
            return {Qt::CopyAction, false};
    }
    return {Qt::MoveAction, false};
}

DropChoice choose(DirectoryModel *pane, const QStringList &paths, const QString &folder,
                  Qt::KeyboardModifiers modifiers, const QObject *source, Qt::DropAction proposed,
                  Qt::DropActions offered)
{
    DropChoice choice = byPaneRules(pane, paths, folder, modifiers, source, proposed);
    // A source that offers no move keeps its items where they are; a folder kept in place
    // still goes to the drop, which refuses the move and says why.
    if (choice.action == Qt::MoveAction && !offered.testFlag(Qt::MoveAction) && !DragUrls::anyKeptInPlace(paths))
        choice = {Qt::CopyAction, false};
    return choice;
}

}

Qt::DropAction dropAction(DirectoryModel *pane, const QStringList &paths, const QString &folder,
                          Qt::KeyboardModifiers modifiers, const QObject *source, Qt::DropAction proposed,
                          Qt::DropActions offered)
{
    return choose(pane, paths, folder, modifiers, source, proposed, offered).action;
}

namespace {

// What one drag was found to carry, and the action worked out over each folder it passed.
struct DragMemo {
    QPointer<QMimeData> mime; // a new drag's data at the same address is not taken for this one
    const QMimeData *key = nullptr;
    QStringList paths;
    QHash<QPair<const void *, QString>, Qt::DropAction> actions; // by (pane, folder) and the choice's other inputs
};

DragMemo &memo()
{
    static DragMemo memo;
    return memo;
}

int g_choices = 0;

}

int choicesMade()
{
    return g_choices;
}

void move(DirectoryModel *pane, QDragMoveEvent *event, const QString &folder)
{
    DragMemo &known = memo();
    const QMimeData *mime = event->mimeData();
    if (known.key != mime || !known.mime) {
        known = DragMemo();
        known.mime = const_cast<QMimeData *>(mime);
        known.key = mime;
        known.paths = droppedPaths(mime);
    }
    const QStringList &paths = known.paths;
    if (folder.isEmpty() || paths.isEmpty()) {
        event->ignore();
        return;
    }
    // The choice's inputs besides the drag's paths: the keys held, where it came from, what
    // it proposed and offered.
    const QString inputs = QString::number(int(event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)))
        + QLatin1Char(event->source() ? 's' : 'o') + QString::number(int(event->proposedAction())) + QLatin1Char('.')
        + QString::number(int(event->possibleActions())) + QLatin1Char('/') + folder;
    const QPair<const void *, QString> where(pane, inputs);
    Qt::DropAction action;
    if (const auto found = known.actions.constFind(where); found != known.actions.cend()) {
        action = *found;
    } else {
        action = dropAction(pane, paths, folder, event->modifiers(), event->source(), event->proposedAction(),
                            event->possibleActions());
        ++g_choices;
        known.actions.insert(where, action);
    }
    // A move the drag does not offer (a folder kept in place) is still let through to the
    // drop, which refuses it and says why.
    event->setDropAction(event->possibleActions().testFlag(action) ? action : Qt::CopyAction);
    event->accept();
}

bool drop(DirectoryModel *pane, QDropEvent *event, const QString &folder)
{
    const QStringList paths = droppedPaths(event->mimeData());
    if (!pane || paths.isEmpty() || folder.isEmpty()) {
        event->ignore();
        return false;
    }
    const DropChoice choice = choose(pane, paths, folder, event->modifiers(), event->source(), event->proposedAction(),
                                     event->possibleActions());
    const TransferKind kind = choice.action == Qt::MoveAction ? TransferKind::move : TransferKind::copy;
    if (!PaneTransfers::of(pane)->dropItems(paths, folder, kind, choice.fromOtherPane)) {
        event->ignore();
        return false;
    }
    // The items are moved here; the source must not remove anything itself.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

}
