/*
 * Keeps the pane in step with the model: changes of the selection, the items or the rename state
 * run refresh(), which takes a new PreviewPaneContent and picks a page. The stack holds the empty
 * state at index 0, the file page at 1 and the folder page at 2, with the retro boxes behind them.
 * The file page's widgets are reused from item to item, so showFile() writes both outcomes of its
 * choices. Playback runs alongside: refresh() records the playable path, the player loads it while
 * the pane is visible, and updateMedia() matches the bar and the video to what the player holds.
 */
#include "browser/preview/views/PreviewPane.h"

#include "browser/menus/FileContextMenu.h"
#include "browser/model/DirectoryModel.h"
#include "browser/preview/PreviewPlayer.h"
#include "browser/preview/views/ArchiveViewMakers.h"
#include "platform/Archive.h"
#include "browser/preview/views/FolderPreview.h"
#include "browser/preview/views/PreviewMediaBar.h"
#include "browser/preview/views/PreviewPicture.h"
#include "browser/views/ListRows.h"
#include "browser/views/RenameField.h"
#include "browser/views/SizeText.h"
#include "browser/preview/ThumbnailLoader.h"
#include "browser/views/TilePainter.h"
#include "browser/views/ViewLook.h"
#include "platform/PathText.h"
#include "platform/Symbols.h"
#include "settings/FolderIcon.h"
#include "settings/SystemFolderIcon.h"
#include "settings/views/PlainLabels.h"

#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QHideEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// `comment` is the disambiguation that tells apart equal source texts needing different
// translations. PreviewPaneContent looks up its texts in this same context, so the two share one
// set of strings.
QString paneText(const char *text, const char *comment = nullptr)
{
    // The other desktop's words ("Quick Look", "Finder") become this one's.
    return QCoreApplication::translate("PreviewPane", text, comment);
}

// The four rows under the name, in order.
const char *const kPaneRowLabels[] = {
    QT_TRANSLATE_NOOP("PreviewPane", "Created"),
    QT_TRANSLATE_NOOP("PreviewPane", "Modified"),
    QT_TRANSLATE_NOOP("PreviewPane", "Added"),
    QT_TRANSLATE_NOOP("PreviewPane", "Where"),
};

// Used for the name and the row values; their captions are plain labels that cannot be selected.
// Wrapping lets a long text grow downwards, as the page does not scroll sideways.
QLabel *paneSelectable(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setWordWrap(true);
    return label;
}

// The buttons take the pane's width up to this many points, centred.
constexpr int kPaneButtonsWidth = 360;

// Asks for the whole width of the buttons, so a centred box still spans a narrower pane.
class PaneButtonBox : public QWidget {
public:
    using QWidget::QWidget;
    // A layout item with an alignment gets no more than its size hint, so the hint carries the
    // full width. In a page 500 wide the margins leave 468 and the box is 360, centred; in one 300
    // wide it gets 268.
    QSize sizeHint() const override { return {kPaneButtonsWidth, QWidget::sizeHint().height()}; }
};

QPushButton *paneButton(const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setAccessibleName(text);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}

}

