/*
 * Builds the content of the tray panel: one column with the latest downloads, the quick access
 * chips, a strip for held files when there is something to say, and a row of buttons. Signals from
 * the model, the folders, the workspaces and the settings lead through scheduleRebuild() to
 * rebuild(), which discards the sections, makes new ones from the current state and reports the
 * new size. The widgets therefore hold no state of their own, and a click changes the model or
 * calls one of the actions given by the owner. Folder colours are read on a worker thread, kept in
 * a cache shared by the process, and shown by a further rebuild.
 */
#include "shelf/views/TrayView.h"

#include "settings/views/ToolbarFocusRing.h"

#include "settings/ThemeTypeface.h"

#include "browser/sidebar/SavedFolders.h"
#include "platform/FolderAttributes.h"
#include "platform/PathProbe.h"
#include "platform/PathText.h"
#include "platform/QueuedOnce.h"
#include "platform/Symbols.h"
#include "settings/AppSettings.h"
#include "settings/FolderPalette.h"
#include "settings/SettingsNavigation.h"
#include "settings/views/ViewColours.h"
#include "settings/views/WrappingLayout.h"
#include "settings/window/SettingsWindow.h"
#include "shelf/HeldFiles.h"
#include "shelf/TrayModel.h"
#include "shelf/QuickAccessPicker.h"
#include "shelf/QuickAccessWorkspaces.h"
#include "shelf/RecentFolders.h"
#include "shelf/ShelfModel.h"
#include "shelf/ShelfWork.h"
#include "shelf/views/PanelTiles.h"
#include "shelf/views/ShelfLook.h"
#include "workspaces/Workspaces.h"
#include "settings/views/ReaderHidden.h"

#include <QTimer>
#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QThreadPool>
#include <QVBoxLayout>

namespace {

// Names the translation context by hand, as the helpers and the button class below have no tr() of
// TrayView's own.
QString panelTr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("TrayView", text, comment);
}

QLabel *panelHeading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    ThemeFonts::setPoints(font, 13);
    font.setBold(true);
    label->setFont(font);
    return label;
}

// With caption set the text shrinks to 0.85 of the label's own size, so 10 points become 8.5. It
// is relative so that it follows the font in use.
QLabel *panelSecondaryLabel(const QString &text, QWidget *parent, bool caption = false)
{
    auto *label = new QLabel(text, parent);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, ViewColours::secondary(label));
    label->setPalette(colours);
    if (caption) {
        QFont font = label->font();
        font.setPointSizeF(font.pointSizeF() * 0.85);
        label->setFont(font);
    }
    return label;
}

// Picked folder colours, read once per folder off the main thread.
QHash<QString, std::optional<quint32>> &panelColourCache()
{
    // A missing key means the folder has not been read; a key with an empty value means it was
    // read and gave no colour. That difference keeps plain folders from being read at every
    // rebuild. There is no lock, so the cache may be touched on the main thread only: the worker
    // below sends its results there.
    static QHash<QString, std::optional<quint32>> cache;
    return cache;
}

