/*
 * Draws a push button entirely by itself: a face at the right edge, with room to its left for
 * "Change". setKeys() is where the state comes in; it sets the text, check mark, enabled state and
 * accessible texts, and asks for a new layout when the size differs. faceSize() and changeSize()
 * feed both sizeHint() and paintEvent(), so what is measured and what is drawn must change
 * together. Hovering only switches a flag and repaints.
 */
#include "settings/window/KeycapButton.h"

#include "platform/Symbols.h"
#include "settings/KeyNames.h"
#include "settings/ThemePalette.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/KeyCap.h"
#include "settings/views/ViewColours.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr int kSpacing = 6;       // between "Change" and the face
constexpr int kCapSpacing = 3;    // between caps
constexpr int kCapPadding = 3;    // around the caps
constexpr int kPillPadding = 10;  // at the pill's sides
constexpr int kPillHeight = 24;
constexpr int kPlusGap = 4;

QString capTr(const char *text)
{
    // The translations are looked up in the context "ShortcutsSettings", not in one named after
    // this class.
    return QCoreApplication::translate("ShortcutsSettings", text);
}

QFont changeFont()
{
    return themedFont(11.5);
}

QFont pillFont()
{
    return themedFont(12);
}

QFont plusFont()
{
    return ThemeFonts::systemFont(10, QFont::DemiBold);
}

}

KeycapButton::KeycapButton(QWidget *parent)
    : QPushButton(parent)
{
    setObjectName(QStringLiteral("keycap"));
    setCheckable(true);
    setFlat(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
}

QString KeycapButton::recordingText()
{
    return capTr("Type keys…");
}

QString KeycapButton::emptyText()
{
    return capTr("Add Shortcut");
}

// Recording wins over the keys: a row with "Ctrl+D" that records shows the recording text, yet
// m_keys stays, so isEmpty() remains false.
void KeycapButton::setKeys(const QString &keys, const QString &title, bool recording, bool fixed)
{
    // Measured before any field changes, to be compared with the new size at the end. The text has
    // to be set before that comparison, as the pill's width is taken from text().
    const QSize before = sizeHint();
    m_keys = keys;
    m_recording = recording;
    m_fixed = fixed;
    const QString text = recording ? recordingText() : (keys.isEmpty() ? emptyText() : keys);
    if (QPushButton::text() != text)
        setText(text);
    // A click toggles a checkable button by itself; this puts the check back in step with the
    // recording state.
    setChecked(recording);
    setEnabled(!fixed);
    setCursor(fixed ? Qt::ArrowCursor : Qt::PointingHandCursor);
    const QString spoken = KeyNames::spoken(text);
    setToolTip(spoken + (fixed ? capTr(". Can’t change") : capTr(". Click, then press the new keys")));
    if (recording)
        setAccessibleName(capTr("Recording a shortcut"));
    else if (!keys.isEmpty())
        //: Read by screen readers on a row's keys: "Shortcut Control D"
        setAccessibleName(capTr("Shortcut %1").arg(KeyNames::spoken(keys)));
    else
        setAccessibleName(text);
    setAccessibleDescription(title);
    if (sizeHint() != before)
        updateGeometry();
    update();
}

QStringList KeycapButton::caps() const
{
    // An empty list stands for the pill, the same condition that faceSize() and paintEvent() test.
    if (m_recording || m_keys.isEmpty())
        return {};
    return KeyNames::keycapLabels(m_keys);
}

bool KeycapButton::offersChange() const
{
    return m_hovered && !m_fixed && !m_recording && !m_keys.isEmpty();
}

// The pill is 10 + text + 10 wide and 24 high, with the plus sign and its gap of 4 added unless it
// records. The caps take their row's size plus 3 on each side, so a row of 40 by 20 gives a face
// of 46 by 26.
QSize KeycapButton::faceSize() const
{
    if (m_recording || m_keys.isEmpty()) {
        double width = QFontMetricsF(pillFont()).horizontalAdvance(text()) + 2 * kPillPadding;
        if (!m_recording)
            width += QFontMetricsF(plusFont()).horizontalAdvance(QStringLiteral("+")) + kPlusGap;
        return QSize(int(std::ceil(width)), kPillHeight);
    }
    const QSize row = KeyCapRow::rowSize(caps(), KeyCap::Size::normal, kCapSpacing);
    return row + QSize(2 * kCapPadding, 2 * kCapPadding);
}

QSize KeycapButton::changeSize() const
{
    // An empty size tells sizeHint() to leave out the spacing too, so fixed rows are just as wide
    // as their face.
    if (m_fixed)
        return {};
    const QFontMetricsF metrics(changeFont());
    // 12 for the pencil and 3 for the gap after it; paintEvent() draws the word at the same offset
    // of 15.
    const double width = 12 + 3 + metrics.horizontalAdvance(capTr("Change"));
    return QSize(int(std::ceil(width)), int(std::ceil(metrics.height())));
}

QSize KeycapButton::sizeHint() const
{
    // Room for "Change" is kept while it is hidden: the row does not move under the pointer.
    const QSize face = faceSize();
    // The room depends on m_fixed alone, so it also stays while the pill shows, although "Change"
    // is not offered then.
    const QSize change = changeSize();
    const int width = face.width() + (change.isEmpty() ? 0 : change.width() + kSpacing);
    return QSize(width, std::max(face.height(), change.height()));
}

void KeycapButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QPushButton::enterEvent(event);
}

void KeycapButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QPushButton::leaveEvent(event);
}

void KeycapButton::paintEvent(QPaintEvent *)
{
    // The base class's paintEvent() is not called, so nothing of the style's own button appears
    // under the face.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = ViewColours::accent();
    // A fixed row's caps keep the text's own colour, dimmed by the face's opacity alone.
    const QColor primary = ThemePalette::current().text ? ViewColours::primary(this)
                                                        : palette().color(QPalette::Active, QPalette::WindowText);
    const QSize face = faceSize();
    // The face keeps to the right edge and is centred in the height; "Change" is placed leftwards
    // from it.
    const QRectF faceRect(width() - face.width(), (height() - face.height()) / 2.0, face.width(), face.height());

    if (offersChange()) {
        const QSize change = changeSize();
        const double x = faceRect.left() - kSpacing - change.width();
        const double y = (height() - change.height()) / 2.0;
        painter.drawPixmap(QPointF(x, y + (change.height() - 12) / 2.0),
                           Symbols::pixmap(QStringLiteral("pencil"), 12, accent, devicePixelRatioF()));
        painter.setFont(changeFont());
        painter.setPen(accent);
        painter.drawText(QRectF(x + 15, y, change.width() - 15, change.height()), Qt::AlignVCenter | Qt::AlignLeft, capTr("Change"));
    }

    if (m_recording || m_keys.isEmpty()) {
        // The tint grows with the state: 0.06 at rest, 0.12 under the pointer, 0.18 while
        // recording, which goes before the hover.
        const double fill = m_recording ? 0.18 : (m_hovered ? 0.12 : 0.06);
        QPainterPath pill;
        // The inset of 0.75 is half the widest outline (1.5), so the stroke stays inside the face
        // and is not cut off at the widget's edge.
        pill.addRoundedRect(faceRect.adjusted(0.75, 0.75, -0.75, -0.75), 6, 6);
        const QColor pillFill = ViewColours::withAlpha(accent, fill);
        painter.fillPath(pill, pillFill);
        // The words keep 4.5:1 on the pill.
        // (The row's card lies between the window and the pill: a little more is asked.)
        const QColor ink = ViewColours::readable(accent, ViewColours::over(pillFill, palette().color(QPalette::Window)), 5.0);
        painter.setPen(QPen(m_recording ? accent : ViewColours::withAlpha(accent, m_hovered ? 0.6 : 0.3), m_recording ? 1.5 : 1));
        painter.drawPath(pill);
        double x = faceRect.left() + kPillPadding;
        painter.setPen(m_recording ? primary : ink);
        if (!m_recording) {
            painter.setFont(plusFont());
            const double plus = QFontMetricsF(plusFont()).horizontalAdvance(QStringLiteral("+"));
            painter.drawText(QRectF(x, faceRect.top(), plus, faceRect.height()), Qt::AlignCenter, QStringLiteral("+"));
            x += plus + kPlusGap;
        }
        painter.setFont(pillFont());
        painter.drawText(QRectF(x, faceRect.top(), faceRect.right() - x, faceRect.height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    } else {
        if (m_hovered && !m_fixed) {
            QPainterPath back;
            back.addRoundedRect(faceRect.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
            painter.fillPath(back, ViewColours::withAlpha(accent, 0.1));
            painter.setPen(QPen(ViewColours::withAlpha(accent, 0.6), 1));
            painter.drawPath(back);
        }
        painter.setOpacity(m_fixed ? 0.7 : 1);
        KeyCapRow::paintRow(painter, faceRect.topLeft() + QPointF(kCapPadding, kCapPadding), caps(), KeyCap::Size::normal,
                            kCapSpacing, primary);
        // Put back to full, or the focus ring below would be dimmed along with a fixed row's caps.
        painter.setOpacity(1);
    }

    // The keyboard's focus shows as a ring round the face.
    if (hasFocus()) {
        QPainterPath ring;
        // The ring is 1 wider than the face, but the face touches the widget's right edge; the
        // intersection pulls the ring in by half its pen there.
        ring.addRoundedRect(faceRect.adjusted(-1, -1, 1, 1).intersected(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75)), 8, 8);
        painter.setPen(QPen(ViewColours::withAlpha(accent, 0.8), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(ring);
    }
}