// Pages are added in the order in which refresh() and showFolder() address them by index, so a new
// page has to go after the folder page or those numbers must change too. The player is made before
// the media bar that takes it, and the model's signals are connected once all widgets exist, just
// ahead of the first refresh().
PreviewPane::PreviewPane(DirectoryModel *model, Hooks hooks, QWidget *parent)
    : QWidget(parent), m_model(model), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("previewPane"));
    setAccessibleName(paneText("Preview"));
    setAutoFillBackground(true);
    const ThemePalette palette = ThemePalette::current();
    QPalette colours = this->palette();
    // The theme may have no panel colour; the widget palette's alternate base then stands in.
    colours.setColor(QPalette::Window, palette.panel ? palette.panel->color() : colours.color(QPalette::AlternateBase));
    setPalette(colours);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    outer->addWidget(m_stack);

    // The empty states: nothing picked, or several items.
    auto *empty = new QWidget(m_stack);
    auto *emptyColumn = new QVBoxLayout(empty);
    emptyColumn->setContentsMargins(24, 24, 24, 24);
    emptyColumn->setSpacing(8);
    emptyColumn->addStretch();
    m_emptySymbol = new QLabel(empty);
    m_emptySymbol->setAlignment(Qt::AlignCenter);
    m_emptyTitle = new QLabel(empty);
    m_emptyTitle->setAlignment(Qt::AlignCenter);
    m_emptyTitle->setFont(ViewLook::font(15, QFont::DemiBold));
    m_emptyTitle->setWordWrap(true);
    m_emptyDescription = new QLabel(empty);
    m_emptyDescription->setAlignment(Qt::AlignCenter);
    m_emptyDescription->setWordWrap(true);
    m_emptyDescription->setForegroundRole(QPalette::PlaceholderText);
    emptyColumn->addWidget(m_emptySymbol);
    emptyColumn->addWidget(m_emptyTitle);
    emptyColumn->addWidget(m_emptyDescription);
    emptyColumn->addStretch();
    m_stack->addWidget(empty);

    // One item: picture, name block, dates, buttons and the hint.
    m_scroll = new QScrollArea(m_stack);
    // The page follows the viewport's width, which makes its labels wrap. With the sideways bar
    // off, a widget that insisted on more width would be cut off.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->verticalScrollBar()->setAccessibleName(paneText("Scroll the preview"));
    auto *page = new QWidget(m_scroll);
    page->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    // As a child of the pane, the player stays the same one through changes of item, page and
    // look.
    m_player = new PreviewPlayer(m_hooks.makeEngine ? m_hooks.makeEngine : PlayerEngine::Maker(&PlayerEngine::makeMedia),
                                 PlayerCloud::local(), this);
    m_picture = new PreviewPicture(page);
    m_mediaBar = new PreviewMediaBar(m_player, page);
    // Hidden until updateMedia() finds that the player holds the picked item.
    m_mediaBar->hide();
    auto *pictureBlock = new QVBoxLayout;
    m_pictureBlock = pictureBlock;
    pictureBlock->setSpacing(8);
    pictureBlock->addWidget(m_picture);
    pictureBlock->addWidget(m_mediaBar);
    column->addLayout(pictureBlock);
    // A change in the player reaches the bar and the video this way without a refresh() of the
    // whole pane.
    connect(m_player, &PreviewPlayer::changed, this, &PreviewPane::updateMedia);

    m_nameBlock = new QVBoxLayout;
    m_nameBlock->setSpacing(3);
    m_name = paneSelectable(page);
    m_name->setFont(ViewLook::headlineFont());
    m_kind = new QLabel(page);
    m_kind->setForegroundRole(QPalette::PlaceholderText);
    m_kind->setWordWrap(true);
    m_nameBlock->addWidget(m_name);
    m_nameBlock->addWidget(m_kind);
    column->addLayout(m_nameBlock);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(7);
    const QFont callout = ViewLook::font(12);
    // The index in m_rows is also the index in kPaneRowLabels and in the values showFile() writes,
    // from 0 for Created to 3 for Where. A row added or moved has to change in all three, and so
    // do the captions that showFile() swaps at 2 and 3.
    for (const char *text : kPaneRowLabels) {
        auto *label = new QLabel(paneText(text), page);
        label->setFont(callout);
        label->setForegroundRole(QPalette::PlaceholderText);
        label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
        auto *value = paneSelectable(page);
        value->setFont(callout);
        // Read before the append, the size is the number of the row being made: 0 for the first.
        const int row = int(m_rows.size());
        grid->addWidget(label, row, 0);
        grid->addWidget(value, row, 1);
        m_rows.append(qMakePair(label, value));
    }
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);

    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(8);
    auto *rowOne = new QHBoxLayout;
    auto *rowTwo = new QHBoxLayout;
    rowOne->setSpacing(8);
    rowTwo->setSpacing(8);
    m_open = paneButton(paneText("Open"), page);
    m_open->setDefault(true);
    m_reveal = paneButton(paneText("Open Item Location"), page);
    m_rename = paneButton(paneText("Rename", "the button that starts renaming the item"), page);
    m_copyName = paneButton(paneText("Copy Name", "the button that copies the item's name"), page);
    // The two buttons of a row share its width equally.
    rowOne->addWidget(m_open, 1);
    rowOne->addWidget(m_reveal, 1);
    rowTwo->addWidget(m_rename, 1);
    rowTwo->addWidget(m_copyName, 1);
    buttons->addLayout(rowOne);
    buttons->addLayout(rowTwo);
    auto *buttonBox = new PaneButtonBox(page);
    buttonBox->setLayout(buttons);
    buttonBox->setMaximumWidth(kPaneButtonsWidth);
    buttons->setContentsMargins(0, 0, 0, 0);
    column->addWidget(buttonBox, 0, Qt::AlignHCenter);

    auto *hint = new QLabel(paneText("Space for Peek · right-click for more"), page);
    hint->setFont(ViewLook::captionFont());
    hint->setForegroundRole(QPalette::PlaceholderText);
    hint->setWordWrap(true);
    column->addWidget(hint);
    column->addStretch();
    m_scroll->setWidget(page);
    m_stack->addWidget(m_scroll);

    // One folder: its own page, made anew for each folder.
    m_folderScroll = new QScrollArea(m_stack);
    m_folderScroll->setWidgetResizable(true);
    m_folderScroll->setFrameShape(QFrame::NoFrame);
    m_folderScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_folderScroll->verticalScrollBar()->setAccessibleName(paneText("Scroll the preview"));
    m_stack->addWidget(m_folderScroll);

    // The handlers act on the item of the last refresh(), not on a new read of the selection, so
    // they work on what the pane shows. m_model is a QPointer and turns null if the model goes
    // first.
    connect(m_open, &QPushButton::clicked, this, [this] {
        if (m_model && m_content.item)
            m_model->opening().open(*m_content.item);
    });
    connect(m_reveal, &QPushButton::clicked, this, [this] {
        if (m_hooks.reveal && m_content.item)
            m_hooks.reveal({m_content.item->path()});
    });
    connect(m_rename, &QPushButton::clicked, this, [this] {
        if (m_model && m_content.item)
            m_model->actions().startRename(m_content.item->path(), true);
    });
    connect(m_copyName, &QPushButton::clicked, this, [this] {
        if (m_model && m_content.item)
            m_model->actions().copyName(m_content.item->path());
    });

    // Selection and item changes call refresh() directly, inside the sender's own call. That is
    // why the archive view and the retro boxes, which may have started the change, are removed
    // with deleteLater().
    if (m_model) {
        connect(&m_model->selection(), &PaneSelection::changed, this, &PreviewPane::refresh);
        connect(m_model, &DirectoryModel::itemsChanged, this, &PreviewPane::refresh);
        // Peek opening over the window pauses the pane's playback; its closing resumes nothing.
        connect(&m_model->opening(), &PaneOpening::peekChanged, this, [this] {
            if (m_model && m_model->opening().peek())
                m_player->pause();
        });
        // Queued: the rename field reporting the end of a rename must outlive its report.
        connect(&m_model->actions(), &PaneFileActions::renamingChanged, this, &PreviewPane::refresh, Qt::QueuedConnection);
    }
    // Fills the pane at once. It is not visible yet, so the media path is only recorded here and
    // the player gets it in showEvent().
    refresh();
    PlainLabels::keep(this); // names are shown as typed
}

