/*
 * Draws a workspace's pinned files as tiles under a heading, and turns clicks, keys and menu
 * entries into calls to the functions the owner passed in. The row builds its tiles in the
 * constructor and binds the functions to each tile's own pin, so a tile knows one file and none of
 * its neighbours. Whether the pin is found decides if the tile takes focus, asks for a thumbnail
 * or opens. Painting asks the shared loader for the picture, its ready signal repaints, and the
 * destructor gives up the tile's claim. Nothing here changes a row's pins in place, so a changed
 * list needs a new row.
 */
#include "workspaces/views/PinnedFilesRow.h"

#include "browser/preview/ThumbnailLoader.h"
#include "browser/views/WindowShowing.h"
#include "platform/Symbols.h"
#include "settings/SystemFolderIcon.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/ViewColours.h"
#include "workspaces/WorkspaceTexts.h"
#include "workspaces/views/WorkspaceGrid.h"
#include "workspaces/views/WorkspaceLook.h"

#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {

// Depth of the picture band from the card's top. A tile 130 high has a card 127 high; the band's
// 76, then 7 above and 9 below the text, leave 35 for the two text lines.
constexpr double kBand = 76;
constexpr double kPinCorner = 12;
constexpr int kPinThumb = 54;

}

// Relies on Qt's digit keys having consecutive codes: index 0 gives Qt::Key_1 and index 2 gives
// Qt::Key_3. The tiles and the heading's hint both take their text from here, so they can't
// disagree.
QString PinnedFilesRow::keyText(int index)
{
    // The Go menu opens pins with Meta+Alt and the pin's number.
    return QKeySequence(QKeyCombination(Qt::MetaModifier | Qt::AltModifier, Qt::Key(Qt::Key_1 + index)))
        .toString(QKeySequence::NativeText);
}

// An unknown modification time stays empty here and turns into 0 when the thumbnail is asked for.
PinnedTile::PinnedTile(const WorkspaceFile &pin, const QString &key, std::optional<qint64> modifiedSeconds,
                       std::function<void()> open, std::function<void()> showInFolder, std::function<void()> unpin,
                       QWidget *parent)
    : QWidget(parent), m_pin(pin), m_key(key), m_modified(modifiedSeconds), m_open(std::move(open)),
      m_showInFolder(std::move(showInFolder)), m_unpin(std::move(unpin)), m_unpinButton(new QToolButton(this))
{
    // A pin that can't be found stays out of the Tab order. The mouse and key handlers test the
    // state again, because a click needs no focus.
    setFocusPolicy(pin.state.isFound() ? Qt::TabFocus : Qt::NoFocus);
    setCursor(pin.state.isFound() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setToolTip(pin.path());
    const QString name = QFileInfo(pin.path()).fileName();
    setAccessibleName(pin.state.isFound()
                          ? tr("Pinned, %1", "Accessibility: a pinned file of a workspace").arg(name)
                          : tr("Pinned, %1, can’t find it", "Accessibility: a pinned file that can't be reached").arg(name));
    m_unpinButton->setAutoRaise(true);
    m_unpinButton->setFixedSize(20, 20);
    m_unpinButton->setIcon(Symbols::icon(QStringLiteral("xmark"), ViewColours::secondary(this)));
    m_unpinButton->setIconSize(QSize(9, 9));
    m_unpinButton->setToolTip(tr("Unpin", "Help tag of a pinned file's unpin button"));
    m_unpinButton->setAccessibleName(tr("Unpin %1", "Accessibility: a pinned file's unpin button").arg(name));
    // A radius of 10 on a 20 point button makes a full circle. HexArgb is needed to carry the 0.9
    // alpha into the style sheet; the plain colour name would drop it.
    m_unpinButton->setStyleSheet(QStringLiteral("QToolButton { border-radius: 10px; background: %1; }")
                               .arg(ViewColours::withAlpha(WorkspaceLook::cardFill(), 0.9).name(QColor::HexArgb)));
    m_unpinButton->setVisible(false);
    // The button is a child widget and takes its own click, so unpinning doesn't also reach
    // mouseReleaseEvent and open the file.
    connect(m_unpinButton, &QToolButton::clicked, this, [this] {
        if (m_unpin)
            m_unpin();
    });
    // The ready signal comes from one loader shared by the tiles, so paths other than this pin's
    // are ignored. With `this` as the context, Qt drops the connection when the tile is destroyed.
    if (pin.state.isFound()) {
        connect(&ThumbnailLoader::shared(), &ThumbnailLoader::ready, this, [this](const QString &path) {
            if (path == m_pin.path())
                update();
        });
        // A window off screen for a while holds no pictures; shown again, the paint asks.
        WindowShowing::follow(this, [this](bool showing) {
            // An empty set tells the loader that this tile wants no picture for now.
            if (!showing)
                ThumbnailLoader::shared().keepOnly(this, {});
            update();
        });
    }
}

PinnedTile::~PinnedTile()
{
    // The loader was handed this tile's address. Without the release it could be left with the
    // address of a destroyed widget.
    ThumbnailLoader::shared().release(this);
}

void PinnedTile::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // No layout holds the button, so each resize puts it back 6 points from the top and right
    // edges: on a tile 150 wide it starts at x = 150 - 6 - 20 = 124.
    m_unpinButton->move(width() - 6 - m_unpinButton->width(), 6);
}

