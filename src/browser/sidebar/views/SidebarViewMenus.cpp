/*
 * Builds the context menu of one sidebar row and carries out the questions that some of its
 * actions need answered first. menuFor copies the row's entry, picks a menu by header section or
 * by selection kind, and looks the favourite, location or workspace up in m_model again, so a row
 * whose subject has gone gets no menu. The actions capture ids, paths or copied values and hand
 * the work back to m_model. Locating and deleting go through replaceable question functions, and
 * nothing changes when those are unset or answered with no. Ejecting marks its path in m_ejecting
 * until the callback from ejectDone takes it out.
 */
#include "browser/sidebar/views/SidebarView.h"

#include "browser/model/DirectoryModel.h"
#include "browser/preview/FolderGlance.h"
#include "browser/preview/views/FolderGlanceView.h"
#include "browser/sidebar/SidebarComputerFacts.h"
#include "browser/sidebar/SidebarComputerHover.h"
#include "browser/sidebar/SidebarPhones.h"
#include "browser/sidebar/views/SidebarHeader.h"
#include "browser/sidebar/views/SidebarComputerRow.h"
#include "browser/sidebar/views/SidebarComputerSummary.h"
#include "browser/sidebar/views/SidebarRow.h"
#include "browser/model/PaneTransfers.h"
#include "browser/views/ItemDrag.h"
#include "browser/model/PaneActions.h"
#include "platform/Clock.h"
#include "platform/Opener.h"
#include "platform/ProcessInfo.h"
#include "platform/SystemLook.h"
#include "platform/Volumes.h"
#include "settings/AppSettings.h"
#include "settings/SidebarSize.h"
#include "settings/ThemePalette.h"
#include "settings/views/PlainLabels.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QToolTip>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

// The menus of the sidebar's rows and headers, and what they ask before they act.

