/*
 * Gathers what the tray panel shows and carries out what the user does there. Opening a download
 * and scanning the folder run on the shelf's pool; their results return as calls queued on the
 * application object, where a QPointer drops them if the model has gone. A drop goes through
 * hold(), then held() once the store answers, and undoHold() takes back what held() recorded. The
 * chip lists are not kept: they are worked out from the stores at each call.
 */
#include "shelf/TrayModel.h"

#include "browser/model/ViewChoices.h"
#include "browser/sidebar/SavedFolders.h"
#include "platform/AssignChanged.h"
#include "platform/PathText.h"
#include "platform/SharedInstances.h"
#include "shelf/HeldFiles.h"
#include "shelf/QuickAccessWorkspaces.h"
#include "shelf/RecentFolders.h"
#include "shelf/ShelfWork.h"
#include "workspaces/Workspaces.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QSet>
#include <QThreadPool>

namespace {

QString trayModelTr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("TrayModel", text, comment);
}

}

TrayModel &TrayModel::shared()
{
    // A pointer rather than a static object, so that the reset hook can delete the model and clear
    // it; the next call then builds a new one from the stores of that moment. `open` stays empty
    // here, which makes open() use the program's Opener.
    static TrayModel *instance = nullptr;
    if (!instance) {
        Stores stores;
        stores.holding = &HeldFiles::shared();
        stores.recents = &RecentFolders::shared();
        stores.quickAccess = &SavedFolders::quickAccess();
        stores.hiddenWorkspaces = &QuickAccessWorkspaces::shared();
        stores.allWorkspaces = [] { return Workspaces::shared().active(); };
        stores.downloads = ViewChoices::downloadsInUse();
        instance = new TrayModel(stores);
        SharedInstances::registerReset([] {
            delete instance;
            instance = nullptr;
        });
    }
    return *instance;
}

TrayModel::TrayModel(Stores stores, QObject *parent) : QObject(parent), m_stores(std::move(stores))
{
}

void TrayModel::setFound(const LatestDownloads::Found &found)
{
    assignChanged(this, m_found, found, &TrayModel::foundChanged);
}

void TrayModel::setJustHeld(const QStringList &paths)
{
    assignChanged(this, m_justHeld, paths, &TrayModel::justHeldChanged);
}

void TrayModel::setNote(const std::optional<QString> &note)
{
    assignChanged(this, m_note, note, &TrayModel::noteChanged);
}

void TrayModel::open(const QString &path, Opener::Confirmation confirmation,
                        std::function<void(Opener::Result)> done)
{
    // Copied before the job starts: the worker must not read the model, which the main thread may
    // delete meanwhile.
    const auto open = m_stores.open;
    QPointer<TrayModel> self(this);
    ShelfWork::pool()->start([self, path, confirmation, open, done] {
        const Opener::Result result = open ? open(path, confirmation) : Opener::shared().open(path, confirmation);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, result, done] {
                // Tested on the main thread, where the model lives, so it can't vanish between the
                // test and the call. With the model gone, `done` is not called.
                if (self && done)
                    done(result);
            },
            Qt::QueuedConnection);
    });
}

void TrayModel::refresh()
{
    const QString folder = m_stores.downloads;
    QPointer<TrayModel> self(this);
    ShelfWork::pool()->start([self, folder] {
        const LatestDownloads::Found found = LatestDownloads::scan(folder, kDownloads);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, found] {
                if (self)
                    self->setFound(found);
            },
            Qt::QueuedConnection);
    });
    // These don't wait for the scan, which has only been queued.
    m_stores.holding->refresh();
    m_stores.recents->checkGone();
    m_stores.quickAccess->refresh();
}

void TrayModel::hold(const QStringList &paths)
{
    // Raised before the store is asked, so that held() has something to take off however soon the
    // answer comes.
    ++m_holdsUnderway;
    QPointer<TrayModel> self(this);
    m_stores.holding->addLater(paths, [self](const QList<SkippedTransfer> &refused, const QList<HeldFiles::Held> &added) {
        if (self)
            self->held(refused, added);
    });
}

void TrayModel::held(const QList<SkippedTransfer> &refused, const QList<HeldFiles::Held> &added)
{
    --m_holdsUnderway;
    QStringList paths;
    for (const HeldFiles::Held &one : added)
        paths.append(one.path);
    // Replaces the earlier list, so Undo covers the latest answered drop alone: after a.pdf and
    // then b.pdf, it gives back b.pdf. A drop refused whole leaves nothing to undo.
    setJustHeld(paths);
    if (refused.isEmpty()) {
        setNote(std::nullopt);
        return;
    }
    QStringList names;
    for (const SkippedTransfer &skipped : refused)
        names.append(PathText::shown(skipped.name));
    setNote(trayModelTr("Left out, still downloading or gone: %1",
               "Tray panel, after files are dropped on it; the value is the names of those not held, with commas "
               "between")
                .arg(names.join(QStringLiteral(", "))));
}

void TrayModel::undoHold()
{
    // Must come before the list is cleared, since the list says what to remove.
    m_stores.holding->remove(m_justHeld);
    setJustHeld({});
    setNote(std::nullopt);
}

std::optional<QString> TrayModel::holdingLine() const
{
    const QStringList paths = m_stores.holding->paths();
    if (paths.isEmpty())
        return std::nullopt;
    if (paths.size() == 1)
        return trayModelTr("%1 in Holding", "Tray panel: the one file held there; the value is its name (Holding is the "
                                   "panel's place for dropped files)")
            .arg(PathText::shown(QFileInfo(paths.first()).fileName()));
    return trayModelTr("%1 files in Holding", "Tray panel: how many files are held there (always more than one)")
        .arg(QLocale().toString(paths.size()));
}

QStringList TrayModel::quickAccessChips() const
{
    QStringList paths;
    // A missing folder takes up no place: of eight folders with the second missing, the chips are
    // the first and the third to seventh.
    for (const SavedFolders::Favorite &favorite : m_stores.quickAccess->favorites()) {
        if (paths.size() >= kQuickAccessChips)
            break;
        if (!favorite.missing())
            paths.append(favorite.resolvedPath());
    }
    return paths;
}

QStringList TrayModel::recentPlaces() const
{
    // Both sides are compared as cleaned text, so "/data/work/" matches "/data/work". Links are
    // not followed, and the place is returned as the store gave it.
    QSet<QString> chips;
    for (const QString &path : quickAccessChips())
        chips.insert(QDir::cleanPath(path));
    QStringList places;
    // Asks for more than two, because folders already among the chips drop out: from A, B, C, D
    // with A and C as chips come B and D.
    for (const QString &path : m_stores.recents->shown(RecentFolders::kLimit)) {
        if (places.size() >= kRecentChips)
            break;
        if (!chips.contains(QDir::cleanPath(path)))
            places.append(path);
    }
    return places;
}

QList<Workspace> TrayModel::workspaceChips() const
{
    QList<Workspace> chips;
    for (const Workspace &workspace : allWorkspaces()) {
        if (chips.size() >= kWorkspaceChips)
            break;
        if (m_stores.hiddenWorkspaces->isShown(workspace.id))
            chips.append(workspace);
    }
    return chips;
}