QStringList PinnedTile::menuTitles() const
{
    // Runs the real filler on a menu that is not shown, so the titles can't drift from what a
    // right-click offers. A separator is listed as "-": a found pin gives five titles, a missing
    // one just Unpin.
    QMenu menu;
    fillMenu(menu);
    QStringList titles;
    for (QAction *action : menu.actions())
        titles << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return titles;
}

void PinnedTile::fillMenu(QMenu &menu) const
{
    // `menu` owns the actions, while the tile is the context of their handlers, so an action does
    // nothing once the tile is gone. A missing pin gets neither the opening entries nor the
    // separator.
    if (m_pin.state.isFound()) {
        menu.addAction(tr("Open", "Menu entry of a pinned file"), this, [this] { m_open(); });
        menu.addAction(tr("Show in Its Folder", "Menu entry of a pinned file"), this, [this] { m_showInFolder(); });
        // This window is the file manager: the file's folder opens here, as above.
        menu.addAction(tr("Open Item Location", "Menu entry of a pinned file"), this, [this] { m_showInFolder(); });
        menu.addSeparator();
    }
    menu.addAction(tr("Unpin", "Menu entry of a pinned file"), this, [this] { m_unpin(); });
}

void PinnedTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool found = m_pin.state.isFound();
    // The half point inset puts the 1 point border on whole pixels. The larger inset at the bottom
    // leaves room for the shadow, which is the card moved down by 2: at height 130 the card ends
    // at 127.5 and its shadow at 129.5.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -2.5);
    QPainterPath shape;
    shape.addRoundedRect(card, kPinCorner, kPinCorner);
    // Set before save(), so the restore() after the band keeps the fade and the text of a missing
    // pin is faded too.
    painter.setOpacity(found ? 1 : 0.6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 13));
    painter.drawRoundedRect(card.translated(0, 2), kPinCorner, kPinCorner);
    painter.fillPath(shape, WorkspaceLook::cardFill());
    // The clip cuts the square band to the card's rounded top corners. It has to be lifted again
    // before the text and the border, which would lose its outer half.
    painter.save();
    painter.setClipPath(shape);
    const QRectF band(card.left(), card.top(), card.width(), kBand);
    painter.fillRect(band, WorkspaceLook::wellFill());
    const QString name = QFileInfo(m_pin.path()).fileName();
    if (found) {
        // The loader is asked for device pixels: 54 points at a scale of 2 are 108 pixels, so the
        // picture stays sharp on a dense screen.
        const int pixels = int(kPinThumb * devicePixelRatioF());
        const bool showing = WindowShowing::of(this);
        // A paint while the window isn't showing passes an empty set and asks for no thumbnail, so
        // it can't bring back the picture that was just let go.
        ThumbnailLoader::shared().keepOnly(this, showing ? QSet<QString>{m_pin.path()} : QSet<QString>());
        const auto thumb = showing
            ? ThumbnailLoader::shared().thumbnail(m_pin.path(), m_modified.value_or(0), QSize(pixels, pixels))
            : std::nullopt;
        // No value and a null image both fall through to the icon chosen by file name. A picture
        // keeps its proportions inside 54 by 54: one of 108 by 54 pixels is drawn 54 by 27,
        // centred in the band.
        if (thumb && !thumb->isNull()) {
            const QSizeF size = QSizeF(thumb->size()).scaled(QSizeF(kPinThumb, kPinThumb), Qt::KeepAspectRatio);
            painter.drawImage(QRectF(band.center().x() - size.width() / 2, band.center().y() - size.height() / 2,
                                     size.width(), size.height()),
                              *thumb);
        } else {
            painter.drawPixmap(QPointF(band.center().x() - 20, band.center().y() - 20),
                               SystemFolderIcon::fileIconForName(name).pixmap(QSize(40, 40), devicePixelRatioF()));
        }
    } else {
        const QColor tertiary = ViewColours::withAlpha(ViewColours::primary(this), 0.3);
        painter.drawPixmap(QPointF(band.center().x() - 12, band.center().y() - 12),
                           Symbols::pixmap(QStringLiteral("questionmark.folder"), 24, tertiary, devicePixelRatioF()));
    }
    painter.restore();
    const QRectF text = card.adjusted(9, kBand + 7, -9, -9);
    const QFont nameFont = WorkspaceLook::font(12.5, QFont::DemiBold);
    const QFontMetricsF nameMetrics(nameFont);
    painter.setFont(nameFont);
    painter.setPen(ViewColours::primary(this));
    painter.drawText(QRectF(text.left(), text.top(), text.width(), nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     nameMetrics.elidedText(name, Qt::ElideMiddle, text.width()));
    const double y = text.top() + nameMetrics.height() + 2;
    // This font and the line font below must match those in lineFor, which measures with its own
    // copies. If they differed, the folder could run into the key.
    QFont keyFont = ThemeFonts::systemFont(10, QFont::Normal, FontDesign::monospaced);
    const QFontMetricsF keyMetrics(keyFont);
    const double keyWidth = keyMetrics.horizontalAdvance(m_key) + 1;
    const QFont lineFont = WorkspaceLook::font(11);
    const QFontMetricsF lineMetrics(lineFont);
    const double lineHeight = lineMetrics.height();
    // A missing pin skips lineFor: its notice takes the folder's place beside the key and is
    // elided to the width that is left.
    const Line line = found ? lineFor(WorkspaceTexts::displayName(QFileInfo(m_pin.path()).path()), m_key, text.width())
                            : Line{QString(), true};
    if (line.showsKey) {
        painter.setFont(keyFont);
        painter.setPen(ViewColours::withAlpha(ViewColours::primary(this), 0.35));
        painter.drawText(QRectF(text.right() - keyWidth, y, keyWidth, lineHeight), Qt::AlignRight | Qt::AlignVCenter, m_key);
    }
    painter.setFont(lineFont);
    const double lineWidth = line.showsKey ? text.width() - keyWidth - 4 : text.width();
    if (found) {
        painter.setPen(ViewColours::secondary(this));
        painter.drawText(QRectF(text.left(), y, lineWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line.folder);
    } else {
        painter.setPen(QColor(255, 149, 0));
        painter.drawText(QRectF(text.left(), y, lineWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         lineMetrics.elidedText(tr("Can’t find it", "A pinned file that can't be reached"), Qt::ElideRight,
                                                lineWidth));
    }
    // Back to full strength, so the border of a missing pin isn't faded along with its content.
    painter.setOpacity(1);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ViewColours::withAlpha(ViewColours::primary(this), m_hovered ? 0.16 : 0.09), 1));
    painter.drawPath(shape);
    if (hasFocus()) {
        painter.setPen(QPen(ViewColours::accent(), 2));
        painter.drawRoundedRect(card.adjusted(1, 1, -1, -1), kPinCorner - 1, kPinCorner - 1);
    }
}