// The dashed "Add Folder…" button.
class PanelAddFolderButton : public QPushButton {
public:
    explicit PanelAddFolderButton(QWidget *parent) : QPushButton(parent)
    {
        setObjectName(QStringLiteral("addFolder"));
        setText(panelTr("Add Folder…"));
        setToolTip(panelTr("Go to a folder in Quendo and add it here"));
        setIcon(Symbols::icon(QStringLiteral("plus"), ViewColours::secondary(this)));
        setCursor(Qt::PointingHandCursor);
        setFlat(true);
        setMinimumHeight(32);
    }
    QSize sizeHint() const override
    {
        // Matches what paintEvent() draws: the text starts at 10 + 14 + 6 = 30 and has 12 free
        // after it, 42 in sum. A text 80 wide gives a button 122 wide. Change the two together.
        return {fontMetrics().horizontalAdvance(text()) + 16 + 6 + 20, 32};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(ViewColours::withAlpha(ViewColours::primary(this), 0.18), 1);
        // Dashes are counted in pen widths, here 3 pixels drawn and 3 left out.
        pen.setDashPattern({3, 3});
        painter.setPen(pen);
        // Moved in by half a pixel so that the line, 1 wide, covers whole pixels and is not cut
        // off at the widget's edge.
        painter.drawPath(ShelfLook::rounded(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9));
        painter.drawPixmap(QPointF(10, (height() - 14) / 2.0),
                           Symbols::pixmap(QStringLiteral("plus"), 14, ViewColours::secondary(this), devicePixelRatioF()));
        painter.setPen(ViewColours::secondary(this));
        painter.drawText(QRect(10 + 14 + 6, 0, width() - 30, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }
};

}

// Connects the sources of change first and then builds once directly, so the view has its content
// and size as soon as it exists. The owner cannot have connected to resized() by then and has to
// ask for the first size itself.
TrayView::TrayView(TrayModel &model, Actions actions, QWidget *parent)
    : QWidget(parent), m_model(model), m_actions(std::move(actions)), m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("trayView"));
    setAccessibleName(panelTr("Quendo in the system tray"));
    setFixedWidth(kWidth);
    // The margins left and right add up to the 28 that the sections subtract from kWidth. Change
    // one and the other has to follow, or the column no longer fits the fixed width.
    m_column->setContentsMargins(14, 14, 14, 14);
    m_column->setSpacing(14);
    // The view is as high as its sections ask for, which lets the panel around it grow and shrink
    // with the content.
    m_column->setSizeConstraint(QLayout::SetFixedSize);
    connect(&model, &TrayModel::foundChanged, this, &TrayView::scheduleRebuild);
    connect(&model, &TrayModel::justHeldChanged, this, &TrayView::scheduleRebuild);
    connect(&model, &TrayModel::noteChanged, this, &TrayView::scheduleRebuild);
    connect(&model.holding(), &HeldFiles::itemsChanged, this, &TrayView::scheduleRebuild);
    connect(&model.quickAccess(), &SavedFolders::favoritesChanged, this, &TrayView::scheduleRebuild);
    connect(&model.recents(), &RecentFolders::pathsChanged, this, &TrayView::scheduleRebuild);
    connect(&model.recents(), &RecentFolders::goneChanged, this, &TrayView::scheduleRebuild);
    connect(&model.hiddenWorkspaces(), &QuickAccessWorkspaces::hiddenChanged, this, &TrayView::scheduleRebuild);
    connect(&Workspaces::shared(), &Workspaces::changed, this, &TrayView::scheduleRebuild);
    connect(&AppSettings::shared(), &AppSettings::shelfEnabledChanged, this, &TrayView::scheduleRebuild);
    rebuild();
    // A ring shows which tile, chip or button has the keyboard: the tiles draw none of their own.
    new ToolbarFocusRing(this);
}

// Signals end here and not in rebuild(), because one action can raise several of them, such as
// held files changing together with the note. The flag m_rebuildQueued lets such a burst share a
// rebuild.
void TrayView::scheduleRebuild()
{
    QueuedOnce::ask(this, m_rebuildQueued, [this] { rebuild(); });
}

