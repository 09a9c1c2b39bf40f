#include "browser/sidebar/views/SidebarView.h"

#include "browser/model/DirectoryModel.h"
#include "browser/preview/FolderGlance.h"
#include "browser/preview/views/FolderGlanceView.h"
#include "browser/sidebar/SidebarMacFacts.h"
#include "browser/sidebar/SidebarMacHover.h"
#include "browser/sidebar/SidebarPhones.h"
#include "browser/sidebar/views/SidebarHeader.h"
#include "browser/sidebar/views/SidebarMacRow.h"
#include "browser/sidebar/views/SidebarMacSummary.h"
#include "browser/sidebar/views/SidebarRow.h"
#include "browser/fileops/PaneTransfers.h"
#include "browser/views/ItemDrag.h"
#include "browser/views/PaneActions.h"
#include "platform/Clock.h"
#include "platform/Opener.h"
#include "platform/PlatformWords.h"
#include "platform/ProcessInfo.h"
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
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

const QString SidebarView::kLocationMime = QStringLiteral("application/x-com.quendoapp.quendo.location");
const QString SidebarView::kFavoriteMime = QStringLiteral("application/x-com.quendoapp.quendo.favorite");
const QString SidebarView::kCollectionMime = QStringLiteral("application/x-com.quendoapp.quendo.collection");
const QString SidebarView::kWorkspaceMime = QStringLiteral("application/x-com.quendoapp.quendo.workspace");

namespace {

constexpr double kFirstCheckSeconds = 0.45;

// Whether two entries are the same line of the sidebar across a rebuild (a fold turns
// `folded` and counts change, the line stays).
bool sameSidebarLine(const SidebarEntry &a, const SidebarEntry &b)
{
    return a.type == b.type && a.section == b.section && a.selection == b.selection && a.foldKey == b.foldKey
        && a.archivedToggle == b.archivedToggle && a.workspace == b.workspace
        && (a.selection || !a.foldKey.isEmpty() || a.archivedToggle || !a.workspace.isNull() || a.title == b.title);
}

QList<QUrl> droppedWebLinks(const QMimeData *mime)
{
    return mime && mime->hasUrls() ? SidebarModel::webLinks(mime->urls()) : QList<QUrl>();
}

}