PinnedTile::Line PinnedTile::lineFor(const QString &folder, const QString &key, double width)
{
    // Keeps 4 points between folder and key. With 131 points of text and a key 31 wide, a folder
    // of up to 96 shows beside its key; one of 110 is shown whole without the key; one of 140
    // loses the key and is elided to 131.
    const QFontMetricsF lineMetrics(WorkspaceLook::font(11));
    const QFontMetricsF keyMetrics(ThemeFonts::systemFont(10, QFont::Normal, FontDesign::monospaced));
    const double keyWidth = keyMetrics.horizontalAdvance(key) + 1;
    const double folderWidth = lineMetrics.horizontalAdvance(folder);
    if (folderWidth <= width - keyWidth - 4)
        return {folder, true};
    return {lineMetrics.elidedText(folder, Qt::ElideRight, width), false};
}

void PinnedTile::mouseReleaseEvent(QMouseEvent *event)
{
    // The button must come up inside the tile, so moving off it before letting go opens nothing.
    if (event->button() == Qt::LeftButton && m_pin.state.isFound() && rect().contains(event->position().toPoint()) && m_open)
        m_open();
    QWidget::mouseReleaseEvent(event);
}

void PinnedTile::keyPressEvent(QKeyEvent *event)
{
    // A handled key returns early, because the base class would pass it on to the parent widget.
    // On a missing pin the keys do go on to the parent.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) &&
        m_pin.state.isFound() && m_open) {
        m_open();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PinnedTile::contextMenuEvent(QContextMenuEvent *event)
{
    // exec() returns after the menu has closed, so the menu can live on the stack.
    QMenu menu(this);
    fillMenu(menu);
    menu.exec(event->globalPos());
}

void PinnedTile::enterEvent(QEnterEvent *event)
{
    // Qt sends a widget no leave event when the pointer moves onto its child, so the unpin button
    // stays while the pointer is on it.
    m_hovered = true;
    m_unpinButton->setVisible(true);
    update();
    QWidget::enterEvent(event);
}

void PinnedTile::leaveEvent(QEvent *event)
{
    m_hovered = false;
    m_unpinButton->setVisible(false);
    update();
    QWidget::leaveEvent(event);
}

PinnedFilesRow::PinnedFilesRow(const QList<WorkspaceFile> &pins,
                               std::function<std::optional<qint64>(const WorkspaceFile &)> modified,
                               std::function<void(const WorkspaceFile &)> open, std::function<void(const QUrl &)> showInFolder,
                               std::function<void(const WorkspaceFile &)> unpin, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pinnedFilesRow"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *heading = new QHBoxLayout;
    heading->setSpacing(6);
    auto *symbol = new QLabel(this);
    symbol->setPixmap(Symbols::pixmap(QStringLiteral("pin.fill"), 11,
                                      ViewColours::accent(), devicePixelRatioF()));
    heading->addWidget(symbol);
    auto *title = new QLabel(tr("Pinned", "The heading of a workspace's pinned files"), this);
    title->setFont(WorkspaceLook::font(13, QFont::DemiBold));
    heading->addWidget(title);
    // Built from positions counted from 0: three pins name keyText(0) and keyText(2).
    m_hint = pins.size() == 1
                 ? tr("%1 opens it", "The key hint of one pinned file; the value is its key").arg(keyText(0))
                 : tr("%1 to %2 open them", "The key hint of pinned files; the values are the first and last keys")
                       .arg(keyText(0), keyText(int(pins.size()) - 1));
    auto *hint = new QLabel(m_hint, this);
    hint->setFont(WorkspaceLook::font(11.5));
    QPalette palette = hint->palette();
    palette.setColor(QPalette::WindowText, ViewColours::secondary(this));
    hint->setPalette(palette);
    heading->addWidget(hint);
    heading->addStretch(1);
    column->addLayout(heading);
    auto *grid = new WorkspaceGrid(WorkspaceGrid::Mode::columns, 128, 180, 12, 12, this);
    // A tile's key follows from its place in `pins`, so the list must be in the order the keys
    // count. The lambdas copy the pin and the functions, and so don't depend on `pins` after the
    // constructor returns.
    for (int i = 0; i < pins.size(); ++i) {
        const WorkspaceFile pin = pins.at(i);
        auto *tile = new PinnedTile(
            pin, keyText(i), modified ? modified(pin) : std::nullopt, [open, pin] { open(pin); },
            [showInFolder, pin] { showInFolder(pin.url); }, [unpin, pin] { unpin(pin); });
        grid->addItem(tile);
        m_tiles.append(tile);
    }
    column->addWidget(grid);
}