// Replaces the whole column. Nothing may keep a pointer to a section or its children across this
// call, which is why the handlers below capture paths, ids and callbacks by value.
void TrayView::rebuild()
{
    while (QLayoutItem *item = m_column->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Deleting a layout item leaves its widget alive as a child of this view. It is hidden
            // at once so the old section does not show beside the new one, and deleted later
            // because one of its own buttons may still be handling a click.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    m_column->addWidget(downloadsSection());
    m_column->addWidget(placesSection());
    if (QWidget *holding = holdingSection())
        m_column->addWidget(holding);
    m_column->addWidget(bottomRow());
    // The size has to be up to date before it is announced: the tray controller places the panel
    // anew on resized().
    adjustSize();
    Q_EMIT resized(size());
    // The background is painted by this widget, so it is drawn again even when the size stayed the
    // same.
    update();
}

QWidget *TrayView::downloadsSection()
{
    auto *section = new QWidget(this);
    section->setObjectName(QStringLiteral("latestDownloads"));
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const LatestDownloads::Found &found = m_model.found();
    auto *header = new QHBoxLayout;
    header->addWidget(panelHeading(panelTr("Latest downloads"), section));
    header->addStretch(1);
    // The hint speaks of tiles, so it appears only when there are some.
    if (!found.noAccess && !found.downloads.isEmpty())
        header->addWidget(panelSecondaryLabel(panelTr("Click to open, or drag out"), section, true));
    column->addLayout(header);
    // Asked before the empty list, since a folder that cannot be read must not be reported as
    // having nothing in it.
    if (found.noAccess) {
        column->addWidget(panelSecondaryLabel(panelTr("Quendo can't see your Downloads yet."), section));
    } else if (found.downloads.isEmpty()) {
        column->addWidget(panelSecondaryLabel(panelTr("Nothing in Downloads yet"), section));
    } else {
        auto *grid = new QGridLayout;
        grid->setHorizontalSpacing(6);
        grid->setVerticalSpacing(6);
        for (int i = 0; i < found.downloads.size(); ++i) {
            const LatestDownloads::Download &download = found.downloads.at(i);
            auto *tile = new DownloadTile(download, section);
            // Copied, because the list behind the reference can be replaced before the tile is
            // clicked.
            const QString path = download.path;
            connect(tile, &DownloadTile::opened, this, [this, path] { openDownload(path); });
            connect(tile, &DownloadTile::draggedOut, this, [this] {
                if (m_actions.close)
                    m_actions.close();
            });
            grid->addWidget(tile, 0, i);
        }
        // Stretches every column a full row would have, also those without a tile. With two
        // downloads the tiles then keep about the width they have in a full row and do not spread
        // over the panel.
        for (int i = 0; i < TrayModel::kDownloads; ++i)
            grid->setColumnStretch(i, 1);
        column->addLayout(grid);
    }
    section->setFixedWidth(kWidth - 28);
    return section;
}

// Opens in up to two steps. The first call says the user has not been asked; if the answer is that
// confirmation is needed, a box asks, and only its Open button leads to a second call that says
// the word was given. Other failures get a box with the message and Cancel alone.
void TrayView::openDownload(const QString &path)
{
    // The result arrives through a callback, by which time the view may be gone. The close action
    // is copied for the same reason, so a successful open can still close the panel.
    QPointer<TrayView> self(this);
    const auto close = m_actions.close;
    m_model.open(path, Opener::Confirmation::NotAsked, [self, path, close](Opener::Result result) {
        if (result.ok()) {
            if (close)
                close();
            return;
        }
        // A file that would run code opens only with the user's word; a failure is shown.
        QMessageBox box(result.status == Opener::Status::NeedsConfirmation ? QMessageBox::Warning
                                                                            : QMessageBox::Critical,
                        QString(), result.message, QMessageBox::Cancel);
        box.setObjectName(QStringLiteral("openDownloadAlert"));
        // Stays null for a plain failure, and the test after the box then rules out a second
        // attempt.
        QPushButton *open = nullptr;
        if (result.status == Opener::Status::NeedsConfirmation)
            open = box.addButton(panelTr("Open", "Confirms running a downloaded program"), QMessageBox::AcceptRole);
        // Runs an event loop of its own, in which the view can be deleted; that is why self is
        // tested after it and not before. The box also becomes the active window, on which the
        // tray controller hides the panel.
        box.exec();
        if (open && box.clickedButton() == open && self)
            self->m_model.open(path, Opener::Confirmation::Given, [](Opener::Result) {});
    });
}

// Lays out chips in a fixed order: saved folders, folders opened lately, workspaces, then the
// button that adds a folder. A folder whose colour is not known yet gets a plain chip now, and its
// path is collected for the read at the end.
QWidget *TrayView::placesSection()
{
    auto *section = new QWidget(this);
    section->setObjectName(QStringLiteral("quickAccess"));
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(panelHeading(panelTr("Quick access"), section));
    auto *chips = new QWidget(section);
    auto *row = new WrappingLayout(6, 6, chips);
    chips->setLayout(row);

    // The picked colour of each folder shown, read off the main thread and kept.
    QStringList unknown;
    // Holds a reference to the local list, so it may be called only within this method. The worker
    // gets its own copy of the list.
    auto paletteFor = [&unknown](const QString &path) -> std::optional<FolderPalette> {
        const auto it = panelColourCache().constFind(path);
        if (it == panelColourCache().cend()) {
            unknown << path;
            return std::nullopt;
        }
        // The entry may itself be empty, for a folder without a colour; such a folder is not
        // collected again.
        return PlaceChip::paletteOf(*it);
    };
    ShelfModel *shelf = &ShelfModel::shared();
    const auto bringForward = m_actions.bringForward;

    SavedFolders *quickAccess = &m_model.quickAccess();
    for (const SavedFolders::Favorite &favorite : quickAccess->favorites()) {
        const QStringList chipsShown = m_model.quickAccessChips();
        // A saved folder is shown only if the model picked its path for the panel and the folder
        // is not marked missing.
        if (!chipsShown.contains(favorite.resolvedPath()) || favorite.missing())
            continue;
        auto *chip = new PlaceChip(favorite.name(), paletteFor(favorite.resolvedPath()),
                                   PathText::shown(favorite.resolvedPath()), chips);
        const QString path = favorite.resolvedPath();
        connect(chip, &QAbstractButton::clicked, this, [shelf, path, bringForward] {
            // Set before the window comes forward, so the request is already waiting when it does.
            // The same order holds for the recent folders and the workspaces below.
            shelf->setPendingOpen(PathText::fileUrl(path));
            if (bringForward)
                bringForward();
        });
        chip->setContextMenuPolicy(Qt::CustomContextMenu);
        // The id is kept and not the favourite, which belongs to a list that can change while the
        // chip is on show.
        const QUuid id = favorite.id;
        connect(chip, &QWidget::customContextMenuRequested, chip, [chip, quickAccess, id](const QPoint &at) {
            auto *menu = new QMenu(chip);
            // Every right click makes a new menu as the chip's child; without this they would pile
            // up until the chip goes.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            QAction *remove = menu->addAction(panelTr("Remove from Quick Access"));
            // The receiver is the list of folders and not the chip, as the removal makes the view
            // rebuild and discard the chip. The zero timer lets the menu finish first.
            connect(remove, &QAction::triggered, quickAccess, [quickAccess, id] {
                QTimer::singleShot(0, quickAccess, [quickAccess, id] { quickAccess->remove(id); });
            });
            menu->popup(chip->mapToGlobal(at));
        });
        row->addWidget(chip);
    }
    for (const QString &path : m_model.recentPlaces()) {
        // The root folder has no file name, so its chip shows the whole path: "/home/docs" becomes
        // "docs", while "/" stays "/".
        const QString name = PathText::shown(QFileInfo(path).fileName().isEmpty() ? path : QFileInfo(path).fileName());
        auto *chip = new PlaceChip(name, paletteFor(path),
                                   panelTr("Opened lately: %1", "Tray panel › Quick access: on hover over a folder "
                                                                "opened lately; the value is its path.")
                                       .arg(PathText::shown(path)),
                                   chips);
        connect(chip, &QAbstractButton::clicked, this, [shelf, path, bringForward] {
            shelf->setPendingOpen(PathText::fileUrl(path));
            if (bringForward)
                bringForward();
        });
        chip->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(chip, &QWidget::customContextMenuRequested, chip, [chip, quickAccess, path](const QPoint &at) {
            auto *menu = new QMenu(chip);
            menu->setAttribute(Qt::WA_DeleteOnClose);
            QAction *add = menu->addAction(panelTr("Add to Quick Access"));
            // Adding the folder changes the saved list, whose signal brings about the rebuild; the
            // chip is not altered here.
            connect(add, &QAction::triggered, quickAccess, [quickAccess, path] { quickAccess->add({path}); });
            menu->popup(chip->mapToGlobal(at));
        });
        row->addWidget(chip);
    }
    QuickAccessWorkspaces *hidden = &m_model.hiddenWorkspaces();
    for (const Workspace &workspace : m_model.workspaceChips()) {
        // The colour comes with the workspace, so nothing has to be read from disk and the cache
        // is not involved.
        auto *chip = new PlaceChip(workspace.name, FolderPalette::fromBase(workspace.colour),
                                   panelTr("Workspace", "Tray panel › Quick access: on hover over a workspace's chip."),
                                   chips);
        const QUuid id = workspace.id;
        connect(chip, &QAbstractButton::clicked, this, [shelf, id, bringForward] {
            shelf->setPendingWorkspace(id);
            if (bringForward)
                bringForward();
        });
        chip->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(chip, &QWidget::customContextMenuRequested, chip, [chip, hidden, id](const QPoint &at) {
            auto *menu = new QMenu(chip);
            menu->setAttribute(Qt::WA_DeleteOnClose);
            QAction *remove = menu->addAction(panelTr("Remove from Quick Access"));
            // Only takes the chip off the panel by marking the id as not shown; the workspace
            // itself is not touched.
            connect(remove, &QAction::triggered, hidden, [hidden, id] { hidden->setShown(id, false); });
            menu->popup(chip->mapToGlobal(at));
        });
        row->addWidget(chip);
    }
    auto *add = new PanelAddFolderButton(chips);
    const auto close = m_actions.close;
    const auto showPanel = m_actions.showPanel;
    // The panel closes before the picker starts and is handed over as the way back: showPanel lets
    // the picker open it again. Both callbacks are copies, since this button may be gone by then.
    connect(add, &QPushButton::clicked, this, [close, showPanel] {
        if (close)
            close();
        QuickAccessPicker::shared().start(showPanel);
    });
    row->addWidget(add);
    chips->setFixedWidth(kWidth - 28);
    // The height of a wrapping row depends on its width. It is worked out here for the exact width
    // and fixed, so that the column around it reserves room for all the lines of chips.
    chips->setFixedHeight(row->heightForWidth(kWidth - 28));
    column->addWidget(chips);

    if (!unknown.isEmpty()) {
        QPointer<TrayView> self(this);
        // Reading a folder's attributes can block, for instance on a network mount, and would
        // freeze the panel on the main thread.
        ShelfWork::pool()->start([self, unknown] {
            QHash<QString, std::optional<quint32>> read;
            for (const QString &path : unknown) {
                // Each folder gets at most 1000 milliseconds. The result has two layers: the outer
                // one is empty when the probe brought nothing back, the inner one when the folder
                // has no colour.
                const auto colour = PathProbe::run<std::optional<quint32>>(
                    path, [path] { return FolderAttributes::readColour(path); }, std::chrono::milliseconds(1000));
                // Both kinds of empty result are stored alike as no colour, so a folder that did
                // not answer is not asked again at the next rebuild.
                read.insert(path, colour ? *colour : std::nullopt);
            }
            // Sent to the application object and not to the view, which may have been deleted
            // during the read. The cache is filled either way, and self is tested on the main
            // thread, where the view is deleted.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, read] {
                    for (auto it = read.cbegin(); it != read.cend(); ++it)
                        panelColourCache().insert(it.key(), it.value());
                    // Without a colour among the results the plain chips are already right and no
                    // rebuild is needed. This also comes to an end by itself: the rebuild finds
                    // these paths in the cache. Of three folders read with one coloured, three
                    // entries are stored and one rebuild follows.
                    if (self && std::any_of(read.cbegin(), read.cend(), [](const auto &c) { return c.has_value(); }))
                        self->scheduleRebuild();
                },
                Qt::QueuedConnection);
        });
    }
    return section;
}

