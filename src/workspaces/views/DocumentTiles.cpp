/*
 * Builds, lays out and paints the small tile of one workspace document. The constructor decides
 * from the file's state what the second line holds: a painted detail text, or a pill and a Locate…
 * button as child widgets when the file is missing. That choice steers resizeEvent, which places
 * the children, and paintEvent, which then leaves the line to the pill. Construction and hovering
 * both go through updateButtons to show or hide the pin and menu buttons, while setFacts refreshes
 * the text of a found file in place.
 */
#include "workspaces/views/DocumentTiles.h"

#include "platform/Symbols.h"
#include "settings/SystemFolderIcon.h"
#include "settings/views/ViewColours.h"
#include "workspaces/WorkspaceTexts.h"
#include "workspaces/views/WorkspaceLook.h"
#include "workspaces/views/WorkspacePill.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

namespace {

// The text starts at 12 + 32 + 10 = 54 in both resizeEvent and paintEvent. The gap of 10 is
// written out in each, so the two have to change together or the pill no longer lines up with the
// name.
constexpr double kTileLead = 12;
constexpr double kTileTrail = 6;
constexpr int kTileIcon = 32;
constexpr double kTileCornerRadius = 12;

// resizeEvent and paintEvent count 24 pixels per button, so this size and the menu button's must
// stay in step with them.
QToolButton *tileButton(QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setFixedSize(24, 24);
    button->setIconSize(QSize(12, 12));
    return button;
}

}

DocumentTile::DocumentTile(const WorkspacePage::FileEntry &entry, bool selected, bool pinned, const QDateTime &now,
                           DocumentRow::Actions actions, std::function<void()> locate, QWidget *parent)
    : DocumentItem(entry, std::move(actions), parent), m_selected(selected), m_pinned(pinned)
{
    setFixedHeight(kHeight);
    setFocusPolicy(Qt::TabFocus);
    setToolTip(entry.file.path());
    const QString name = QFileInfo(entry.file.path()).fileName();
    using Kind = WorkspaceItemState::Kind;
    switch (entry.file.state.kind) {
    case Kind::found:
        m_detail = entry.place.text;
        if (entry.modified)
            m_detail += QStringLiteral(" · ") + WorkspaceTexts::changedAgo(*entry.modified, now);
        break;
    case Kind::notConnected:
        m_detail = placeCellText(entry.file.state, entry.place);
        break;
    // Here m_detail stays empty: the pill takes the second line, and its text goes into the
    // accessible name instead.
    case Kind::missing:
        m_pill = new WorkspacePill(this);
        m_pill->set(tr("Can’t find it", "Pill on a workspace's folder or file that has gone missing"), std::nullopt,
                    QStringLiteral("exclamationmark.triangle"), WorkspacePill::Style::warning);
        m_locate = new QPushButton(tr("Locate…", "The button of a missing document's tile"), this);
        m_locate->setStyleSheet(QStringLiteral("QPushButton { padding: 0 6px; }"));
        connect(m_locate, &QPushButton::clicked, this, [locate] {
            if (locate)
                locate();
        });
        break;
    }
    setAccessibleName(name + QStringLiteral(", ") + (m_pill ? m_pill->text() : m_detail));
    setAccessibleDescription(selected ? tr("Selected", "Accessibility: the chosen document") : QString());
    // The base constructor was handed `actions` by move, so from here on only m_actions can be
    // relied on.
    if (m_actions.togglePin) {
        m_pin = tileButton(this);
        connect(m_pin, &QToolButton::clicked, this, [this] { m_actions.togglePin(); });
    }
    //: Accessibility: the menu button of a workspace list row; the value is the item's name
    m_more = makeMenuButton(QStringLiteral("ellipsis.circle"), tr("More for %1").arg(WorkspaceTexts::displayName(entry.file.path())));
    m_more->setFixedSize(24, 24);
    m_more->setIconSize(QSize(12, 12));
    // Has to follow the creation of m_more, which updateButtons uses without a null check; only
    // m_pin may be null there.
    updateButtons();
}

// Does nothing unless the file was found before and still is. The pill and the Locate… button are
// made in the constructor alone, so a file that goes missing or turns up again takes a new tile.
void DocumentTile::setFacts(const WorkspacePage::FileEntry &entry, const QDateTime &now)
{
    if (!entry.file.state.isFound() || !m_entry.file.state.isFound())
        return;
    m_entry = entry;
    m_detail = entry.place.text;
    if (entry.modified)
        m_detail += QStringLiteral(" · ") + WorkspaceTexts::changedAgo(*entry.modified, now);
    setAccessibleName(QFileInfo(entry.file.path()).fileName() + QStringLiteral(", ") + m_detail);
    update();
}

