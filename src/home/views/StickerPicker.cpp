/*
 * A popup that adds a sticker to the collage or changes one, as its StickerPick says. Typing, tab
 * changes, picks and the arrival of the user's pictures lead to fill(), which makes the grid anew
 * from the search text, the tab and the collage. Picture files are handled on a worker pool, and
 * results return to the main thread as queued calls that test guarded pointers first. Picking a
 * file hides the popup, so makeSticker works on what it is handed and not on the picker.
 */
#include "home/views/StickerPicker.h"

#include "home/views/HomeCardFrame.h"

#include "browser/model/DirectoryModel.h"
#include "browser/views/ViewLook.h"
#include "home/StickerCatalog.h"
#include "home/StickerPictures.h"
#include "home/views/StickerDrawing.h"
#include "platform/Symbols.h"
#include "platform/WorkerPools.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/ClearButton.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {

// Six cells of 48 and five gaps of 4 take 308 points, and the margins of 12 make it 332, just
// within the 336 the constructor sets beside the scroll bar. A change to either number has to be
// matched there.
constexpr int kPickerColumns = 6;
constexpr int kPickerCell = 48;

QThreadPool *pickerPicturePool()
{
    return WorkerPools::pool(WorkerPools::Pool::StickerPicker);
}

QString pickerTabTitle(StickerPicker::Tab tab)
{
    switch (tab) {
    case StickerPicker::Tab::emoji: return QCoreApplication::translate("StickerPicker", "Emoji");
    case StickerPicker::Tab::stamps: return QCoreApplication::translate("StickerPicker", "Stamps");
    case StickerPicker::Tab::flags: return QCoreApplication::translate("StickerPicker", "Flags");
    case StickerPicker::Tab::yours: return QCoreApplication::translate("StickerPicker", "Yours");
    }
    return {};
}

void pickerToast(DirectoryModel *pane, const PaneToast &toast)
{
    // The pane can be gone by the time a worker's result arrives; the message is then dropped.
    if (pane)
        pane->actions().showToast(toast);
}

PaneToast pickerCollageFull()
{
    return PaneToast::failure(QCoreApplication::translate("StickerPicker", "The collage holds %1").arg(HomeStickers::kCapacity),
                              QCoreApplication::translate("StickerPicker", "Take one off to add another."));
}

void pickerSweep(const HomeStickers &stickers)
{
    // The names and the folder are taken here, on the calling thread, so the worker never touches
    // the collage. The set is fixed at this moment, so call this after the collage has been
    // changed.
    const QSet<QString> keep = stickers.namesToKeep();
    const QString folder = StickerPictures::shared().folder();
    (void)QtConcurrent::run(pickerPicturePool(), [keep, folder] { StickerPictures(folder).sweep(keep); });
}

std::optional<QString> pickerRegion()
{
    const QLocale::Territory territory = QLocale().territory();
    // A locale without a territory, such as "C", gives no region, and the emoji packs are then
    // ordered without one.
    if (territory == QLocale::AnyTerritory)
        return std::nullopt;
    return QLocale::territoryToCode(territory);
}

}