// Returns null when there is neither a line nor a note, and rebuild() then adds no section, so no
// empty gap stays in the column. Either can also appear without the other.
QWidget *TrayView::holdingSection()
{
    const std::optional<QString> line = m_model.holdingLine();
    const std::optional<QString> note = m_model.note();
    if (!line && !note)
        return nullptr;
    auto *section = new QWidget(this);
    section->setObjectName(QStringLiteral("holdingStrip"));
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    if (line) {
        auto *strip = new QWidget(section);
        strip->setObjectName(QStringLiteral("holdingLine"));
        strip->setAutoFillBackground(false);
        // The selector names this one widget, so the background does not pass to the labels and
        // the button inside it. HexArgb keeps the transparency, which the shorter colour name
        // would drop.
        strip->setStyleSheet(QStringLiteral("#holdingLine { background: %1; border-radius: 10px; }")
                                 .arg(ViewColours::withAlpha(ViewColours::accent(), 0.14).name(QColor::HexArgb)));
        auto *row = new QHBoxLayout(strip);
        row->setContentsMargins(10, 8, 10, 8);
        row->setSpacing(9);
        auto *symbol = new QLabel(strip);
        ReaderHidden::mark(symbol);
        // A symbol on the accent's own tint: shaded to stand out from it, in each look.
        ViewColours::followLook(symbol, [symbol] {
            // Contrast can be judged only against the colour that is really seen, so the
            // see-through accent is first laid over the window colour, and the symbol is then
            // shaded against that mix.
            const QColor tint = ViewColours::over(ViewColours::withAlpha(ViewColours::accent(), 0.14),
                                                  symbol->palette().color(QPalette::Window));
            symbol->setPixmap(Symbols::pixmap(QStringLiteral("tray"), 16, ViewColours::readable(ViewColours::accent(), tint, 3.0),
                                              symbol->devicePixelRatioF()));
        });
        row->addWidget(symbol);
        auto *text = new QLabel(strip);
        // Shortened in the middle so that the start and the end stay readable. The 140 leaves room
        // for the margins, the symbol and the button. The full text remains as the accessible
        // name.
        text->setText(text->fontMetrics().elidedText(*line, Qt::ElideMiddle, kWidth - 28 - 140));
        text->setAccessibleName(*line);
        row->addWidget(text);
        row->addStretch(1);
        // Undo comes before Show. Hiding the panel empties the list of files just held, so the
        // next opening offers Show if the shelf is enabled. With the shelf off and nothing to undo
        // there is no button.
        if (!m_model.justHeld().isEmpty()) {
            auto *undo = new QPushButton(panelTr("Undo", "Tray panel: gives back the files just held"), strip);
            undo->setObjectName(QStringLiteral("holdingUndo"));
            TrayModel *model = &m_model;
            // Undoing changes the model, and the rebuild that follows discards this button. The
            // timer lets the click finish first, and the model as receiver keeps the call
            // independent of the button.
            connect(undo, &QPushButton::clicked, model, [model] {
                QTimer::singleShot(0, model, [model] { model->undoHold(); });
            });
            row->addWidget(undo);
        } else if (AppSettings::shared().shelfEnabled()) {
            auto *show = new QPushButton(panelTr("Show", "Tray panel: opens the Drop Shelf on the held files"), strip);
            show->setObjectName(QStringLiteral("holdingShow"));
            const auto close = m_actions.close;
            connect(show, &QPushButton::clicked, this, [close] {
                // The panel makes way before the shelf appears.
                if (close)
                    close();
                ShelfModel::shared().show(ShelfModel::Opening::shortcut);
            });
            row->addWidget(show);
        }
        column->addWidget(strip);
    }
    if (note) {
        auto *noteLabel = panelSecondaryLabel(*note, section, true);
        noteLabel->setObjectName(QStringLiteral("holdingNote"));
        noteLabel->setWordWrap(true);
        // Room for two lines at most: with a line spacing of 15 the label ends at 32 pixels.
        noteLabel->setMaximumHeight(noteLabel->fontMetrics().lineSpacing() * 2 + 2);
        column->addWidget(noteLabel);
    }
    section->setFixedWidth(kWidth - 28);
    return section;
}

