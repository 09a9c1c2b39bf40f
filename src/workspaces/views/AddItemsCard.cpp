/*
 * Builds and paints a dashed button in two looks, a wide card with a hint and a small tile without
 * one. The two factories fill in a Look and set the size limits; from then on painting depends on
 * that Look, the theme and the button's live state (hovered, pressed, focused, enabled). Whether
 * the hint is empty also decides the spacing and how strong the title and plus appear. Neither
 * factory connects the button's clicked signal, so that is left to whoever asks for the card.
 */
#include "workspaces/views/AddItemsCard.h"

#include "platform/Symbols.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/ViewColours.h"
#include "workspaces/views/WorkspaceLook.h"

#include <QPainter>
#include <QTextOption>

namespace {

constexpr int kAddFolderHeight = 184;
constexpr int kAddImagesWidth = 104;
constexpr int kAddImagesHeight = 168;

}

AddItemsCard::AddItemsCard(const Look &look, QWidget *parent) : QAbstractButton(parent), m_look(look)
{
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(look.title);
    // Tab gives focus but a click doesn't, so using the mouse leaves no focus ring behind.
    setFocusPolicy(Qt::TabFocus);
}

AddItemsCard *AddItemsCard::folders(QWidget *parent)
{
    Look look;
    look.title = tr("Add folders or files", "The title of the card that adds items to an empty workspace");
    look.hint = tr("Drag them here, or click to choose. They stay where they are.",
                   "The hint on the card that adds items to an empty workspace");
    // The images tile leaves this empty, and paintEvent then keeps to the ordinary hint even when
    // the button is disabled.
    look.dropHint = tr("Drag them here. They stay where they are.",
                       "The hint on the card that adds items to an empty workspace, while only drops add");
    look.titleFont = themeWeight(themedFont(TextStyle::body), QFont::Medium);
    auto *card = new AddItemsCard(look, parent);
    card->setObjectName(QStringLiteral("addFolderCard"));
    card->setToolTip(tr("Add folders or files to this workspace", "Help tag of the card that adds items"));
    card->setMinimumHeight(kAddFolderHeight);
    card->setMaximumHeight(kAddFolderHeight);
    // The width may stretch with the layout but stops at 260, the width sizeHint also asks for.
    card->setMaximumWidth(260);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return card;
}

AddItemsCard *AddItemsCard::images(QWidget *parent)
{
    Look look;
    look.title = tr("Add images", "The tile after a workspace's images that adds more");
    look.circle = 34;
    look.symbol = 15;
    look.corner = 14;
    look.titleFont = WorkspaceLook::font(12);
    auto *card = new AddItemsCard(look, parent);
    card->setObjectName(QStringLiteral("addImagesTile"));
    card->setToolTip(tr("Add images to this workspace; they stay where they are", "Help tag of the add-images tile"));
    card->setFixedSize(kAddImagesWidth, kAddImagesHeight);
    return card;
}

QSize AddItemsCard::sizeHint() const
{
    return {260, kAddFolderHeight};
}

void AddItemsCard::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void AddItemsCard::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void AddItemsCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = ViewColours::primary(this);
    const QColor secondary = ViewColours::secondary(this);
    // Pressing doubles the hover tint, 0.06 against 0.03, and wins when both hold.
    if (m_hovered || isDown()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ViewColours::withAlpha(primary, isDown() ? 0.06 : 0.03));
        painter.drawRoundedRect(QRectF(rect()), m_look.corner, m_look.corner);
    }
    WorkspaceLook::paintDashedOutline(painter, rect(), m_look.corner, this);
    // The ring sits 2 points inside the edge, so its radius drops by the same 2 to keep the
    // corners concentric: 18 becomes 16 on the folder card.
    if (hasFocus()) {
        painter.setPen(QPen(ViewColours::accent(), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), m_look.corner - 2, m_look.corner - 2);
    }

    // Title and hint, laid out as one centred column with the plus above. A card that
    // cannot be clicked does not promise a click.
    const QString hint = isEnabled() || m_look.dropHint.isEmpty() ? m_look.hint : m_look.dropHint;
    const double inner = width() - 28;
    const QFontMetricsF titleMetrics(m_look.titleFont);
    const QFont hintFont = themedFont(TextStyle::caption);
    QRectF hintBox;
    // Only the height of this box is used. The 1000 is room for wrapped lines to run down; width
    // and font must match the drawing below, or the lines would break differently from what was
    // measured.
    if (!hint.isEmpty())
        hintBox = QFontMetricsF(hintFont).boundingRect(QRectF(0, 0, inner, 1000), Qt::AlignHCenter | Qt::TextWordWrap,
                                                      hint);
    const double spacing = hint.isEmpty() ? 8 : 10;
    double total = m_look.circle + spacing + titleMetrics.height();
    if (!hint.isEmpty())
        total += spacing + hintBox.height();
    // Everything below hangs from this top edge. With a title 17 high and a hint 28 high, the
    // folder card totals 42 + 10 + 17 + 10 + 28 = 107, so the column starts at (184 - 107) / 2 =
    // 38.5.
    double y = (height() - total) / 2;
    const QRectF circle((width() - m_look.circle) / 2, y, m_look.circle, m_look.circle);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ViewColours::withAlpha(primary, 0.06));
    painter.drawEllipse(circle);
    const int plus = int(m_look.symbol + 3);
    painter.drawPixmap(QPointF(circle.center().x() - plus / 2.0, circle.center().y() - plus / 2.0),
                       Symbols::pixmap(QStringLiteral("plus"), plus, hint.isEmpty() ? secondary : primary,
                                       devicePixelRatioF()));
    y += m_look.circle + spacing;
    painter.setFont(m_look.titleFont);
    painter.setPen(hint.isEmpty() ? secondary : primary);
    painter.drawText(QRectF(14, y, inner, titleMetrics.height()), Qt::AlignHCenter | Qt::AlignTop,
                     titleMetrics.elidedText(m_look.title, Qt::ElideRight, inner));
    if (!hint.isEmpty()) {
        y += titleMetrics.height() + spacing;
        painter.setFont(hintFont);
        painter.setPen(secondary);
        painter.drawText(QRectF(14, y, inner, hintBox.height()), Qt::AlignHCenter | Qt::TextWordWrap, hint);
    }
}