QMenu *SidebarView::menuFor(SidebarRow *row)
{
    const SidebarEntry entry = row->entry();
    // The menu is a child of the view, so a path that ends up offering nothing must delete it
    // before returning null, or an empty menu would stay with the view for as long as the view
    // lives.
    auto *menu = new QMenu(this);
    if (entry.type == SidebarEntry::Type::header) {
        if (entry.section == QLatin1String("Tools")) {
            for (SidebarTool tool : SidebarTools::all()) {
                QAction *toggle = menu->addAction(SidebarTools::title(tool));
                toggle->setCheckable(true);
                toggle->setChecked(!m_model.settings().isToolHidden(tool));
                // Connected after setChecked, since toggled also fires for changes made in code:
                // the other way round, merely opening the menu would write the tool's present
                // state back to the model.
                connect(toggle, &QAction::toggled, this, [this, tool](bool on) { m_model.setToolShown(tool, on); });
            }
            menu->addSeparator();
            QAction *all = menu->addAction(tr("Show All Tools"), this, [this] { m_model.showAllTools(); });
            all->setEnabled(m_model.anyToolHidden());
            QAction *settings = menu->addAction(tr("Show or Hide Tools…"), this,
                                                [this] { m_model.openSettings(tr("Sidebar Tools")); });
            settings->setEnabled(m_model.canOpenSettings());
            return menu;
        }
        if (entry.section == QLatin1String("Locations")) {
            if (!m_model.anyLocationHidden()) {
                // A disabled line stands in for the list, so the menu still says why there is
                // nothing to show again.
                menu->addAction(tr("No Hidden Locations"))->setEnabled(false);
            } else {
                const QList<SidebarLocation> hidden = m_model.hiddenLocations();
                for (const SidebarLocation &location : hidden) {
                    // The action runs after this loop has ended, so it captures a copy of the id
                    // and not the loop's reference into the local list.
                    const QString id = location.id();
                    menu->addAction(tr("Show “%1”").arg(location.title), this, [this, id] { m_model.showLocation(id); });
                }
                // The list is checked apart from anyLocationHidden: if it comes back empty, the
                // menu starts with Show All Locations and not with a separator.
                if (!hidden.isEmpty())
                    menu->addSeparator();
                menu->addAction(tr("Show All Locations"), this, [this] { m_model.showAllLocations(); });
            }
            menu->addSeparator();
            QAction *settings = menu->addAction(tr("Show or Hide Locations…"), this,
                                                [this] { m_model.openSettings(tr("Sidebar Locations")); });
            settings->setEnabled(m_model.canOpenSettings());
            return menu;
        }
        delete menu;
        return nullptr;
    }
    if (!entry.selection) {
        delete menu;
        return nullptr;
    }
    const SidebarSelection selection = *entry.selection;
    switch (selection.kind) {
    case SidebarSelection::Kind::favorite: {
        const auto favorite = m_model.saved().favorite(selection.id);
        // Leaving the switch leads to the shared end of the method, where the unused menu is
        // deleted and null is returned. The other cases do the same when their subject is not
        // found.
        if (!favorite)
            break;
        const QUuid id = favorite->id;
        // A missing favourite has no place to open, so it offers to be located instead. Removing
        // it is possible either way.
        if (favorite->isMissing) {
            menu->addAction(tr("Locate…"), this, [this, id] { locate(id); });
        } else {
            const QString path = favorite->path;
            QAction *show = menu->addAction(tr("Open Item Location"), this, [this, path] { m_model.reveal(path); });
            show->setEnabled(m_model.canReveal());
        }
        menu->addSeparator();
        menu->addAction(tr("Remove from Sidebar"), this, [this, id] { m_model.removeFavorite(id); });
        return menu;
    }
    case SidebarSelection::Kind::location: {
        const auto location = m_model.locations().row(selection.text);
        if (!location)
            break;
        // The whole location is copied into the actions, which then work on the place as it was
        // when the menu was built, even if the list of locations changes while the menu is open.
        const SidebarLocation place = *location;
        QAction *show = menu->addAction(tr("Open Item Location"), this,
                                        [this, place] { m_model.reveal(place.path); });
        show->setEnabled(m_model.canReveal());
        // The bin can be opened and hidden, but is not offered as a favourite.
        if (place.kind != SidebarLocation::Kind::bin)
            menu->addAction(tr("Add to Favourites"), this, [this, place] { m_model.addLocationToFavorites(place); });
        if (place.canEject) {
            QAction *eject = menu->addAction(tr("Eject “%1”").arg(place.title), this, [this, place] {
                // Tested when the action runs and not when the menu is built, because an eject of
                // the same path may have begun in between. A second request for a path still being
                // ejected does nothing.
                if (m_ejecting.contains(place.path))
                    return;
                // The path is marked before the eject starts, so that a completion arriving at
                // once already finds it there to remove.
                m_ejecting.insert(place.path);
                updateHighlight();
                m_model.eject(place, ejectDone(place.path));
            });
            eject->setEnabled(m_model.canEject());
        }
        menu->addSeparator();
        menu->addAction(tr("Hide from Sidebar"), this, [this, place] { m_model.hideLocation(place); });
        return menu;
    }
    case SidebarSelection::Kind::workspace: {
        const std::optional<SidebarWorkspaces::Workspace> workspace = m_model.workspace(selection.id);
        if (!workspace)
            break;
        addWorkspaceMenu(menu, *workspace);
        return menu;
    }
    case SidebarSelection::Kind::bookmarks: {
        // Bookmark rows share one selection kind, but only a row standing for a single collection
        // has something to open, rename or delete.
        if (selection.scope.kind != BookmarkScope::Kind::collection || !m_model.hasBookmarks())
            break;
        const QUuid id = selection.scope.collection;
        menu->addAction(tr("Open"), this, [this, id] { m_model.openCollection(id); });
        QAction *name = menu->addAction(tr("Name and Icon…"), this, [this, id] { m_model.renameCollection(id); });
        name->setEnabled(m_model.canRenameCollection());
        menu->addSeparator();
        menu->addAction(tr("Delete Collection…"), this, [this, id] { askToDeleteCollection(id); });
        return menu;
    }
    case SidebarSelection::Kind::brushUp:
    case SidebarSelection::Kind::packages:
    case SidebarSelection::Kind::agents:
    case SidebarSelection::Kind::apps: {
        const SidebarSelection::Kind kind = selection.kind;
        // The four cases above are the only ones that get here, so the last branch can stand for
        // apps without a test of its own.
        const SidebarTool tool = kind == SidebarSelection::Kind::brushUp ? SidebarTool::freeUpSpace
            : kind == SidebarSelection::Kind::packages                   ? SidebarTool::installed
            : kind == SidebarSelection::Kind::agents                     ? SidebarTool::agents
                                                                         : SidebarTool::applications;
        menu->addAction(tr("Hide from Sidebar"), this, [this, tool] { m_model.hideTool(tool); });
        return menu;
    }
    default:
        break;
    }
    delete menu;
    return nullptr;
}