SidebarView::SidebarView(SidebarModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("sidebar"));
    setAccessibleName(tr("Sidebar"));
    setAcceptDrops(true);
    setAutoFillBackground(true);
    QPalette colours = palette();
    if (const auto sidebar = ThemePalette::current().sidebar)
        colours.setColor(QPalette::Window, sidebar->color());
    setPalette(colours);

    m_header = new SidebarHeader(scale(), m_model.canSearch(), this);
    connect(m_header, &SidebarHeader::searchClicked, this, [this] { m_model.openSearch(); });
    connect(m_header, &SidebarHeader::homeClicked, this,
            [this] { m_model.pick(SidebarSelection::of(SidebarSelection::Kind::home)); });
    m_header->setHomeEnabled(m_model.opensPage(SidebarSelection::Kind::home));

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_list = new QWidget;
    m_list->setAutoFillBackground(false);
    m_rowsLayout = new QVBoxLayout(m_list);
    m_rowsLayout->setContentsMargins(0, 0, 0, 8);
    m_rowsLayout->setSpacing(0);
    m_rowsLayout->addStretch(1);
    m_scroll->setWidget(m_list);

    m_macRow = new SidebarMacRow(SidebarMacFacts::shared(), scale(), this);
    m_macRow->setAccessibleName(tr("This computer"));
    connect(m_macRow, &SidebarMacRow::clicked, this,
            [this] { m_model.pick(SidebarSelection::of(SidebarSelection::Kind::aboutMac)); });
    m_macHover = new SidebarMacHover(this);
    m_glanceHover = new FavoriteGlanceHover(this);
    connect(m_glanceHover, &FavoriteGlanceHover::shownChanged, this, &SidebarView::showGlance);
    m_macRow->setHover(m_macHover);
    m_macRow->setOpens(m_model.opensPage(SidebarSelection::Kind::aboutMac));
    connect(m_macHover, &SidebarMacHover::showsChanged, this, [this] {
        if (!m_macSummary && !m_macHover->shows())
            return;
        SidebarMacSummary *summary = macSummary();
        placeMacSummary();
        summary->setVisible(m_macHover->shows());
        if (m_macHover->shows())
            summary->raise();
    });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_header);
    column->addWidget(m_scroll, 1);
    column->addWidget(m_macRow);

    askFolder = [this](const QString &name, const QString &start) {
        QFileDialog dialog(this, tr("Where is “%1” now?").arg(name), start);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        dialog.setLabelText(QFileDialog::Accept, tr("Choose"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    };
    const auto confirm = [this](const QString &button) {
        return [this, button](const QString &title, const QString &message) {
            QMessageBox box(QMessageBox::Warning, title, title, QMessageBox::NoButton, window());
            box.setInformativeText(message);
            PlainLabels::keep(&box); // names are shown as typed
            QPushButton *remove = box.addButton(button, QMessageBox::DestructiveRole);
            box.addButton(QMessageBox::Cancel);
            box.setDefaultButton(QMessageBox::Cancel);
            box.exec();
            return box.clickedButton() == remove;
        };
    };
    confirmDeleteCollection = confirm(tr("Delete Collection"));
    confirmDeleteWorkspace = confirm(tr("Delete Workspace"));

    connect(&m_model, &SidebarModel::changed, this, &SidebarView::rebuild);
    connect(&m_model, &SidebarModel::locateRequested, this, &SidebarView::locate);
    connect(&m_model.settings(), &AppSettings::sidebarSizeChanged, this, [this] {
        m_entries.clear();
        rebuild();
    });
    connect(&m_model.saved(), &SavedFolders::favoritesChanged, this, &SidebarView::rebuild);
    connect(&Volumes::shared(), &Volumes::volumeMounted, this, [this] { m_model.saved().refresh(); });
    connect(&Volumes::shared(), &Volumes::volumeUnmounted, this, [this] {
        m_model.saved().refresh();
        QPointer<SidebarView> self(this);
        Clock::shared().after(LocationsStore::kSettle, this, [self] {
            if (self)
                self->m_model.saved().refresh();
        });
    });
    // The keyboard left the list: the next Tab into it lands on the highlighted line again.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        if (old && m_list->isAncestorOf(old) && !(now && m_list->isAncestorOf(now)))
            placeKeyStop();
    });
    rebuild();
}

SidebarView::~SidebarView()
{
    // Closing the window below moves the focus while this view is already half gone.
    disconnect(qApp, nullptr, this, nullptr);
}

double SidebarView::scale() const
{
    return SidebarSizes::scale(m_model.settings().sidebarSize());
}

void SidebarView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (ProcessInfo::isRunningTests())
        return;
    QPointer<SidebarView> self(this);
    Clock::shared().after(kFirstCheckSeconds, this, [self] {
        if (self)
            self->m_model.saved().refreshIfStale(Clock::shared().now());
    });
}

void SidebarView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeMacSummary();
}

SidebarMacSummary *SidebarView::macSummary()
{
    if (m_macSummary)
        return m_macSummary;
    m_macSummary = new SidebarMacSummary(*m_macHover, SidebarMacFacts::shared(), this);
    m_macSummary->hide();
    m_macSummary->setOpenEnabled(m_model.opensPage(SidebarSelection::Kind::aboutMac));
    connect(m_macSummary, &SidebarMacSummary::openClicked, this, [this] {
        m_macHover->close();
        m_model.pick(SidebarSelection::of(SidebarSelection::Kind::aboutMac));
    });
    placeMacSummary();
    return m_macSummary;
}