// The frame around the grid is built once here, and fill() later remakes only the cells. The popup
// opens without the user's own pictures, which follow once the worker has listed them.
StickerPicker::StickerPicker(const StickerPick &pick, DirectoryModel *pane, HomeStickers &stickers, QWidget *parent)
    : QWidget(parent, Qt::Popup)
    , m_pick(pick)
    , m_pane(pane)
    , m_stickers(stickers)
    , m_title(new QLabel(this))
    , m_search(new QLineEdit(this))
    , m_tabs(new QWidget(this))
    , m_tabGroup(new QButtonGroup(this))
    , m_scroll(new QScrollArea(this))
    , m_grid(new QWidget)
    , m_gridLayout(new QGridLayout(m_grid))
    , m_footer(new QLabel(this))
    , m_takeOff(new QPushButton(tr("Take Off Sticker"), this))
{
    setObjectName(QStringLiteral("stickerPicker"));
    setAccessibleName(tr("Stickers"));
    // Closing the popup only hides it; the object stays alive for its owner.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Six 48-point columns and the scroll bar beside them.
    setFixedWidth(336 + style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    const ViewLook look = ViewLook::current(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);

    auto *header = new QHBoxLayout;
    m_title->setFont(themedFont(13, QFont::DemiBold));
    header->addWidget(m_title);
    header->addStretch(1);
    auto *done = new QPushButton(tr("Done"), this);
    done->setFlat(true);
    done->setStyleSheet(QStringLiteral("color: %1;").arg(look.secondary.name()));
    connect(done, &QPushButton::clicked, this, [this] { hide(); });
    header->addWidget(done);
    column->addLayout(header);

    m_search->setObjectName(QStringLiteral("stickerSearch"));
    m_search->setPlaceholderText(tr("Search: sakura, 红包, baseball…"));
    m_search->setAccessibleName(tr("Search stickers"));
    ClearButton::add(m_search);
    connect(m_search, &QLineEdit::textChanged, this, [this] { fill(); });
    column->addWidget(m_search);

    auto *tabs = new QHBoxLayout(m_tabs);
    tabs->setContentsMargins(0, 0, 0, 0);
    tabs->setSpacing(0);
    m_tabs->setAccessibleName(tr("Kind"));
    for (Tab tab : {Tab::emoji, Tab::stamps, Tab::flags, Tab::yours}) {
        auto *button = new QToolButton(m_tabs);
        button->setText(pickerTabTitle(tab));
        button->setCheckable(true);
        button->setChecked(tab == m_tab);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The tab's number serves as the button's id, so a click can be turned back into a Tab and
        // setTab can find the button for a tab.
        m_tabGroup->addButton(button, int(tab));
        tabs->addWidget(button);
    }
    // idClicked comes from clicks and not from setChecked, so setTab can check a button without
    // calling itself again.
    connect(m_tabGroup, &QButtonGroup::idClicked, this, [this](int id) { setTab(Tab(id)); });
    column->addWidget(m_tabs);

    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFixedHeight(236);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_gridLayout->setContentsMargins(0, 2, 0, 2);
    m_gridLayout->setHorizontalSpacing(4);
    m_gridLayout->setVerticalSpacing(4);
    m_gridLayout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // The scroll area takes ownership of m_grid, which was made without a parent.
    m_scroll->setWidget(m_grid);
    column->addWidget(m_scroll);

    auto *footer = new QHBoxLayout;
    m_footer->setFont(themedFont(11, QFont::Normal));
    m_footer->setStyleSheet(QStringLiteral("color: %1;").arg(look.secondary.name()));
    footer->addWidget(m_footer);
    footer->addStretch(1);
    m_takeOff->setObjectName(QStringLiteral("stickerTakeOff"));
    connect(m_takeOff, &QPushButton::clicked, this, [this] {
        // The sticker is looked up at the moment of the click, so one that has left the collage
        // meanwhile is not reported.
        if (const std::optional<HomeSticker> sticker = changing(); sticker && onTakeOff)
            onTakeOff(sticker->id);
    });
    footer->addWidget(m_takeOff);
    column->addLayout(footer);

    // A picture read on a worker shows in its cell once loaded.
    connect(&StickerPictures::shared(), &StickerPictures::loaded, this, [this](const QString &name) {
        // Only the icon is replaced, which keeps the cells and the scroll position. The size and
        // edge count have to match those in addCell.
        for (qsizetype i = 0; i < m_cells.size() && i < m_kinds.size(); ++i) {
            if (m_kinds[i].type == HomeSticker::Type::picture && m_kinds[i].payload == name)
                m_cells[i]->setIcon(QPixmap::fromImage(StickerDrawing::image(m_kinds[i], 34, 4, devicePixelRatioF(), this)));
        }
    });
    // The newest pictures are read once per showing, off the main thread.
    const QPointer<StickerPicker> self(this);
    // The worker gets the folder as a copy and makes its own StickerPictures, so the shared one
    // stays with the main thread.
    const QString folder = StickerPictures::shared().folder();
    (void)QtConcurrent::run(pickerPicturePool(), [self, folder] {
        const QStringList names = StickerPictures(folder).recentNames();
        // The call goes to the application object because the picker may be deleted while the
        // worker runs. `self` is tested on the main thread, where widgets are deleted, so it can't
        // go away between the test and its use.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, names] {
            if (!self)
                return;
            self->m_yours = names;
            // On another tab the names are only kept, and the grid isn't rebuilt under the user.
            if (self->m_tab == Tab::yours)
                self->fill();
        }, Qt::QueuedConnection);
    });
    fill();
    m_search->setFocus();
}

std::optional<HomeSticker> StickerPicker::changing() const
{
    // Returns nothing when adding, and also when the sticker to change is no longer in the
    // collage, so callers have to test the result.
    if (m_pick.isAdd())
        return std::nullopt;
    for (const HomeSticker &sticker : m_stickers.all()) {
        if (sticker.id == m_pick.change)
            return sticker;
    }
    return std::nullopt;
}