QWidget *TrayView::bottomRow()
{
    auto *row = new QWidget(this);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(2, 0, 2, 0);
    auto *open = new QPushButton(panelTr("Open Quendo"), row);
    open->setObjectName(QStringLiteral("openQuendo"));
    open->setFlat(true);
    open->setCursor(Qt::PointingHandCursor);
    QFont bold = open->font();
    ThemeFonts::setPoints(bold, 13);
    bold.setWeight(QFont::DemiBold);
    open->setFont(bold);
    // The accent as text, shaded where it would not read on the panel, in each look.
    ViewColours::followLook(open, [open] {
        // Runs again when the look changes, since a style sheet holds a fixed colour and would
        // keep the one from the earlier look.
        open->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; text-align: left; }")
                                .arg(ViewColours::readable(ViewColours::accent(), open->palette().color(QPalette::Window)).name()));
    });
    const auto bringForward = m_actions.bringForward;
    connect(open, &QPushButton::clicked, this, [bringForward] {
        if (bringForward)
            bringForward();
    });
    line->addWidget(open);
    line->addStretch(1);
    auto *settings = new QPushButton(panelTr("Settings…"), row);
    settings->setObjectName(QStringLiteral("openSettings"));
    settings->setFlat(true);
    settings->setCursor(Qt::PointingHandCursor);
    settings->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; }")
                                .arg(ViewColours::secondary(settings).name()));
    const auto close = m_actions.close;
    connect(settings, &QPushButton::clicked, this, [close] {
        // The page is chosen before the window opens, so that it comes up on the tray's settings
        // and not on another page.
        SettingsNavigation::shared().setPage(SettingsPage::tray);
        if (close)
            close();
        SettingsWindow::open();
    });
    line->addWidget(settings);
    row->setFixedWidth(kWidth - 28);
    return row;
}

// Draws the rounded background the sections lie on. What is outside the curve stays unpainted,
// which shows as clear only because the panel window is translucent, or is cut away by its mask
// where no compositor runs.
void TrayView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards keeps the border, 1 wide, sharp and inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = palette().color(QPalette::Window);
    fill.setAlphaF(0.97f);
    // The fill and the border use the same box and radius, so no fill sticks out at the corners.
    painter.fillPath(ShelfLook::rounded(box, 16), fill);
    painter.setPen(QPen(ViewColours::withAlpha(ViewColours::primary(this), 0.12), 1));
    painter.drawPath(ShelfLook::rounded(box, 16));
}