std::function<void()> SidebarView::ejectDone(const QString &path)
{
    // An eject may finish after the sidebar has been destroyed. The guarded pointer then reads as
    // null and the callback does nothing, where a captured this would dangle.
    QPointer<SidebarView> self(this);
    return [self, path] {
        if (!self)
            return;
        self->m_ejecting.remove(path);
        self->updateHighlight();
    };
}

void SidebarView::locate(const QUuid &id)
{
    const auto favorite = m_model.saved().favorite(id);
    if (!favorite || !askFolder)
        return;
    // The question starts in the folder that held the item. QFileInfo::path works on the text
    // alone, so it gives "/home/a" for "/home/a/Photos" even when Photos no longer exists. An
    // empty answer leaves the favourite as it was.
    const QString chosen = askFolder(favorite->name(), QFileInfo(favorite->path).path());
    if (!chosen.isEmpty())
        m_model.relinkFavorite(id, chosen);
}

void SidebarView::askToDeleteCollection(const QUuid &id)
{
    const std::optional<SidebarBookmarks::Collection> collection = m_model.collection(id);
    // The model has its say first: when its askToDeleteCollection returns false, no question is
    // shown and nothing is removed here.
    if (!collection || !m_model.askToDeleteCollection(id))
        return;
    const QString title = tr("Delete the collection “%1”?").arg(collection->name);
    // With no question function set the collection stays: deletion needs an explicit yes.
    if (confirmDeleteCollection && confirmDeleteCollection(title, m_model.deleteCollectionMessage(id)))
        m_model.removeCollection(id);
}

void SidebarView::addWorkspaceMenu(QMenu *menu, const SidebarWorkspaces::Workspace &workspace)
{
    const QUuid id = workspace.id;
    // Restoring, recolouring, archiving and removing are optional functions in the shared hooks.
    // An unset one leaves its entry visible but disabled, so the menu keeps its shape.
    const SidebarWorkspaces &hooks = SidebarWorkspaces::shared();
    menu->addAction(tr("Open"), this, [this, id] { m_model.openWorkspacePage(id); });
    if (workspace.archived) {
        menu->addAction(tr("Restore Workspace"), this, [this, id] { m_model.restoreWorkspace(id); })
            ->setEnabled(bool(hooks.restore));
    } else {
        menu->addAction(tr("Edit Workspace…"), this, [this, id] { m_model.editWorkspace(id); })
            ->setEnabled(m_model.canEditWorkspace());
        QMenu *colours = menu->addMenu(tr("Colour"));
        colours->setEnabled(bool(hooks.setColour) && !hooks.swatches.isEmpty());
        for (const SidebarWorkspaces::Swatch &swatch : hooks.swatches) {
            QAction *toggle = colours->addAction(swatch.name);
            toggle->setCheckable(true);
            toggle->setChecked(workspace.colour == swatch.colour);
            // The number is copied out because the action outlives the loop's reference. triggered
            // passes the new check state, so picking the colour already in use arrives as off.
            const quint32 colour = swatch.colour;
            // Turning the current colour off leaves it as it is.
            connect(toggle, &QAction::triggered, this, [this, id, colour](bool on) {
                if (on)
                    m_model.setWorkspaceColour(id, colour);
            });
        }
        menu->addAction(tr("Add Files and Folders…"), this, [this, id] { m_model.addFilesAndFolders(id); });
        menu->addSeparator();
        menu->addAction(tr("Archive Workspace"), this, [this, id] { m_model.archiveWorkspace(id); })
            ->setEnabled(bool(hooks.archive));
    }
    // An active workspace already got its separator ahead of Archive, so Archive and Delete stand
    // together. An archived one has only Open and Restore so far and needs the line here to set
    // Delete apart.
    if (workspace.archived)
        menu->addSeparator();
    menu->addAction(tr("Delete Workspace…"), this, [this, id] { askToDeleteWorkspace(id); })->setEnabled(bool(hooks.remove));
}

void SidebarView::askToDeleteWorkspace(const QUuid &id)
{
    // Read again by id, since the workspace may have gone while the menu was open, and the
    // question needs its present name.
    const std::optional<SidebarWorkspaces::Workspace> workspace = m_model.workspace(id);
    if (!workspace)
        return;
    if (confirmDeleteWorkspace
        && confirmDeleteWorkspace(SidebarModel::deleteWorkspaceTitle(workspace->name), SidebarModel::deleteWorkspaceMessage()))
        m_model.deleteWorkspace(id);
}