QString StickerPicker::titleText() const
{
    return changing() ? tr("Change This Sticker") : tr("Add to Your Collage");
}

QString StickerPicker::footerText() const
{
    if (m_tab == Tab::yours && m_search->text().isEmpty())
        return tr("Your pictures stay on this computer");
    return tr("%1 of %2 in the collage").arg(m_stickers.all().size()).arg(HomeStickers::kCapacity);
}

void StickerPicker::setTab(Tab tab)
{
    m_tab = tab;
    // This is for calls from code; after a click the button is checked already.
    if (QAbstractButton *button = m_tabGroup->button(int(tab)))
        button->setChecked(true);
    fill();
}

QList<HomeSticker::Kind> StickerPicker::cellKinds() const
{
    return m_kinds;
}

void StickerPicker::refresh()
{
    fill();
}

void StickerPicker::addHeading(const QString &text)
{
    // A heading takes a whole row. After four cells in row 2 it goes to row 3 and the next cells
    // start in row 4; when the last row is full, addCell has moved on already and no row is
    // skipped.
    if (m_gridColumn != 0) {
        ++m_gridRow;
        m_gridColumn = 0;
    }
    auto *heading = new QLabel(text, m_grid);
    heading->setFont(themedFont(11, QFont::DemiBold));
    heading->setStyleSheet(QStringLiteral("color: %1; padding-top: 6px;").arg(ViewLook::current(this).secondary.name()));
    m_gridLayout->addWidget(heading, m_gridRow++, 0, 1, kPickerColumns);
}

void StickerPicker::addCell(const HomeSticker::Kind &kind, const QString &help)
{
    const ViewLook look = ViewLook::current(this);
    const std::optional<HomeSticker> current = changing();
    const bool chosen = current && current->kind == kind;
    // The cell with the kind of the sticker being changed gets an accent at 30%, with a lighter
    // shade for dark looks; the others get the primary colour at 5%.
    QColor fill = chosen ? (look.dark ? QColor(0x8A76EA) : QColor(0x6B56DC)) : look.primary;
    fill.setAlphaF(chosen ? 0.3f : 0.05f);
    auto *cell = new QToolButton(m_grid);
    cell->setObjectName(QStringLiteral("stickerCell"));
    cell->setFixedSize(kPickerCell, kPickerCell);
    cell->setIconSize(QSize(34, 34));
    cell->setIcon(QPixmap::fromImage(StickerDrawing::image(kind, 34, 4, devicePixelRatioF(), this)));
    cell->setToolTip(help);
    cell->setAccessibleName(StickerDrawing::label(kind));
    cell->setCheckable(false);
    cell->setProperty("chosen", chosen);
    cell->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 9px; background: %1; }").arg(fill.name(QColor::HexArgb)));
    // The kind is captured by value because the pick leads to fill(), which clears m_kinds while
    // this handler is still running.
    connect(cell, &QToolButton::clicked, this, [this, kind] { pickKind(kind); });
    m_gridLayout->addWidget(cell, m_gridRow, m_gridColumn);
    // The sixth cell brings the column to 6, which wraps to column 0 of the next row.
    if (++m_gridColumn == kPickerColumns) {
        m_gridColumn = 0;
        ++m_gridRow;
    }
    // Both lists grow together, so the same index gives a cell and its kind; the loaded() handler
    // relies on it.
    m_cells << cell;
    m_kinds << kind;
}