void DocumentTile::updateButtons()
{
    const QString name = WorkspaceTexts::displayName(m_entry.file.path());
    if (m_pin) {
        // A pinned file keeps its pin in view without hovering, but a file that can't be reached
        // shows none, even when pinned.
        m_pin->setVisible(m_entry.file.state.isFound() && (m_pinned || m_hovered));
        m_pin->setIcon(Symbols::icon(QStringLiteral("pin.fill"),
                                     m_pinned ? ViewColours::accent() : ViewColours::secondary(this)));
        m_pin->setToolTip(m_pinned ? tr("Unpin", "Help tag of a document's pin button")
                                   : tr("Pin to the top of the page", "Help tag of a document's pin button"));
        m_pin->setAccessibleName(m_pinned ? tr("Unpin %1", "Accessibility: a document's pin button").arg(name)
                                          : tr("Pin %1 to the top", "Accessibility: a document's pin button").arg(name));
    }
    // An open menu keeps its button in view after the pointer has left the tile for the menu.
    m_more->setVisible(m_hovered || (m_more->menu() && m_more->menu()->isVisible()));
}

void DocumentTile::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int y = (kHeight - 24) / 2;
    // At a width of 220 this is 214, which puts the menu button at 190 and the pin button at 166,
    // both 17 from the top.
    const int right = int(width() - kTileTrail);
    m_more->move(right - 24, y);
    if (m_pin)
        m_pin->move(right - 48, y);
    const double textLeft = kTileLead + kTileIcon + 10;
    const double lineY = kHeight / 2.0 + 1;
    if (m_pill) {
        m_pill->setGeometry(int(textLeft), int(lineY), m_pill->sizeHint().width(), WorkspacePill::kHeight);
        if (m_locate) {
            m_locate->adjustSize();
            // QRect::right() is the last pixel inside the pill, so adding 7 leaves a gap of 6.
            m_locate->move(m_pill->geometry().right() + 7, int(lineY + (WorkspacePill::kHeight - m_locate->height()) / 2));
        }
    }
}

void DocumentTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    WorkspaceLook::paintTileCard(painter, this, kTileCornerRadius, m_selected, m_hovered);
    const QColor primary = ViewColours::primary(this);
    const bool found = m_entry.file.state.isFound();
    const QString name = QFileInfo(m_entry.file.path()).fileName();
    painter.save();
    // The save and restore around the icon keep this fading off the name and the detail text.
    painter.setOpacity(found ? 1 : 0.55);
    painter.drawPixmap(QPointF(kTileLead, (kHeight - kTileIcon) / 2.0),
                       SystemFolderIcon::fileIconForName(name).pixmap(QSize(kTileIcon, kTileIcon), devicePixelRatioF()));
    painter.restore();
    const double left = kTileLead + kTileIcon + 10;
    // Room for the buttons is set aside even while they are hidden, so the text isn't cut
    // differently on hover. At a width of 220 the text ends at 162 with a pin button, 108 pixels
    // wide, and at 186 without one.
    const double right = width() - kTileTrail - (m_pin ? 48 : 24) - 4;
    const QFont nameFont = WorkspaceLook::font(12.5, QFont::DemiBold);
    const QFontMetricsF nameMetrics(nameFont);
    painter.setFont(nameFont);
    painter.setPen(primary);
    // The name's box ends at 28 and the second line starts at 30, one pixel either side of the
    // tile's middle at 29.
    painter.drawText(QRectF(left, kHeight / 2.0 - 1 - nameMetrics.height(), right - left, nameMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, nameMetrics.elidedText(name, Qt::ElideMiddle, right - left));
    if (m_pill)
        return;
    const QFont detailFont = WorkspaceLook::font(11);
    const QFontMetricsF detailMetrics(detailFont);
    painter.setFont(detailFont);
    painter.setPen(ViewColours::secondary(this));
    painter.drawText(QRectF(left, kHeight / 2.0 + 1, right - left, detailMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     detailMetrics.elidedText(m_detail, Qt::ElideMiddle, right - left));
}

void DocumentTile::hoverChanged()
{
    updateButtons();
}