// Looks up by the caption as it reads now, in the user's language. For a trashed item the last two
// rows read "Trashed" and "Original Location", so "Added" and "Where" find nothing and give an
// empty string.
QString PreviewPane::rowValue(const QString &label) const
{
    for (const auto &[name, value] : m_rows) {
        if (name->text() == label)
            return value->text();
    }
    return {};
}

// The order matters: the content is read first, then a visible pane's player gets its path, then
// m_showsRetro is set, and only then is updateMedia() called, since it reads all three. Without a
// model the pane keeps what it last showed.
void PreviewPane::refresh()
{
    if (!m_model)
        return;
    m_content = PreviewPaneContent::of(*m_model);
    const std::optional<FileItem> &picked = m_content.item;
    // The category alone is not enough: the player must also accept the file. A video it cannot
    // play is shown as a thumbnail, like any other file.
    const bool media = picked && !picked->isFolder
        && (picked->category == FileCategory::videos || picked->category == FileCategory::audio)
        && PreviewPlayer::canPlay(picked->path());
    // Recorded even while the pane is hidden, for showEvent() to load. Anything not playable
    // leaves it empty, and loading an empty path is how the pane lets go of the item before.
    m_mediaPath = media ? picked->path() : QString();
    // Handed over in the same update as the selection, while the pane is on screen.
    if (isVisible())
        m_player->load(m_mediaPath);
    const ThemePalette inForce = m_hooks.palette ? m_hooks.palette() : ThemePalette::current();
    // Kept in a member because updateMedia() also runs from the player's signal, outside this
    // function, and has to know that the bar and the video stay off under the retro look.
    m_showsRetro = inForce.retroLook && m_hooks.chrome;
    if (m_showsRetro) {
        showRetro(inForce);
        updateMedia();
        return;
    }
    updateMedia();
    if (!m_content.item) {
        // The file page goes out of sight here, so the archive view and the picture of the last
        // file are given up with it.
        dropArchive();
        m_picture->setItem(std::nullopt);
        const QColor secondary = palette().color(QPalette::PlaceholderText);
        m_emptySymbol->setPixmap(Symbols::pixmap(m_content.symbol, 40, secondary, devicePixelRatioF()));
        // The symbol is a pixmap without text, so a screen reader is given the title for it.
        m_emptySymbol->setAccessibleName(m_content.title);
        m_emptyTitle->setText(m_content.title);
        m_emptyDescription->setText(m_content.description);
        m_emptyDescription->setVisible(!m_content.description.isEmpty());
        m_stack->setCurrentIndex(0);
        // No item means no rename to show, so this takes down a field left from the item before.
        updateRenaming();
        return;
    }
    // The rename field lives on the file page, so a folder being renamed in the pane is shown
    // there. A field that still exists leads there as well, because showFile() ends in
    // updateRenaming(), which can remove it, while showFolder() does not call it.
    if (m_content.item->isFolder && !m_renameField && !(m_model->actions().renamesInPane() && m_model->actions().renaming() == m_content.item->path())) {
        showFolder(*m_content.item);
        return;
    }
    showFile(*m_content.item);
    m_stack->setCurrentIndex(1);
}

