#include "browser/views/ItemDrag.h"

#include "browser/model/DirectoryModel.h"
#include "browser/views/DragUrls.h"
#include "browser/model/PaneTransfers.h"
#include "platform/PathText.h"
#include "platform/WorkerPools.h"
#include "settings/FolderIcon.h"
#include "settings/SystemFolderIcon.h"

#include <QCoreApplication>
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

#include <optional>

namespace ItemDrag {

namespace {

QPixmap pileOf(const QStringList &paths, const std::function<bool(const QString &)> &isFolder, qreal dpr)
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
        if (isFolder && isFolder(path)) {
            FolderIcon folder;
            folder.width = side;
            folder.devicePixelRatio = dpr;
            folder.paint(&painter, at + QPointF(0, side * 0.06));
        } else {
            SystemFolderIcon::fileIconForName(path.section(QLatin1Char('/'), -1))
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

namespace {

// What one drag was found to carry, the devices of its paths and of the folders it passed
// (looked up on a worker: a dead mount must not hold the window), and the action worked out
// over each folder. Main thread only.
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

// st_dev + 1 of each path looked at (0: it could not be read), and the paths asked for.
// Kept across drags only while nothing newer says otherwise: a look is asked again when a
// new drag begins.
struct Devices {
    QHash<QString, quint64> known;
    QSet<QString> asked;
    quint64 generation = 0;
};

Devices &devices()
{
    static Devices devices;
    return devices;
}

int g_choices = 0;

// Looks the devices of `paths` up on a worker and notes them on the main thread, then runs
// `then` there.
// A look with `then` takes every path not known yet, even one another look is after, and
// hands `then` what it found.
void lookUpDevices(const QStringList &paths, std::function<void(const QHash<QString, quint64> &)> then = {})
{
    Devices &known = devices();
    QStringList missing;
    for (const QString &path : paths) {
        if (!known.known.contains(path) && (then || !known.asked.contains(path))) {
            missing.append(path);
            known.asked.insert(path);
        }
    }
    if (missing.isEmpty() && !then)
        return;
    const quint64 generation = known.generation;
    QObject *app = QCoreApplication::instance();
    const QString where = missing.isEmpty() ? paths.value(0) : missing.first();
    WorkerPools::start(WorkerPools::Pool::ItemActions, where, [missing, generation, app, then = std::move(then)] {
        QHash<QString, quint64> found;
        for (const QString &path : missing)
            found.insert(path, deviceOf(path));
        QMetaObject::invokeMethod(app, [found, generation, then] {
            Devices &known = devices();
            if (known.generation == generation) {
                for (auto it = found.cbegin(); it != found.cend(); ++it) {
                    known.known.insert(it.key(), it.value());
                    known.asked.remove(it.key());
                }
            }
            if (then)
                then(found);
        }, Qt::QueuedConnection);
    });
}

void forgetDevices()
{
    Devices &known = devices();
    known.known.clear();
    known.asked.clear();
    ++known.generation;
}

}

void start(QWidget *source, const QStringList &paths, const std::function<bool(const QString &)> &isFolder)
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
    // The drag's devices are looked up while it begins, so its first look at a folder rarely waits.
    forgetDevices();
    DragMemo &known = memo();
    known = DragMemo();
    known.mime = mime;
    known.key = mime;
    known.paths = droppedPaths(mime);
    lookUpDevices(known.paths);
    auto *drag = new QDrag(source);
    drag->setMimeData(mime);
    drag->setPixmap(pileOf(dragged, isFolder, source->devicePixelRatioF()));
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

using DeviceLook = std::function<std::optional<quint64>(const QString &)>;

// The choice, or none while a device it needs is not known yet (`device` answers none).
std::optional<DropChoice> byPaneRules(DirectoryModel *pane, const QStringList &paths, const QString &folder,
                                      Qt::KeyboardModifiers modifiers, const QObject *source, Qt::DropAction proposed,
                                      const DeviceLook &device)
{
    if (!source)
        return DropChoice{proposed == Qt::MoveAction ? Qt::MoveAction : Qt::CopyAction, false};
    if (modifiers.testFlag(Qt::ControlModifier))
        return DropChoice{Qt::CopyAction, false};
    if (modifiers.testFlag(Qt::ShiftModifier))
        return DropChoice{Qt::MoveAction, false};
    if (DragUrls::anyKeptInPlace(paths))
        return DropChoice{Qt::CopyAction, false};
    if (pane && PaneTransfers::of(pane)->isDropFromOtherPane(paths))
        return DropChoice{Qt::MoveAction, true};
    const std::optional<quint64> destination = device(folder);
    if (!destination)
        return std::nullopt;
    bool across = false;
    for (const QString &path : paths) {
        const std::optional<quint64> own = device(path);
        if (!own)
            return std::nullopt;
        across = across || *own != *destination;
    }
    return DropChoice{across ? Qt::CopyAction : Qt::MoveAction, false};
}

std::optional<DropChoice> choose(DirectoryModel *pane, const QStringList &paths, const QString &folder,
                                 Qt::KeyboardModifiers modifiers, const QObject *source, Qt::DropAction proposed,
                                 Qt::DropActions offered, const DeviceLook &device)
{
    std::optional<DropChoice> choice = byPaneRules(pane, paths, folder, modifiers, source, proposed, device);
    // A source that offers no move keeps its items where they are; a folder kept in place
    // still goes to the drop, which refuses the move and says why.
    if (choice && choice->action == Qt::MoveAction && !offered.testFlag(Qt::MoveAction)
        && !DragUrls::anyKeptInPlace(paths))
        choice = DropChoice{Qt::CopyAction, false};
    return choice;
}

// Devices as the worker found them; none while not looked up yet.
std::optional<quint64> knownDevice(const QString &path)
{
    const Devices &known = devices();
    if (const auto found = known.known.constFind(path); found != known.known.cend())
        return *found;
    return std::nullopt;
}

std::optional<quint64> deviceNow(const QString &path)
{
    return deviceOf(path);
}

}

Qt::DropAction dropAction(DirectoryModel *pane, const QStringList &paths, const QString &folder,
                          Qt::KeyboardModifiers modifiers, const QObject *source, Qt::DropAction proposed,
                          Qt::DropActions offered)
{
    return choose(pane, paths, folder, modifiers, source, proposed, offered, deviceNow)->action;
}

int choicesMade()
{
    return g_choices;
}

std::optional<Qt::DropAction> knownAction(DirectoryModel *pane, const QStringList &paths, const QString &folder,
                                          Qt::KeyboardModifiers modifiers, const QObject *source,
                                          Qt::DropAction proposed, Qt::DropActions offered)
{
    const std::optional<DropChoice> choice =
        choose(pane, paths, folder, modifiers, source, proposed, offered, knownDevice);
    if (choice)
        return choice->action;
    lookUpDevices(QStringList(paths) << folder);
    return std::nullopt;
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
    Qt::DropAction action = Qt::CopyAction; // until the devices are known: a copy loses nothing
    if (const auto found = known.actions.constFind(where); found != known.actions.cend()) {
        action = *found;
    } else if (const std::optional<Qt::DropAction> chosen =
                   knownAction(pane, paths, folder, event->modifiers(), event->source(), event->proposedAction(),
                               event->possibleActions())) {
        action = *chosen;
        ++g_choices;
        known.actions.insert(where, action);
    }
    // A move the drag does not offer (a folder kept in place) is still let through to the
    // drop, which refuses it and says why.
    event->setDropAction(event->possibleActions().testFlag(action) ? action : Qt::CopyAction);
    event->accept();
}

bool dropInto(DirectoryModel *pane, const QStringList &paths, const QString &folder, Qt::KeyboardModifiers modifiers,
              const QObject *source, Qt::DropAction proposed, Qt::DropActions offered)
{
    if (!pane || paths.isEmpty() || folder.isEmpty())
        return false;
    const auto hand = [paths, folder](DirectoryModel *to, const DropChoice &choice) {
        const TransferKind kind = choice.action == Qt::MoveAction ? TransferKind::move : TransferKind::copy;
        return PaneTransfers::of(to)->dropItems(paths, folder, kind, choice.fromOtherPane);
    };
    if (const std::optional<DropChoice> choice =
            choose(pane, paths, folder, modifiers, source, proposed, offered, knownDevice))
        return hand(pane, *choice);
    // A device not known yet is looked up on a worker, and the drop goes on when it is: the
    // rules that need no device were taken now, while the drag's source still answered.
    const bool fromHere = source != nullptr;
    QPointer<DirectoryModel> guarded(pane);
    lookUpDevices(QStringList(paths) << folder, [guarded, paths, folder, modifiers, fromHere, proposed, offered,
                                                  hand](const QHash<QString, quint64> &found) {
        if (!guarded)
            return;
        const auto device = [&found](const QString &path) -> std::optional<quint64> {
            if (const auto it = found.constFind(path); it != found.cend())
                return *it;
            return knownDevice(path);
        };
        // The source is gone by now; only whether there was one counts past the rules above.
        QObject here;
        const std::optional<DropChoice> choice =
            choose(guarded, paths, folder, modifiers, fromHere ? &here : nullptr, proposed, offered, device);
        hand(guarded, choice.value_or(DropChoice{Qt::CopyAction, false}));
    });
    return true;
}

bool drop(DirectoryModel *pane, QDropEvent *event, const QString &folder)
{
    const QStringList paths = droppedPaths(event->mimeData());
    if (!dropInto(pane, paths, folder, event->modifiers(), event->source(), event->proposedAction(),
                  event->possibleActions())) {
        event->ignore();
        return false;
    }
    // The items are moved here; the source must not remove anything itself.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

}
