/*
 * Keeps an overlay ring on the focused control inside a host. The application's focus signal picks
 * the target in follow, and event filters on the host and the target call place again when either
 * moves, resizes, shows or hides. place sizes the overlay a little larger than the control, and
 * paintEvent works out the control's position again to draw the ring around it.
 */
#include "settings/views/ToolbarFocusRing.h"

#include "settings/views/ViewColours.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QPainter>

#include <cmath>

namespace {

// Room between the control and the ring, and the ring's width, in points.
constexpr int kGap = 1;
constexpr double kWidth = 2;

}

ToolbarFocusRing::ToolbarFocusRing(QWidget *host) : QWidget(host), m_host(host)
{
    setObjectName(QStringLiteral("toolbarFocusRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    host->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { follow(now); });
}

void ToolbarFocusRing::follow(QWidget *focus)
{
    // field serves only to recognise text inputs; the ring's target stays the widget that has the
    // focus.
    QWidget *field = focus;
    // A text editor's focus lands on its viewport or the editor itself: both keep their own frame.
    if (field && field->parentWidget() && (qobject_cast<QTextEdit *>(field->parentWidget())
                                           || qobject_cast<QPlainTextEdit *>(field->parentWidget())))
        field = field->parentWidget();
    const bool isText = qobject_cast<QLineEdit *>(field) || qobject_cast<QAbstractSpinBox *>(field)
                        || qobject_cast<QTextEdit *>(field) || qobject_cast<QPlainTextEdit *>(field);
    // isAncestorOf is false for the host itself, so focus on the host, outside it or nowhere gives
    // no ring.
    QWidget *target = focus && m_host->isAncestorOf(focus) && !isText ? focus : nullptr;
    if (m_target == target)
        return;
    // The filter leaves the old target first, so its later moves no longer reach the ring.
    // m_target is a QPointer and reads null once its widget is destroyed.
    if (m_target)
        m_target->removeEventFilter(this);
    m_target = target;
    if (m_target)
        m_target->installEventFilter(this);
    place();
}

void ToolbarFocusRing::place()
{
    if (!m_target || !m_target->isVisible()) {
        hide();
        return;
    }
    const QPoint at = m_target->mapTo(m_host, QPoint(0, 0));
    const int margin = kGap + int(std::ceil(kWidth));
    // The margin is 1 + 2 = 3, so a 24 × 24 control at (10, 5) gets a 30 × 30 overlay at (7, 2).
    // Near the host's edge the overlay is trimmed to the host.
    setGeometry(QRect(at, m_target->size()).adjusted(-margin, -margin, margin, margin).intersected(m_host->rect()));
    raise();
    show();
    update();
}

bool ToolbarFocusRing::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::LayoutRequest:
        if (watched == m_target || watched == m_host)
            place();
        break;
    default:
        break;
    }
    // The event is only observed here and still reaches the widget it was meant for.
    return QWidget::eventFilter(watched, event);
}

void ToolbarFocusRing::paintEvent(QPaintEvent *)
{
    if (!m_target)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ViewColours::accent(), kWidth));
    painter.setBrush(Qt::NoBrush);
    // The ring keeps to the control's own rectangle, inside this widget's margin.
    const QPoint at = m_target->mapTo(m_host, QPoint(0, 0)) - pos();
    // A pen is centred on its path, so an inset of 1 + 2 / 2 = 2 puts the stroke from 1 to 3
    // points outside the control, which just fills the margin that place leaves.
    const double inset = kGap + kWidth / 2;
    const QRectF ring = QRectF(QRect(at, m_target->size())).adjusted(-inset, -inset, inset, inset);
    painter.drawRoundedRect(ring, 5, 5);
}