FolderPreview *PreviewPane::folderPreview() const
{
    // m_folder stays alive while another page is in front, so its existence alone does not mean
    // that it shows.
    return m_stack->currentWidget() == m_folderScroll ? m_folder.data() : nullptr;
}

// The archive's view may be the one asking (its Unpack reloads the folder): it goes once
// that is over.
void PreviewPane::dropArchive()
{
    if (!m_archive)
        return;
    // Taken out of the layout and hidden at once, while the object lives until control is back in
    // the event loop. Clearing the pointer now lets showFile() make the next view within the same
    // call.
    m_pictureBlock->removeWidget(m_archive);
    m_archive->hide();
    m_archive->deleteLater();
    m_archive = nullptr;
}

void PreviewPane::showFolder(const FileItem &item)
{
    dropArchive();
    m_picture->setItem(std::nullopt);
    // The same folder keeps its page and only takes the new item data; another path gets a new
    // page. Since the page is kept while files are looked at, going back to the folder reuses it.
    if (m_folder && m_folder->item().path() == item.path()) {
        m_folder->update(item);
    } else {
        FolderPreview::Hooks hooks{m_hooks.reveal, m_hooks.canReveal};
        m_folder = new FolderPreview(m_model, item, hooks);
        m_folderScroll->setWidget(m_folder); // deletes the previous folder's page
    }
    m_stack->setCurrentIndex(2);
}

