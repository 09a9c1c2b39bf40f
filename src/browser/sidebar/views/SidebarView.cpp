/*
 * Builds the sidebar column from the model's entries and turns what the user does on a row into
 * calls on the model. Row handlers don't edit rows: the model reports a change, rebuild() replaces
 * the rows if their entries or the scale differ, and updateHighlight() then sets the marks and the
 * Tab stop. Two hover objects say when the floating panels show, while the view creates and places
 * them. Files opened from a glance go through a worker, and the outcome is handled back on the GUI
 * thread.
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
#include "platform/SystemLook.h"
#include "platform/Volumes.h"
#include "platform/WorkerPools.h"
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
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

const QString SidebarView::kLocationMime = QStringLiteral("application/x-com.quendoapp.quendo.location");
const QString SidebarView::kFavoriteMime = QStringLiteral("application/x-com.quendoapp.quendo.favorite");
const QString SidebarView::kCollectionMime = QStringLiteral("application/x-com.quendoapp.quendo.collection");
const QString SidebarView::kWorkspaceMime = QStringLiteral("application/x-com.quendoapp.quendo.workspace");
const QString SidebarView::kRowFolderMime = QStringLiteral("application/x-com.quendoapp.quendo.row-folder");

namespace {

constexpr double kFirstCheckSeconds = 0.45;

// Whether two entries are the same line of the sidebar across a rebuild (a fold turns
// `folded` and counts change, the line stays).
bool sameSidebarLine(const SidebarEntry &a, const SidebarEntry &b)
{
    // The title counts only when nothing else identifies the line. An entry with a selection, fold
    // key, archived toggle or workspace id still matches after its title changed, so a renamed
    // line keeps the keyboard; a line with none of these needs the same title.
    return a.type == b.type && a.section == b.section && a.selection == b.selection && a.foldKey == b.foldKey
        && a.archivedToggle == b.archivedToggle && a.workspace == b.workspace
        && (a.selection || !a.foldKey.isEmpty() || a.archivedToggle || !a.workspace.isNull() || a.title == b.title);
}

}

SidebarView::SidebarView(SidebarModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("sidebar"));
    setAccessibleName(tr("Sidebar"));
    setAcceptDrops(true);
    m_firstCheck = new ClockTimer(this);
    m_firstCheck->setInterval(kFirstCheckSeconds);
    connect(m_firstCheck, &ClockTimer::timeout, this, &SidebarView::firstCheck);
    const ThemePalette look = ThemePalette::current();
    // The retro look paints its own gradient behind the whole column.
    setAutoFillBackground(!look.retroLook);
    QPalette colours = palette();
    if (look.sidebar)
        colours.setColor(QPalette::Window, look.sidebar->color());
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
    // Its rows take the keyboard; the frame itself would be a stop that shows nothing.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->verticalScrollBar()->setAccessibleName(tr("Scroll the sidebar"));
    // The viewport and the list stay unfilled so that the view's own background, the palette
    // colour or the retro gradient, shows between and behind the rows.
    m_scroll->viewport()->setAutoFillBackground(false);
    m_list = new QWidget;
    m_list->setAutoFillBackground(false);
    m_rowsLayout = new QVBoxLayout(m_list);
    m_rowsLayout->setContentsMargins(0, 0, 0, 8);
    m_rowsLayout->setSpacing(0);
    // This stretch has to stay the last item: it takes the spare height so the rows pack at the
    // top, and rebuild() counts on it when it works out where to insert.
    m_rowsLayout->addStretch(1);
    m_scroll->setWidget(m_list);

    m_computerRow = new SidebarComputerRow(SidebarComputerFacts::shared(), scale(), this);
    m_computerRow->setAccessibleName(tr("This computer"));
    connect(m_computerRow, &SidebarComputerRow::clicked, this,
            [this] { m_model.pick(SidebarSelection::of(SidebarSelection::Kind::aboutComputer)); });
    m_computerHover = new SidebarComputerHover(this);
    m_glanceHover = new FavoriteGlanceHover(this);
    connect(m_glanceHover, &FavoriteGlanceHover::shownChanged, this, &SidebarView::showGlance);
    m_computerRow->setHover(m_computerHover);
    m_computerRow->setOpens(m_model.opensPage(SidebarSelection::Kind::aboutComputer));
    // The summary is built the first time it has to show; a change to "not showing" before that
    // returns early and creates nothing. It is placed anew on each change and raised because it
    // lies over sibling widgets.
    connect(m_computerHover, &SidebarComputerHover::showsChanged, this, [this] {
        if (!m_computerSummary && !m_computerHover->shows())
            return;
        SidebarComputerSummary *summary = computerSummary();
        placeComputerSummary();
        summary->setVisible(m_computerHover->shows());
        if (m_computerHover->shows())
            summary->raise();
    });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_header);
    column->addWidget(m_scroll, 1);
    column->addWidget(m_computerRow);

    // Runs on a worker thread, called from openFromGlance(), so it must not touch widgets or the
    // view. An empty result means the file was not opened because it counts as a launch risk; a
    // filled one carries the success or the error of the attempt.
    openGlanceFile = [](const QString &path) -> std::optional<Opener::Result> {
        if (Opener::isLaunchRisk(path))
            return std::nullopt;
        return Opener::shared().open(path);
    };
    // Blocks in a modal dialog and returns an empty string when the user cancels, so callers have
    // to take an empty path as "no choice".
    askFolder = [this](const QString &name, const QString &start) {
        QFileDialog dialog(this, tr("Where is “%1” now?").arg(name), start);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        dialog.setLabelText(QFileDialog::Accept, tr("Choose"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    };
    // Makes a question function for a given button text. The inner lambda copies `button` because
    // it is kept in a member long after this call has ended. Only a click on the destructive
    // button gives true: Cancel, which is also the default for Return, and Escape both give false.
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
    // Clearing the kept entries makes rebuild() see a difference and create the rows again, though
    // the model's lines are the same as before.
    connect(&m_model.settings(), &AppSettings::sidebarSizeChanged, this, [this] {
        m_entries.clear();
        rebuild();
    });
    connect(&m_model.saved(), &SavedFolders::favoritesChanged, this, &SidebarView::rebuild);
    connect(&Volumes::shared(), &Volumes::volumeMounted, this, [this] { m_model.saved().refresh(); });
    // Refreshes twice, at once and again after LocationsStore::kSettle. The view can be destroyed
    // during that wait, hence the check of `self`.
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
        // Moving from one row to another leaves the stop alone, since `now` is still inside the
        // list. `now` is null when no widget of the application has the focus any more, and that
        // counts as leaving.
        if (old && m_list->isAncestorOf(old) && !(now && m_list->isAncestorOf(now)))
            placeKeyStop();
    });
    // Comes last because it reaches the header, the list, the glance hover and the computer row
    // through updateHighlight(), so all of them must exist by now.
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
    // A window shown again after it was minimised is no new showing.
    if (!event->spontaneous())
        m_firstCheck->start();
}

void SidebarView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Going away before its first check, the sidebar checks at once.
    if (event->spontaneous() || !m_firstCheck->isActive())
        return;
    // Stopped before the direct call so that the pending timeout doesn't run the same check a
    // second time.
    m_firstCheck->stop();
    firstCheck();
}

void SidebarView::firstCheck()
{
    m_model.saved().refreshIfStale(Clock::shared().now());
}

void SidebarView::paintEvent(QPaintEvent *event)
{
    const auto retroLook = ThemePalette::current().retroLook;
    if (!retroLook)
        return QWidget::paintEvent(event);
    const bool dark = SystemLook::shared().isDark();
    QPainter painter(this);
    // The gradient spans the current height, so both end colours stay at the edges however tall
    // the sidebar is. The constructor turned the palette fill off for this look, which makes this
    // the only background.
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, retroLook->paneTop.color(dark));
    gradient.setColorAt(1, retroLook->paneBottom.color(dark));
    painter.fillRect(rect(), gradient);
}

void SidebarView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeComputerSummary();
}

SidebarComputerSummary *SidebarView::computerSummary()
{
    if (m_computerSummary)
        return m_computerSummary;
    // The member is set before placeComputerSummary() runs, as that returns at once while it is
    // null. The panel starts hidden, and the showsChanged handler decides when it is seen.
    m_computerSummary = new SidebarComputerSummary(*m_computerHover, SidebarComputerFacts::shared(), this);
    m_computerSummary->hide();
    m_computerSummary->setOpenEnabled(m_model.opensPage(SidebarSelection::Kind::aboutComputer));
    connect(m_computerSummary, &SidebarComputerSummary::openClicked, this, [this] {
        m_computerHover->close();
        m_model.pick(SidebarSelection::of(SidebarSelection::Kind::aboutComputer));
    });
    placeComputerSummary();
    return m_computerSummary;
}

void SidebarView::placeComputerSummary()
{
    if (!m_computerSummary)
        return;
    // Floats just above the computer row, as wide as the sidebar less a margin.
    const int width = std::max(0, this->width() - 20);
    // The height depends on the width and the position on the height, so resize comes before move.
    // In a sidebar 240 wide, with the computer row at y 600 and a summary 150 high, the panel is
    // 220 wide at x 10, y 456, and its lower edge reaches 6 into the row.
    m_computerSummary->resize(width, m_computerSummary->heightFor(width));
    m_computerSummary->move(10, m_computerRow->y() + 6 - m_computerSummary->height());
}

// Compares the model's entries and the scale with what the rows were built from. If both match,
// the row widgets are kept with their focus and hover state and only the marks are renewed;
// otherwise every row is replaced.
void SidebarView::rebuild()
{
    const QList<SidebarEntry> entries = m_model.entries();
    if (entries == m_entries && m_builtScale == scale()) {
        updateHighlight();
        return;
    }
    m_entries = entries;
    m_builtScale = scale();
    // Read before the old rows are hidden, because hiding a focused widget moves the focus
    // elsewhere. The entry is copied below, since the row it came from is about to go.
    QWidget *focused = focusWidget();
    const bool hadFocus = focused && m_list->isAncestorOf(focused);
    std::optional<SidebarEntry> focusedLine;
    if (auto *row = qobject_cast<SidebarRow *>(focused); row && hadFocus)
        focusedLine = row->entry();
    // A rebuild can start inside a row's own signal: a click changes the model, which emits
    // changed. deleteLater() keeps the sending row alive until that call has returned, and hide()
    // takes it off the screen meanwhile.
    for (SidebarRow *row : std::as_const(m_rows)) {
        m_rowsLayout->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    for (const SidebarEntry &entry : entries) {
        auto *row = new SidebarRow(entry, m_builtScale, m_list);
        // Inserts just before the closing stretch. With three rows in place the count is 4, so the
        // next row goes in at index 3 and the stretch moves to 4.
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
    // The window now shows another place: a glance opened for the old one would point
    // away from it. The first highlight is not a change.
    if (m_highlightKnown && shown != m_lastShown)
        m_glanceHover->dismiss();
    m_lastShown = shown;
    m_highlightKnown = true;
    for (SidebarRow *row : std::as_const(m_rows)) {
        // A row whose entry has no selection is never marked, and when the model shows nothing
        // every row is cleared.
        row->setSelected(shown && row->entry().selection && *row->entry().selection == *shown);
        // Ejecting is remembered by path in the view and not in the row, so the state carries over
        // to the new row after a rebuild.
        row->setEjecting(m_ejecting.contains(row->entry().path));
    }
    m_header->setHome(shown && shown->kind == SidebarSelection::Kind::home);
    m_computerRow->setOpen(shown && shown->kind == SidebarSelection::Kind::aboutComputer);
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
    // Fallback for when no selected row took the stop: the first enabled row that isn't hidden
    // sets `stop`, which turns the condition false for the rest.
    for (SidebarRow *row : std::as_const(m_rows))
        if (!stop && row->isEnabled() && !row->isHidden())
            stop = row;
    // At most one row accepts Tab, which makes the whole list a single stop instead of one per
    // line.
    for (SidebarRow *row : std::as_const(m_rows))
        row->setFocusPolicy(row == stop ? Qt::TabFocus : Qt::NoFocus);
    // The list comes before the foot below it, as the sidebar reads.
    if (stop)
        QWidget::setTabOrder(stop, m_computerRow);
}

SidebarRow *SidebarView::rowFor(const SidebarSelection &selection) const
{
    for (SidebarRow *row : m_rows)
        if (row->entry().selection && *row->entry().selection == selection)
            return row;
    // Null means that no row leads to this selection; showGlance() then has nothing to stand
    // beside and gives up.
    return nullptr;
}

void SidebarView::wireRow(SidebarRow *row)
{
    QPointer<SidebarRow> guard(row);
    // The handlers keep a copy of the entry as it was when the row was built. That stays right
    // because a changed entry gets a new row in rebuild(). Handlers that need the row itself go
    // through `guard`.
    const SidebarEntry entry = row->entry();
    // A favourite that is there glances into its folder when the pointer rests on it.
    if (entry.selection && entry.selection->kind == SidebarSelection::Kind::favorite && !entry.secondary)
        row->installEventFilter(this);
    connect(row, &SidebarRow::clicked, m_glanceHover, &FavoriteGlanceHover::dismiss);
    connect(row, &SidebarRow::clicked, this, [this, entry] {
        // The first test that applies decides the click, so the order matters: a line with a fold
        // key folds even if it also has a selection, and the selection is picked only when nothing
        // above it matched.
        if (!entry.foldKey.isEmpty()) {
            m_model.setSectionFolded(entry.foldKey, !entry.folded);
            return;
        }
        if (entry.archivedToggle) {
            // Passed without negation, unlike the section call above: this argument says whether
            // the workspaces are shown. With `folded` true the click passes true and they appear.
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
        // The two calls take opposite senses. For a folded line, `folded` is true, so a workspace
        // gets open = true while a section gets folded = false; both unfold.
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
        // The location is looked up at the moment of the click, and if it is gone nothing is
        // marked. The mark is set before the eject starts, so it can't be added after the eject
        // has already reported back.
        if (const auto location = m_model.locations().row(entry.selection->text)) {
            m_ejecting.insert(entry.path);
            updateHighlight();
            m_model.eject(*location, ejectDone(entry.path));
        }
    });
    connect(row, &SidebarRow::menuRequested, this, [this, guard](const QPoint &at) {
        if (!guard)
            return;
        // popup() returns at once, so the menu can't be freed here; it deletes itself on closing.
        // A null menu means this row has none to offer.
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

FolderGlanceView *SidebarView::glancePanel() const
{
    return m_glance;
}

bool SidebarView::eventFilter(QObject *watched, QEvent *event)
{
    // Enter and Leave are only reported to the hover object and then passed on, so the row still
    // receives them. The tooltip event below is the one kept from the row.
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

void SidebarView::openFromGlance(const SidebarSelection &selection, const QString &path)
{
    // `self` travels through the worker but is tested only back on the GUI thread, where the view
    // can't be destroyed between the test and the use. The opener is copied into the task, so the
    // worker never reads a member.
    QPointer<SidebarView> self(this);
    // The check reads the file and the opening starts a process: a drive that doesn't answer
    // holds a worker of its own share, never the window.
    WorkerPools::start(WorkerPools::Pool::FileOpening, path, [self, selection, path, open = openGlanceFile] {
        const std::optional<Opener::Result> result = open(path);
        // Posted to qApp because the view may be gone by now, while the application object can
        // still receive the call.
        QMetaObject::invokeMethod(
            qApp,
            [self, selection, path, result] {
                if (!self)
                    return;
                // Nothing was opened, so the window goes to the favourite's folder instead, where
                // the user can see the file.
                if (!result) {
                    self->m_model.pick(selection);
                    return;
                }
                if (result->ok())
                    return;
                // Shown with open(), which doesn't block this queued call; the box belongs to the
                // window and deletes itself when closed.
                auto *box = new QMessageBox(QMessageBox::Warning,
                                            tr("Couldn't open “%1”").arg(QFileInfo(path).fileName()),
                                            result->message, QMessageBox::Ok, self->window());
                box->setAttribute(Qt::WA_DeleteOnClose);
                box->setWindowModality(Qt::WindowModal);
                PlainLabels::keep(box);
                box->open();
            },
            Qt::QueuedConnection);
    });
}

void SidebarView::showGlance()
{
    // The hover can pass straight from one favourite to another, so the old panel is closed before
    // anything is decided about the new one.
    if (m_glance)
        m_glance->close();
    const std::optional<QUuid> shown = m_glanceHover->shown();
    if (!shown)
        return;
    const std::optional<SavedFolders::Favorite> favourite = m_model.saved().favorite(*shown);
    SidebarRow *row = rowFor(SidebarSelection::favorite(*shown));
    // The favourite may have been removed, lost its folder or have no visible row by the time the
    // hover fires. Dismissing keeps the hover object from believing that a panel is up.
    if (!favourite || favourite->missing() || !row || !row->isVisible()) {
        m_glanceHover->dismiss();
        return;
    }
    const SidebarSelection selection = SidebarSelection::favorite(*shown);
    FolderGlanceView::Hooks hooks;
    hooks.openFolder = [this, selection] { m_model.pick(selection); };
    hooks.openFile = [this, selection](const QString &path) { openFromGlance(selection, path); };
    m_glance = new FolderGlanceView(favourite->resolvedPath(), favourite->name(), *m_glanceHover, hooks, this);
    m_glance->showBeside(row);
    // Removes a path tag that was already showing; eventFilter() holds back new ones for as long
    // as the glance is visible.
    QToolTip::hideText();
}