// Everything shown depends on state that can change between calls, so the title, the footer and
// the Take Off button are set again along with the cells.
void StickerPicker::fill()
{
    m_title->setText(titleText());
    m_footer->setText(footerText());
    m_takeOff->setVisible(changing().has_value());
    // Search results don't depend on the tab, so the tabs are hidden while there is text.
    m_tabs->setVisible(m_search->text().isEmpty());
    // Cells are made afresh: at most a few hundred.
    while (QLayoutItem *item = m_gridLayout->takeAt(0)) {
        // The widget must not be deleted at once: fill() can run from the click of one of these
        // very cells. The layout item is ours after takeAt and is deleted here.
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    m_cells.clear();
    m_kinds.clear();
    // The picture cell is among the widgets just given up, and only the Yours tab makes a new one,
    // so the pointer would otherwise dangle on the other tabs.
    m_pictureCell = nullptr;
    m_gridRow = 0;
    m_gridColumn = 0;
    const QString query = m_search->text();
    if (!query.trimmed().isEmpty()) {
        const QList<HomeSticker::Kind> found = StickerPack::search(query);
        if (found.isEmpty())
            addHeading(tr("Nothing matches “%1”").arg(query));
        for (const HomeSticker::Kind &kind : found)
            addCell(kind, StickerDrawing::label(kind));
        // Without this return the cells of the current tab would follow the results.
        return;
    }
    switch (m_tab) {
    case Tab::emoji: {
        const StickerPack::Ordered ordered = StickerPack::ordered(pickerRegion());
        for (qsizetype i = 0; i < ordered.packs.size(); ++i) {
            const StickerPack &pack = ordered.packs.at(i);
            // Only the first pack can carry the "For You" title, and only when the ordering put a
            // regional pack there.
            addHeading(ordered.regionalFirst && i == 0 ? tr("For You · %1").arg(pack.name) : pack.name);
            for (const StickerPack::Item &item : pack.items)
                addCell(HomeSticker::Kind::emoji(item.emoji), item.words);
        }
        break;
    }
    case Tab::stamps:
        for (const StickerStamp &stamp : StickerStamp::all())
            addCell(HomeSticker::Kind::stamp(stamp.id), stamp.words);
        break;
    case Tab::flags: {
        const QStringList codes = StickerPack::flagCodes();
        if (codes.isEmpty())
            addHeading(tr("No emoji font with flags is installed"));
        for (const QString &code : codes)
            addCell(HomeSticker::Kind::flag(code), StickerDrawing::label(HomeSticker::Kind::flag(code)));
        break;
    }
    case Tab::yours: {
        const ViewLook look = ViewLook::current(this);
        m_pictureCell = new QToolButton(m_grid);
        m_pictureCell->setObjectName(QStringLiteral("stickerPictureCell"));
        m_pictureCell->setFixedSize(kPickerCell, kPickerCell);
        m_pictureCell->setText(tr("Picture…"));
        m_pictureCell->setFont(themedFont(10, QFont::Normal));
        m_pictureCell->setIcon(Symbols::icon(QStringLiteral("plus"), look.secondary));
        m_pictureCell->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        m_pictureCell->setToolTip(tr("Pick a picture: Quendo makes it a sticker, on this computer"));
        m_pictureCell->setAccessibleName(tr("Add a Picture"));
        QColor border = look.secondary;
        border.setAlphaF(0.6f);
        m_pictureCell->setStyleSheet(QStringLiteral("QToolButton { border: 1px dashed %1; border-radius: 9px; color: %2; }")
                                         .arg(border.name(QColor::HexArgb), look.secondary.name()));
        connect(m_pictureCell, &QToolButton::clicked, this, &StickerPicker::pickPicture);
        // This cell takes column 0, so the user's pictures begin at column 1 and five fit in the
        // first row. It isn't in m_cells or m_kinds, because it stands for no sticker and
        // cellKinds() should list stickers alone.
        m_gridLayout->addWidget(m_pictureCell, m_gridRow, m_gridColumn++);
        for (const QString &name : std::as_const(m_yours))
            addCell(HomeSticker::Kind::picture(name), tr("Your picture"));
        break;
    }
    }
}

void StickerPicker::pickKind(const HomeSticker::Kind &kind)
{
    if (m_pick.isAdd()) {
        // adding() doesn't touch the collage: it returns a new list, or nothing when there is no
        // room, so a refused pick leaves everything as it was.
        const std::optional<QList<HomeSticker>> added = HomeStickers::adding(kind, m_stickers.all());
        if (!added) {
            pickerToast(m_pane, pickerCollageFull());
            return;
        }
        m_stickers.setAll(*added);
        m_stickers.save();
    } else {
        m_stickers.change(m_pick.change, kind);
        // The replaced sticker may have been the last use of a picture, so the sweep follows the
        // change.
        pickerSweep(m_stickers);
    }
    // Brings the footer's count and the marked cell up to date, as the popup stays open after a
    // pick.
    fill();
}

void StickerPicker::pickPicture()
{
    // The dialog belongs to the window behind the popup, since the popup itself is about to be
    // hidden.
    QWidget *window = parentWidget() ? parentWidget()->window() : nullptr;
    // What is needed later is copied before hide(), because hiding runs onClose and the owner may
    // act on it. No member is read after that point.
    const StickerPick pick = m_pick;
    const QPointer<DirectoryModel> pane = m_pane;
    HomeStickers *stickers = &m_stickers;
    // The popup gives way to the panel; what is picked arrives all the same.
    hide();
    auto *dialog = new QFileDialog(window, tr("Pick a picture. Quendo makes it a sticker, on this computer."));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("stickerPictureDialog"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // One filter of every picture type this program reads.
    QStringList patterns;
    const QMimeDatabase mimeTypes;
    for (const QByteArray &type : QImageReader::supportedMimeTypes()) {
        for (const QString &pattern : mimeTypes.mimeTypeForName(QString::fromLatin1(type)).globPatterns()) {
            // Several picture types can share a pattern, and each should stand once in the filter,
            // which Qt reads as a list parted by spaces, such as "*.png *.jpg".
            if (!patterns.contains(pattern))
                patterns << pattern;
        }
    }
    dialog->setNameFilter(tr("Pictures (%1)").arg(patterns.join(u' ')));
    dialog->setLabelText(QFileDialog::Accept, tr("Make Sticker"));
    dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    // The connection has no picker as its context and captures no `this`, so a choice still
    // arrives when the picker is gone.
    QObject::connect(dialog, &QFileDialog::fileSelected, [pick, pane, stickers](const QString &path) {
        if (!path.isEmpty())
            makeSticker(path, pick, pane, *stickers);
    });
    // open() returns at once, and the choice comes later through fileSelected.
    dialog->open();
}

void StickerPicker::makeSticker(const QString &path, const StickerPick &pick, QPointer<DirectoryModel> pane, HomeStickers &stickers)
{
    // A full collage is refused before any work is done on the picture. Changing a sticker doesn't
    // raise the count, so it is allowed even then.
    if (pick.isAdd() && stickers.all().size() > HomeStickers::kCapacity - 1) {
        pickerToast(pane, pickerCollageFull());
        return;
    }
    const QString name = QFileInfo(path).fileName();
    // The words are adapted, never the user's file name.
    pickerToast(pane, PaneToast::make(
     QCoreApplication::translate("StickerPicker", "Making “%1” into a sticker, on this computer…").arg(name)));
    // The collage may be gone before the worker is done. The guarded pointer is only handed
    // through the worker and is tested back on the main thread.
    const QPointer<HomeStickers> store(&stickers);
    const QString folder = StickerPictures::shared().folder();
    (void)QtConcurrent::run(pickerPicturePool(), [path, name, pick, pane, store, folder] {
        const StickerPictures::Added added = StickerPictures(folder).add(path);
        QMetaObject::invokeMethod(QCoreApplication::instance(), [added, name, pick, pane, store] {
            if (!store)
                return;
            // After a refusal the collage is left alone, and the toast names the file and the
            // reason.
            if (added.refusal) {
                pickerToast(pane, PaneToast::failure(QCoreApplication::translate("StickerPicker", "“%1” can't be a sticker").arg(name),
                                                     StickerPictures::refusalText(*added.refusal, added.reason)));
                return;
            }
            // The sticker refers to the picture by the name add() returned, not by the user's file
            // name, which serves only for the messages.
            const HomeSticker::Kind kind = HomeSticker::Kind::picture(added.name);
            if (pick.isAdd()) {
                // Room is checked again because other stickers may have been added while the
                // worker ran: with one place left at the start, the collage can be full by now.
                const std::optional<QList<HomeSticker>> list = HomeStickers::adding(kind, store->all());
                if (!list) {
                    pickerToast(pane, pickerCollageFull());
                    return;
                }
                store->setAll(*list);
                store->save();
            } else {
                store->change(pick.change, kind);
            }
            // This has to follow the change to the collage, so that the new picture's name is
            // among those to keep.
            pickerSweep(*store);
        }, Qt::QueuedConnection);
    });
}

void StickerPicker::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Hiding leads to hideEvent, so Escape reports the close in the same way as Done.
        hide();
        return;
    }
    // Return in the search field has no action of its own.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QWidget::keyPressEvent(event);
}

void StickerPicker::paintEvent(QPaintEvent *)
{
    // A card of its own over the page, edged, never a cut in it.
    HomeCardFrame::paint(*this);
}

void StickerPicker::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (onClose) {
        // The callback is moved aside and cleared before it is called, so it runs once even if the
        // picker is hidden again meanwhile. Calling the local copy also lets the callback set a
        // new onClose without destroying the function that is running.
        const auto close = onClose;
        onClose = nullptr;
        close();
    }
}