void PreviewPane::showFile(const FileItem &item)
{
    // An archive shows what it holds instead of a picture.
    const bool archive = !item.isFolder && Archive::hasArchiveExtension(item.name);
    // The path stored on the view tells whether it belongs to this archive. If so, the view stays
    // and takes the new item, so a refresh of the same file does not rebuild it.
    if (archive && m_archive && m_archive->property("archivePath").toString() == item.path()) {
        m_archive->setItem(item);
    } else {
        // Moving from an archive to a plain file also comes through here: the old view goes and
        // nothing replaces it. If the maker gives null, m_archive is null and the picture shows as
        // for any other file.
        dropArchive();
        if (archive)
            if ((m_archive = ArchiveViewMakers::makePaneView(m_model, item, m_picture->parentWidget()))) {
                m_archive->setProperty("archivePath", item.path());
                m_pictureBlock->insertWidget(0, m_archive);
            }
    }
    m_picture->setVisible(!m_archive);
    // Behind an archive view the picture is emptied as well as hidden, so it does not hold on to
    // the item before.
    m_picture->setItem(m_archive ? std::nullopt : std::optional<FileItem>(item));
    m_name->setText(PathText::shown(item.name));
    m_kind->setText(item.kind + QStringLiteral(" · ") + SizeText::itemSize(item.size, item.isDirectoryOnDisk));
    // An item of the Trash tells where it was and when it was trashed, not the Trash's own folder.
    const bool trashed = !item.trashOrigin().isEmpty();
    // In the order of kPaneRowLabels. The loop below reads one value for each entry of m_rows, so
    // the array needs at least as many.
    const QString values[] = {
        ListRows::listDateText(item.created()),
        ListRows::listDateText(item.modified),
        ListRows::listDateText(item.added()),
        trashed ? ListRows::trashedFromText(item) : PreviewPaneContent::placeText(item.path(), QDir::homePath()),
    };
    for (int i = 0; i < int(m_rows.size()); ++i)
        m_rows.at(i).second->setText(values[i]);
    // The labels are reused, so both captions are set on each call; otherwise "Trashed" would stay
    // on for the next ordinary file.
    m_rows.at(2).first->setText(trashed ? paneText("Trashed") : paneText(kPaneRowLabels[2]));
    m_rows.at(3).first->setText(trashed ? paneText("Original Location") : paneText(kPaneRowLabels[3]));
    // Without canReveal the hook counts as usable; without reveal the button is off whatever
    // canReveal says.
    const bool revealable = m_hooks.reveal && (!m_hooks.canReveal || m_hooks.canReveal());
    m_reveal->setEnabled(revealable);
    // Greyed because the pane shows the item in its folder already, it says so.
    const QString shownHere = m_hooks.reveal && !revealable ? FileContextMenu::shownInOwnFolderReason() : QString();
    // Set even when empty, which clears the reason left by the item before. With no reveal hook
    // the button is off and the text stays empty, as the reason speaks only of an item already
    // shown in its folder.
    m_reveal->setToolTip(shownHere);
    m_reveal->setAccessibleDescription(shownHere);
    // canRename() also says no while a rename is running. The tooltip below covers only a refusal
    // by the item itself, so during the rename of a renamable item the button is grey with no
    // reason given.
    m_rename->setEnabled(PreviewPaneContent::canRename(*m_model, item));
    // Greyed for a reason of the item's, it says which.
    const QString refusal = PaneFileActions::renameRefusal(item).value_or(QString());
    m_rename->setToolTip(refusal);
    m_rename->setAccessibleDescription(refusal);
    updateRenaming();
}