void SidebarView::placeMacSummary()
{
    if (!m_macSummary)
        return;
    // Floats just above the computer row, as wide as the sidebar less a margin.
    const int width = std::max(0, this->width() - 20);
    m_macSummary->resize(width, m_macSummary->heightFor(width));
    m_macSummary->move(10, m_macRow->y() + 6 - m_macSummary->height());
}

void SidebarView::rebuild()
{
    const QList<SidebarEntry> entries = m_model.entries();
    if (entries == m_entries && m_builtScale == scale()) {
        updateHighlight();
        return;
    }
    m_entries = entries;
    m_builtScale = scale();
    QWidget *focused = focusWidget();
    const bool hadFocus = focused && m_list->isAncestorOf(focused);
    std::optional<SidebarEntry> focusedLine;
    if (auto *row = qobject_cast<SidebarRow *>(focused); row && hadFocus)
        focusedLine = row->entry();
    for (SidebarRow *row : std::as_const(m_rows)) {
        m_rowsLayout->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    for (const SidebarEntry &entry : entries) {
        auto *row = new SidebarRow(entry, m_builtScale, m_list);
        m_rowsLayout->insertWidget(m_rowsLayout->count() - 1, row);
        wireRow(row);
        m_rows.append(row);
    }
    if (hadFocus && !m_rows.isEmpty()) {
        // The keyboard stays on the line it was on, so folding from the keyboard goes on.
        const auto same = std::find_if(m_rows.cbegin(), m_rows.cend(), [&focusedLine](SidebarRow *row) {
            return focusedLine && sameSidebarLine(row->entry(), *focusedLine);
        });
        if (same != m_rows.cend())
            (*same)->setFocus(Qt::OtherFocusReason);
        else
            m_list->setFocus();
    }
    // Rows get their places now, so a drop right after a change finds them.
    m_rowsLayout->activate();
    updateHighlight();
}

void SidebarView::updateHighlight()
{
    const std::optional<SidebarSelection> shown = m_model.shownSelection();
    for (SidebarRow *row : std::as_const(m_rows)) {
        row->setSelected(shown && row->entry().selection && *row->entry().selection == *shown);
        row->setEjecting(m_ejecting.contains(row->entry().path));
    }
    m_header->setHome(shown && shown->kind == SidebarSelection::Kind::home);
    m_macRow->setOpen(shown && shown->kind == SidebarSelection::Kind::aboutMac);
    placeKeyStop();
}

void SidebarView::placeKeyStop()
{
    // While the keyboard is in the list, the line it is on is the stop; otherwise Tab comes
    // into the list on the highlighted line, or the first line.
    const QWidget *focused = QApplication::focusWidget();
    if (focused && m_list->isAncestorOf(focused))
        return;
    SidebarRow *stop = nullptr;
    for (SidebarRow *row : std::as_const(m_rows))
        if (row->isSelected() && row->isEnabled()) {
            stop = row;
            break;
        }
    for (SidebarRow *row : std::as_const(m_rows))
        if (!stop && row->isEnabled() && !row->isHidden())
            stop = row;
    for (SidebarRow *row : std::as_const(m_rows))
        row->setFocusPolicy(row == stop ? Qt::TabFocus : Qt::NoFocus);
}

SidebarRow *SidebarView::rowFor(const SidebarSelection &selection) const
{
    for (SidebarRow *row : m_rows)
        if (row->entry().selection && *row->entry().selection == selection)
            return row;
    return nullptr;
}

void SidebarView::wireRow(SidebarRow *row)
{
    QPointer<SidebarRow> guard(row);
    const SidebarEntry entry = row->entry();
    // A favourite that is there glances into its folder when the pointer rests on it.
    if (entry.selection && entry.selection->kind == SidebarSelection::Kind::favorite && !entry.secondary)
        row->installEventFilter(this);
    connect(row, &SidebarRow::clicked, m_glanceHover, &FavoriteGlanceHover::dismiss);
    connect(row, &SidebarRow::clicked, this, [this, entry] {
        if (!entry.foldKey.isEmpty()) {
            m_model.setSectionFolded(entry.foldKey, !entry.folded);
            return;
        }
        if (entry.archivedToggle) {
            m_model.setShowsArchivedWorkspaces(entry.folded);
            return;
        }
        if (!entry.workspace.isNull()) {
            m_model.showAllFolders(entry.workspace);
            return;
        }
        if (entry.type == SidebarEntry::Type::button) {
            if (entry.section == QLatin1String("Workspaces"))
                m_model.startNewWorkspace();
            else
                m_model.startNewCollection();
            return;
        }
        if (entry.selection)
            m_model.pick(entry.selection);
    });
    connect(row, &SidebarRow::foldClicked, this, [this, entry] {
        if (entry.foldable)
            m_model.setWorkspaceOpen(entry.selection->id, entry.folded);
        else
            m_model.setSectionFolded(entry.section, !entry.folded);
    });
    connect(row, &SidebarRow::addClicked, this, [this, entry] {
        if (entry.section == QLatin1String("Workspaces"))
            m_model.startNewWorkspace();
        else
            m_model.startNewCollection();
    });
    connect(row, &SidebarRow::ejectClicked, this, [this, entry] {
        if (const auto location = m_model.locations().row(entry.selection->text)) {
            m_ejecting.insert(entry.path);
            updateHighlight();
            m_model.eject(*location, ejectDone(entry.path));
        }
    });
    connect(row, &SidebarRow::menuRequested, this, [this, guard](const QPoint &at) {
        if (!guard)
            return;
        if (QMenu *menu = menuFor(guard)) {
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(at);
        }
    });
    if (entry.archived)
        connect(row, &SidebarRow::restoreClicked, this, [this, entry] { m_model.restoreWorkspace(entry.selection->id); });
    connect(row, &SidebarRow::dragStarted, this, [this, guard] {
        if (guard)
            startDrag(guard);
    });
}

QMenu *SidebarView::menuFor(SidebarRow *row)
{
    const SidebarEntry entry = row->entry();
    auto *menu = new QMenu(this);
    if (entry.type == SidebarEntry::Type::header) {
        if (entry.section == QLatin1String("Tools")) {
            for (SidebarTool tool : SidebarTools::all()) {
                QAction *toggle = menu->addAction(SidebarTools::title(tool));
                toggle->setCheckable(true);
                toggle->setChecked(!m_model.settings().isToolHidden(tool));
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
                menu->addAction(tr("No Hidden Locations"))->setEnabled(false);
            } else {
                const QList<SidebarLocation> hidden = m_model.hiddenLocations();
                for (const SidebarLocation &location : hidden) {
                    const QString id = location.id();
                    menu->addAction(tr("Show “%1”").arg(location.title), this, [this, id] { m_model.showLocation(id); });
                }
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
        if (!favorite)
            break;
        const QUuid id = favorite->id;
        if (favorite->isMissing) {
            menu->addAction(tr("Locate…"), this, [this, id] { locate(id); });
        } else {
            const QString path = favorite->path;
            QAction *show = menu->addAction(PlatformWords::adapt(tr("Show in Finder")), this, [this, path] { m_model.reveal(path); });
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
        const SidebarLocation place = *location;
        QAction *show = menu->addAction(PlatformWords::adapt(tr("Show in Finder")), this,
                                        [this, place] { m_model.reveal(place.path); });
        show->setEnabled(m_model.canReveal());
        if (place.kind != SidebarLocation::Kind::bin)
            menu->addAction(tr("Add to Favorites"), this, [this, place] { m_model.addLocationToFavorites(place); });
        if (place.canEject) {
            QAction *eject = menu->addAction(tr("Eject “%1”").arg(place.title), this, [this, place] {
                if (m_ejecting.contains(place.path))
                    return;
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
    const QString chosen = askFolder(favorite->name(), QFileInfo(favorite->path).path());
    if (!chosen.isEmpty())
        m_model.relinkFavorite(id, chosen);
}

void SidebarView::askToDeleteCollection(const QUuid &id)
{
    const std::optional<SidebarBookmarks::Collection> collection = m_model.collection(id);
    if (!collection || !m_model.askToDeleteCollection(id))
        return;
    const QString title = tr("Delete the collection “%1”?").arg(collection->name);
    if (confirmDeleteCollection && confirmDeleteCollection(title, m_model.deleteCollectionMessage(id)))
        m_model.removeCollection(id);
}

void SidebarView::addWorkspaceMenu(QMenu *menu, const SidebarWorkspaces::Workspace &workspace)
{
    const QUuid id = workspace.id;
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
    if (workspace.archived)
        menu->addSeparator();
    menu->addAction(tr("Delete Workspace…"), this, [this, id] { askToDeleteWorkspace(id); })->setEnabled(bool(hooks.remove));
}

void SidebarView::askToDeleteWorkspace(const QUuid &id)
{
    const std::optional<SidebarWorkspaces::Workspace> workspace = m_model.workspace(id);
    if (!workspace)
        return;
    if (confirmDeleteWorkspace
        && confirmDeleteWorkspace(SidebarModel::deleteWorkspaceTitle(workspace->name), SidebarModel::deleteWorkspaceMessage()))
        m_model.deleteWorkspace(id);
}

void SidebarView::startDrag(SidebarRow *row)
{
    const SidebarEntry entry = row->entry();
    auto *mime = new QMimeData;
    if (entry.workspaceIndex >= 0) {
        mime->setData(kWorkspaceMime, QByteArray::number(entry.workspaceIndex));
    } else if (entry.collectionIndex >= 0) {
        mime->setData(kCollectionMime, QByteArray::number(entry.collectionIndex));
    } else if (entry.favoriteIndex >= 0) {
        mime->setData(kFavoriteMime, QByteArray::number(entry.favoriteIndex));
    } else if (!entry.isBin) {
        mime->setData(kLocationMime, entry.path.toUtf8());
    } else {
        delete mime;
        return;
    }
    auto *drag = new QDrag(row);
    drag->setMimeData(mime);
    drag->setPixmap(row->grab());
    drag->exec(Qt::MoveAction | Qt::CopyAction | Qt::LinkAction, Qt::MoveAction);
}

SidebarRow *SidebarView::rowAt(const QPoint &pos) const
{
    for (SidebarRow *row : m_rows) {
        const QRect area(row->mapTo(this, QPoint(0, 0)), row->size());
        if (area.contains(pos) && row->isVisible())
            return row;
    }
    return nullptr;
}

std::optional<int> SidebarView::favoritesInsertIndex(const QPoint &pos) const
{
    SidebarRow *row = rowAt(pos);
    if (!row || row->entry().section != QLatin1String("Favorites"))
        return std::nullopt;
    if (row->entry().type == SidebarEntry::Type::header)
        return row->entry().folded ? std::nullopt : std::optional<int>(0);
    const int y = pos.y() - row->mapTo(this, QPoint(0, 0)).y();
    const int index = row->entry().favoriteIndex;
    if (y < row->height() / 4)
        return index;
    if (y >= row->height() * 3 / 4)
        return index + 1;
    return std::nullopt; // the middle of a row: onto the folder itself
}

std::optional<int> SidebarView::collectionInsertIndex(const QPoint &pos) const
{
    SidebarRow *row = rowAt(pos);
    if (!row || row->entry().collectionIndex < 0)
        return std::nullopt;
    const int y = pos.y() - row->mapTo(this, QPoint(0, 0)).y();
    return row->entry().collectionIndex + (y >= row->height() / 2 ? 1 : 0);
}

std::optional<int> SidebarView::workspaceInsertIndex(const QPoint &pos) const
{
    SidebarRow *row = rowAt(pos);
    if (!row || row->entry().workspaceIndex < 0)
        return std::nullopt;
    const int y = pos.y() - row->mapTo(this, QPoint(0, 0)).y();
    return row->entry().workspaceIndex + (y >= row->height() / 2 ? 1 : 0);
}

// Phone items dropped on an active workspace's row are copied for it.
static std::optional<QUuid> phoneDropWorkspace(SidebarRow *row)
{
    if (!row || row->entry().workspaceIndex < 0 || !row->entry().selection
        || row->entry().selection->kind != SidebarSelection::Kind::workspace)
        return std::nullopt;
    return row->entry().selection->id;
}

bool SidebarView::accepts(const QMimeData *mime, QObject *source) const
{
    if (!mime)
        return false;
    if (mime->hasFormat(QLatin1String(SidebarPhones::kItemsMime)))
        return source != nullptr;
    // The sidebar's own drag types are taken only from this program.
    if (source && (mime->hasFormat(kLocationMime) || mime->hasFormat(kFavoriteMime) || mime->hasFormat(kCollectionMime)
                   || mime->hasFormat(kWorkspaceMime)))
        return true;
    return !ItemDrag::droppedPaths(mime).isEmpty() || !droppedWebLinks(mime).isEmpty();
}

bool SidebarView::handleDrop(const QMimeData *mime, const QPoint &pos, QObject *source, Qt::KeyboardModifiers modifiers)
{
    if (!accepts(mime, source))
        return false;
    if (mime->hasFormat(QLatin1String(SidebarPhones::kItemsMime))) {
        if (const std::optional<QUuid> workspace = phoneDropWorkspace(rowAt(pos))) {
            const auto &drop = SidebarPhones::shared().dropForWorkspace;
            return drop && drop(*workspace, m_model.activePane());
        }
        const std::optional<QString> folder = phoneDropFolder(pos);
        const auto &drop = SidebarPhones::shared().dropItems;
        return folder && drop && drop(*folder, m_model.activePane());
    }
    if (mime->hasFormat(kCollectionMime)) {
        bool ok = false;
        const int from = mime->data(kCollectionMime).toInt(&ok);
        const std::optional<int> index = collectionInsertIndex(pos);
        if (!source || !ok || !index)
            return false;
        m_model.moveCollections({from}, *index);
        return true;
    }
    if (mime->hasFormat(kWorkspaceMime)) {
        bool ok = false;
        const int from = mime->data(kWorkspaceMime).toInt(&ok);
        const std::optional<int> index = workspaceInsertIndex(pos);
        if (!source || !ok || !index)
            return false;
        m_model.moveWorkspaces({from}, *index);
        return true;
    }
    // Files and folders dropped on an active workspace join it.
    if (SidebarRow *row = rowAt(pos); row && row->entry().workspaceIndex >= 0 && !mime->hasFormat(kFavoriteMime)
        && !mime->hasFormat(kLocationMime) && !mime->hasFormat(kCollectionMime))
        return m_model.dropOnWorkspace(mime->urls(), row->entry().selection->id);
    // Web links dropped on All Bookmarks or a collection are saved there.
    if (SidebarRow *row = rowAt(pos); row && row->entry().takesLinks) {
        const SidebarSelection selection = *row->entry().selection;
        return m_model.saveDroppedLinks(mime->urls(), selection.scope.kind == BookmarkScope::Kind::collection
                                                          ? std::optional<QUuid>(selection.scope.collection)
                                                          : std::nullopt);
    }
    if (const std::optional<int> index = favoritesInsertIndex(pos)) {
        if (source && mime->hasFormat(kFavoriteMime)) {
            bool ok = false;
            const int from = mime->data(kFavoriteMime).toInt(&ok);
            if (!ok)
                return false;
            m_model.moveFavorites({from}, *index);
            return true;
        }
        QStringList paths;
        if (source && mime->hasFormat(kLocationMime))
            paths << QString::fromUtf8(mime->data(kLocationMime));
        else
            paths = ItemDrag::droppedPaths(mime);
        m_model.insertFolders(paths, *index);
        return true;
    }
    SidebarRow *row = rowAt(pos);
    if (!row || !row->entry().selection || mime->hasFormat(kFavoriteMime) || mime->hasFormat(kLocationMime))
        return false;
    const QStringList paths = ItemDrag::droppedPaths(mime);
    DirectoryModel *pane = m_model.activePane();
    if (paths.isEmpty() || !pane)
        return false;
    const SidebarSelection selection = *row->entry().selection;
    QString target;
    if (selection.kind == SidebarSelection::Kind::favorite) {
        const auto favorite = m_model.saved().favorite(selection.id);
        if (!favorite || favorite->isNotConnected || favorite->missing())
            return false;
        target = favorite->resolvedPath();
    } else if (selection.kind == SidebarSelection::Kind::location) {
        const auto location = m_model.locations().row(selection.text);
        if (!location || location->kind == SidebarLocation::Kind::bin)
            return false;
        target = location->path;
    } else {
        return false;
    }
    // Another program's drag copies: this call is not told what it proposed.
    const Qt::DropAction action = ItemDrag::dropAction(pane, paths, target, modifiers, source, Qt::CopyAction);
    return PaneTransfers::of(pane)->dropItems(paths, target, action == Qt::MoveAction ? TransferKind::move : TransferKind::copy);
}

void SidebarView::showDropFeedback(const QPoint &pos, const QMimeData *mime, QObject *source)
{
    clearDropFeedback();
    if (!accepts(mime, source))
        return;
    if (mime->hasFormat(kWorkspaceMime)) {
        if (const std::optional<int> index = workspaceInsertIndex(pos))
            showInsertLine(*index, &SidebarEntry::workspaceIndex);
        return;
    }
    if (mime->hasFormat(kCollectionMime)) {
        if (const std::optional<int> index = collectionInsertIndex(pos))
            showInsertLine(*index, &SidebarEntry::collectionIndex);
        return;
    }
    if (SidebarRow *row = rowAt(pos); row && row->entry().takesLinks) {
        if (!droppedWebLinks(mime).isEmpty())
            row->setDropTarget(true);
        return;
    }
    if (const std::optional<int> index = favoritesInsertIndex(pos)) {
        showInsertLine(*index, &SidebarEntry::favoriteIndex, QStringLiteral("Favorites"));
        return;
    }
    if (SidebarRow *row = rowAt(pos); row && row->entry().selection && !row->entry().isBin && !row->entry().secondary
        && (row->entry().favoriteIndex >= 0 || row->entry().section == QLatin1String("Locations")))
        row->setDropTarget(true);
}

// The line between rows where a reordered item lands: above the row that has its place, or
// below the one before it; the first place of a section is under the section's header.
void SidebarView::showInsertLine(int index, int SidebarEntry::*place, const QString &headerSection)
{
    for (SidebarRow *row : std::as_const(m_rows)) {
        const SidebarEntry &entry = row->entry();
        if (entry.*place == index)
            row->setDropLine(0);
        else if (entry.*place == index - 1
                 || (index == 0 && !headerSection.isEmpty() && entry.type == SidebarEntry::Type::header
                     && entry.section == headerSection))
            row->setDropLine(1);
    }
}

void SidebarView::clearDropFeedback()
{
    for (SidebarRow *row : std::as_const(m_rows)) {
        row->setDropLine(-1);
        row->setDropTarget(false);
    }
}

// Phone items go to a favourite's folder while it is there; no other row takes them.
std::optional<QString> SidebarView::phoneDropFolder(const QPoint &pos) const
{
    SidebarRow *row = rowAt(pos);
    if (!row || !row->entry().selection || row->entry().selection->kind != SidebarSelection::Kind::favorite)
        return std::nullopt;
    const std::optional<SavedFolders::Favorite> favourite = m_model.saved().favorite(row->entry().selection->id);
    if (!favourite || favourite->missing() || !QFileInfo(favourite->resolvedPath()).isDir())
        return std::nullopt;
    return favourite->resolvedPath();
}

void SidebarView::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData() && event->mimeData()->hasFormat(QLatin1String(SidebarPhones::kItemsMime))) {
        if (event->source())
            event->acceptProposedAction();
        return;
    }
    if (accepts(event->mimeData(), event->source())) {
        event->acceptProposedAction();
        showDropFeedback(event->position().toPoint(), event->mimeData(), event->source());
    }
}

void SidebarView::dragMoveEvent(QDragMoveEvent *event)
{
    if (!accepts(event->mimeData(), event->source()))
        return;
    if (event->mimeData()->hasFormat(QLatin1String(SidebarPhones::kItemsMime))) {
        clearDropFeedback();
        const QPoint pos = event->position().toPoint();
        if (!phoneDropFolder(pos) && !phoneDropWorkspace(rowAt(pos))) {
            event->ignore();
            return;
        }
        rowAt(pos)->setDropTarget(true);
        event->acceptProposedAction();
        return;
    }
    // Web links alone are taken only by the rows that save them.
    const QMimeData *mime = event->mimeData();
    if (ItemDrag::droppedPaths(mime).isEmpty() && !(event->source() && (mime->hasFormat(kCollectionMime) || mime->hasFormat(kWorkspaceMime)))
        && !mime->hasFormat(kFavoriteMime) && !mime->hasFormat(kLocationMime)) {
        SidebarRow *row = rowAt(event->position().toPoint());
        if (!row || !row->entry().takesLinks) {
            clearDropFeedback();
            event->ignore();
            return;
        }
    }
    event->acceptProposedAction();
    showDropFeedback(event->position().toPoint(), event->mimeData(), event->source());
}

void SidebarView::dragLeaveEvent(QDragLeaveEvent *)
{
    clearDropFeedback();
}

void SidebarView::dropEvent(QDropEvent *event)
{
    clearDropFeedback();
    if (handleDrop(event->mimeData(), event->position().toPoint(), event->source(), event->modifiers()))
        event->acceptProposedAction();
    else
        event->ignore();
}

FolderGlanceView *SidebarView::glancePanel() const
{
    return m_glance;
}

bool SidebarView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        if (auto *row = qobject_cast<SidebarRow *>(watched); row && row->entry().selection)
            m_glanceHover->rowHover(row->entry().selection->id, event->type() == QEvent::Enter);
    }
    // The glance beside a row already shows where it leads: the row's path tag would lie
    // over the glance's filter field.
    if (event->type() == QEvent::ToolTip && m_glance && m_glance->isVisible() && qobject_cast<SidebarRow *>(watched))
        return true;
    return QWidget::eventFilter(watched, event);
}

void SidebarView::showGlance()
{
    if (m_glance)
        m_glance->close();
    const std::optional<QUuid> shown = m_glanceHover->shown();
    if (!shown)
        return;
    const std::optional<SavedFolders::Favorite> favourite = m_model.saved().favorite(*shown);
    SidebarRow *row = rowFor(SidebarSelection::favorite(*shown));
    if (!favourite || favourite->missing() || !row || !row->isVisible()) {
        m_glanceHover->dismiss();
        return;
    }
    const SidebarSelection selection = SidebarSelection::favorite(*shown);
    FolderGlanceView::Hooks hooks;
    hooks.openFolder = [this, selection] { m_model.pick(selection); };
    hooks.openFile = [this, selection](const QString &path) {
        // A program is never run from here: its folder opens, where opening it asks first.
        if (Opener::isLaunchRisk(path)) {
            m_model.pick(selection);
            return;
        }
        const Opener::Result result = Opener::shared().open(path);
        if (!result.ok()) {
            QMessageBox box(QMessageBox::Warning, tr("Couldn't open “%1”").arg(QFileInfo(path).fileName()),
                            result.message, QMessageBox::Ok, window());
            PlainLabels::keep(&box);
            box.exec();
        }
    };
    m_glance = new FolderGlanceView(favourite->resolvedPath(), favourite->name(), *m_glanceHover, hooks, this);
    m_glance->showBeside(row);
    QToolTip::hideText();
}