void PreviewPane::updateRenaming()
{
    // Only a rename that belongs in the pane and is for the very item shown counts; one taking
    // place elsewhere leaves the name label as it is.
    const bool editing = m_model && m_content.item && m_model->actions().renamesInPane()
        && m_model->actions().renaming() == m_content.item->path();
    // Acts only when the wanted state and the field disagree. Further refreshes during a rename
    // therefore leave the open field, and what has been typed in it, untouched.
    if (editing && !m_renameField) {
        m_renameField = new RenameField(m_model, *m_content.item, 14, false, m_name->parentWidget());
        m_renameField->setAccessibleName(paneText("Name"));
        m_nameBlock->insertWidget(0, m_renameField);
        m_name->hide();
        m_renameField->setFocus();
    } else if (!editing && m_renameField) {
        // The field may be the one reporting the end of the rename: it goes once that is over.
        m_renameField->hide();
        m_renameField->deleteLater();
        // Cleared at once, so a rename that starts before the deletion gets a field of its own.
        m_renameField = nullptr;
        m_name->show();
    }
}

void PreviewPane::showRetro(const ThemePalette &palette)
{
    m_picture->setItem(std::nullopt);
    // The retro path does not go through updateRenaming(), so a field open when the look changes
    // is taken down here, and the name label is back for the next modern page.
    if (m_renameField) {
        m_renameField->hide();
        m_renameField->deleteLater();
        m_renameField = nullptr;
        m_name->show();
    }
    // The boxes hold no state: they are made again only when what they show changes.
    if (m_retro && m_retro->content() == m_content && m_retroLook == palette.retroLook) {
        // Still brought to the front, because a modern page may have been current since the boxes
        // were made.
        m_stack->setCurrentWidget(m_retro);
        return;
    }
    if (m_retro) {
        // A task of the old boxes may be the one reporting this change: it goes once that is over.
        m_stack->removeWidget(m_retro);
        m_retro->hide();
        m_retro->deleteLater();
    }
    FolderPreview::Hooks reveal{m_hooks.reveal, m_hooks.canReveal};
    // The boxes get the pane's own player, so making them again does not start a second one.
    m_retro = new RetroPreviewBoxes(m_model, m_content, m_player, palette, m_hooks.chrome, reveal, m_stack);
    m_retroLook = palette.retroLook;
    // Added behind the three fixed pages, whose indexes 0 to 2 stay valid.
    m_stack->addWidget(m_retro);
    m_stack->setCurrentWidget(m_retro);
}

RetroPreviewBoxes *PreviewPane::retroBoxes() const
{
    // The boxes stay in the stack after a return to the modern look, so being the current page is
    // what counts.
    return m_retro && m_stack->currentWidget() == m_retro ? m_retro.data() : nullptr;
}

void PreviewPane::updateMedia()
{
    const std::optional<FileItem> &picked = m_content.item;
    // The player's path is compared with the picked one because they can differ: m_content changes
    // before load() runs, and a selection made while the pane is hidden is not loaded at all.
    const bool held = picked && !picked->isFolder && !m_player->url().isEmpty() && m_player->url() == picked->path()
        && !m_showsRetro;
    m_mediaBar->setVisible(held);
    // A sound gets the bar but keeps its thumbnail. A video also needs an engine, so until there
    // is one its thumbnail stays.
    m_picture->showVideo(m_player, held && picked->category == FileCategory::videos && m_player->engine());
}

PreviewVideoSurface *PreviewPane::videoSurface() const { return m_picture->surface(); }

void PreviewPane::letGo(const QString &target) { m_player->letGo(target); }

void PreviewPane::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Selections made while hidden only recorded their path; here the player catches up.
    // updateMedia() follows directly, so the bar is right whether or not the load reported a
    // change.
    m_player->load(m_mediaPath);
    updateMedia();
}

void PreviewPane::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The window going out of sight pauses; the pane itself going also lets go of the item.
    m_player->pause();
    // A spontaneous hide comes from the window system, as when the window is minimised, and leaves
    // the paused item loaded. Otherwise the player is emptied, while m_mediaPath stays for the
    // next showEvent().
    if (!event->spontaneous())
        m_player->load(QString());
}
