/*
 * Shows how full a volume is: a ring with the percentage, the free space, what could be freed, all
 * on one button. Every figure comes from m_disk, and refresh() carries it to the labels, the
 * spoken name and the ring. readDisk() starts a read whenever the widget is shown. With an empty
 * m_volumePath the answer comes through StartupDisk's signals; otherwise it comes from a task that
 * also passes it on to VolumeReadings. Later changes arrive by signal and update m_disk without
 * another read.
 */
#include "home/views/DiskSpaceWidget.h"

#include "browser/views/ViewLook.h"
#include "settings/ThemeTypeface.h"
#include "home/HomeWidgets.h"
#include "home/HomeWidgetTasks.h"
#include "home/views/WidgetViewKit.h"
#include "platform/ByteCountText.h"
#include "platform/Defaults.h"
#include "platform/StartupDisk.h"
#include "platform/VolumeReadings.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The side is a length before text scaling, which fitToText() applies; the line keeps its width at
// any scale.
constexpr int kRingSide = 58;
constexpr qreal kRingLine = 7;

// The ring: a faint track, the used share in purple from the top clockwise, the percentage.
class DiskRing : public QWidget {
public:
    // The ring keeps no figures of its own: it asks the owner at each paint, so refresh() only has
    // to call update(). It sits inside the owner's widget tree and is deleted with it, which keeps
    // the plain pointer valid.
    explicit DiskRing(const DiskSpaceWidget *owner, QWidget *parent)
        : QWidget(parent), m_owner(owner)
    {
        setObjectName(QStringLiteral("diskRing"));
        fitToText();
        // Clicks on the ring go to the button beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        // Another text scale: the percentage inside the ring is drawn larger.
        if (event->type() == QEvent::FontChange)
            fitToText();
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ViewLook look = ViewLook::current(this);
        // A pen is centred on its outline, so half the line is taken off each side to keep the
        // stroke inside the widget: a side of 58 leaves a circle 51 across.
        const QRectF circle = QRectF(rect()).adjusted(kRingLine / 2, kRingLine / 2, -kRingLine / 2, -kRingLine / 2);
        QColor track = look.primary;
        track.setAlphaF(0.12);
        painter.setPen(QPen(track, kRingLine, Qt::SolidLine, Qt::FlatCap));
        painter.drawEllipse(circle);
        const std::optional<double> used = m_owner->used();
        // At 0 the round caps would still leave a dot, so nothing is drawn. A share of 0.25 gives
        // 0.25 * 360 * 16 = 1440 units, negated to run clockwise from the top to three o'clock.
        if (used && *used > 0) {
            painter.setPen(QPen(HomeWidgetKinds::fixedPurple(look.dark), kRingLine, Qt::SolidLine, Qt::RoundCap));
            // Qt's angles run anticlockwise from three o'clock in 1/16 degrees.
            painter.drawArc(circle, 90 * 16, -int(std::lround(*used * 360 * 16)));
        }
        painter.setPen(look.primary);
        painter.setFont(ViewLook::font(12, QFont::DemiBold));
        painter.drawText(QRectF(rect()), Qt::AlignCenter, m_owner->percentText());
    }

private:
    // The ring holds its percentage at the text scale in force.
    void fitToText() { setFixedSize(ThemeFonts::scaledLength(kRingSide), ThemeFonts::scaledLength(kRingSide)); }

    const DiskSpaceWidget *m_owner;
};

}

QString DiskSpaceWidget::couldFreeKey()
{
    return QStringLiteral("freeUpSpaceCouldFree");
}

// Builds the layout and connects the signals but reads no disk; that waits for showEvent(). Until
// then m_disk is empty and the ring shows the dash.
DiskSpaceWidget::DiskSpaceWidget(std::function<void()> open, std::function<bool()> editing, Defaults &defaults,
                                 QWidget *parent)
    : QWidget(parent), m_defaults(defaults)
{
    setObjectName(QStringLiteral("diskSpaceWidget"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_button = new WidgetPlainButton(this);
    m_button->setObjectName(QStringLiteral("diskSpaceButton"));
    m_button->action = std::move(open);
    m_button->editing = std::move(editing);
    outer->addWidget(m_button);
    outer->addStretch(1);

    auto *column = new QVBoxLayout(m_button);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(9);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    m_ring = new DiskRing(this, m_button);
    row->addWidget(m_ring, 0, Qt::AlignVCenter);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    m_free = WidgetViewKit::label(QString(), 13, QFont::DemiBold, false, m_button);
    m_free->setObjectName(QStringLiteral("diskFree"));
    // One line beside the ring: a figure too long for it is set smaller, never split from
    // its "free" (see fitFreeLine).
    m_free->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Together with the ignored size policy this lets the layout make the label narrower than its
    // text, so a long figure never widens the widget.
    m_free->setMinimumWidth(1);
    // The label's width is known only once the layout has run, so the fit is repeated at each
    // resize.
    m_free->installEventFilter(this);
    m_couldFree = WidgetViewKit::label(QString(), 11.5, QFont::Normal, true, m_button);
    m_couldFree->setObjectName(QStringLiteral("diskCouldFree"));
    m_couldFree->setWordWrap(true);
    lines->addStretch(1);
    lines->addWidget(m_free);
    lines->addWidget(m_couldFree);
    lines->addStretch(1);
    row->addLayout(lines, 1);
    column->addLayout(row);
    m_freeUp = WidgetViewKit::label(freeUpTitle(), 12, QFont::Normal, false, m_button);
    m_freeUp->setObjectName(QStringLiteral("diskFreeUp"));
    WidgetViewKit::setColour(m_freeUp, HomeWidgetKinds::fixedPurple(ViewLook::current(this).dark));
    column->addWidget(m_freeUp);

    connect(&m_defaults, &Defaults::changed, this, [this](const QString &key) {
        if (key == couldFreeKey())
            refresh();
    });
    // The shared reading of the start-up disk: once asked for, and whenever it moves after,
    // whoever read it (a pane's status bar after a copy, the sidebar, About This Computer).
    connect(&StartupDisk::shared(), &StartupDisk::readingDone, this, [this] {
        // The flag is read and cleared in one step, so one request is answered once. Without a
        // request, a reading is taken only if a figure is already held.
        const bool asked = std::exchange(m_awaitsShared, false);
        if (!m_volumePath.isEmpty() || (!asked && !m_disk))
            return;
        m_disk = StartupDisk::shared().space();
        refresh();
        // diskRead() reports only the widget's own request, not readings others started.
        if (asked)
            Q_EMIT diskRead();
    });
    connect(&StartupDisk::shared(), &StartupDisk::changed, this, [this] {
        // Before the first figure there is nothing to bring up to date.
        if (!m_volumePath.isEmpty() || !m_disk)
            return;
        m_disk = StartupDisk::shared().space();
        refresh();
    });
    // Another volume's figure is the one every view of that volume shares.
    connect(&VolumeReadings::shared(), &VolumeReadings::changed, this, [this](quint64 device, const VolumeSpace &space) {
        // m_device stays empty until a read of this volume has succeeded, and an empty value
        // equals no device, so earlier signals are passed over.
        if (m_volumePath.isEmpty() || m_device != device)
            return;
        m_disk = space;
        refresh();
    });
    // Comes last because it touches the labels, the ring and the button made above.
    refresh();
}

bool DiskSpaceWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The fit depends on the width and the text, not on the height, so a resize caused by the
    // smaller font arrives at the same result. The event is still passed on.
    if (watched == m_free && event->type() == QEvent::Resize)
        fitFreeLine();
    return QWidget::eventFilter(watched, event);
}

// 1 at full size, down to 0.75 when fitFreeLine() has shrunk the text as far as it goes.
double DiskSpaceWidget::freeLineScale() const
{
    return m_free->font().pointSizeF() / ViewLook::font(13, QFont::DemiBold).pointSizeF();
}

void DiskSpaceWidget::fitFreeLine()
{
    // Down to three quarters of its size before the figure is cut.
    const QString text = freeText();
    // Starts from the full size each time, not the label's present font, so the text grows back
    // when there is room.
    const QFont full = ViewLook::font(13, QFont::DemiBold);
    const int room = m_free->width();
    const double natural = QFontMetricsF(full).horizontalAdvance(text);
    // With 90 of room, a text 100 wide gets 0.9; one 200 wide would need 0.45 and is held at 0.75.
    double scale = natural > room && natural > 0 ? std::max(0.75, room / natural) : 1.0;
    QFont font = full;
    font.setPointSizeF(full.pointSizeF() * scale);
    // Text width does not shrink exactly with the point size, so the estimate is lowered in steps
    // of 0.02 until the text fits or 0.75 is reached.
    while (scale > 0.75 && QFontMetricsF(font).horizontalAdvance(text) > room) {
        scale = std::max(0.75, scale - 0.02);
        font.setPointSizeF(full.pointSizeF() * scale);
    }
    m_free->setFont(font);
    // A text that fits comes back unchanged; only one still too wide at 0.75 is cut with an
    // ellipsis.
    m_free->setText(QFontMetricsF(font).elidedText(text, Qt::ElideRight, room));
}

// A setting with no number stored counts as 0, which hides the line.
qint64 DiskSpaceWidget::couldFree() const
{
    return m_defaults.integer(couldFreeKey()).value_or(0);
}

QString DiskSpaceWidget::percentText() const
{
    return percentText(m_disk);
}

QString DiskSpaceWidget::freeText() const
{
    return freeText(m_disk);
}

QString DiskSpaceWidget::freeText(const std::optional<WidgetReadings::DiskNumbers> &disk)
{
    return disk ? tr("%1 free").arg(disk->availableText()) : QString();
}

QString DiskSpaceWidget::percentText(const std::optional<WidgetReadings::DiskNumbers> &disk)
{
    return WidgetReadings::percentText(WidgetReadings::usedShare(disk));
}

QString DiskSpaceWidget::couldFreeText() const
{
    return couldFreeText(couldFree());
}

QString DiskSpaceWidget::couldFreeText(qint64 bytes)
{
    return bytes >= 1 ? tr("%1 could be freed").arg(ByteCountText::text(bytes)) : QString();
}

// Sets the figure without a read, so diskRead() is not emitted.
void DiskSpaceWidget::setDiskForTests(const std::optional<WidgetReadings::DiskNumbers> &disk)
{
    m_disk = disk;
    refresh();
}

QString DiskSpaceWidget::freeUpTitle()
{
    return tr("Free Up Space ›");
}

void DiskSpaceWidget::refresh()
{
    // Also sets the label's text, which is why no setText() for it follows.
    fitFreeLine();
    m_free->setVisible(m_disk.has_value());
    m_couldFree->setText(couldFreeText());
    m_couldFree->setVisible(couldFree() >= 1);
    // A lone dash says nothing when read aloud, so it is replaced by a word. The parts are joined
    // into the button's single accessible name, leaving out those the widget hides.
    QStringList spoken{tr("Disk Space"), percentText() == QStringLiteral("—") ? tr("unknown") : percentText()};
    if (m_disk)
        spoken << freeText();
    if (couldFree() >= 1)
        spoken << couldFreeText();
    spoken << tr("Free Up Space");
    m_button->setAccessibleName(spoken.join(QStringLiteral(", ")));
    m_ring->update();
}

void DiskSpaceWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, such as a window restored after being
    // minimised; they start no read.
    if (!event->spontaneous())
        readDisk();
}

void DiskSpaceWidget::readDisk()
{
    // Numbers each request. If the widget is shown again before read 1 ends, m_reading is 2 and
    // the late answer of read 1 is dropped.
    const int reading = ++m_reading;
    if (m_volumePath.isEmpty()) {
        // Set before read(), so an answer finds the flag however soon it comes.
        m_awaitsShared = true;
        StartupDisk::shared().read();
        return;
    }
    // The task gets its own copy of the path and touches no member of the widget.
    const QString path = m_volumePath;
    HomeWidgetTasks::run<std::optional<VolumeReadings::Reading>>(
        this, [path] { return VolumeReadings::read(path); },
        [this, reading](const std::optional<VolumeReadings::Reading> &numbers) {
            if (reading != m_reading)
                return;
            // A failed read clears both values: the ring returns to the dash, and change signals
            // are ignored until a read succeeds. The device is stored before take(), so a signal
            // that follows from it is matched to this volume.
            m_device = numbers ? std::optional<quint64>(numbers->device) : std::nullopt;
            m_disk = numbers ? std::optional<WidgetReadings::DiskNumbers>(numbers->space) : std::nullopt;
            if (numbers)
                VolumeReadings::shared().take(*numbers);
            refresh();
            Q_EMIT diskRead();
        });
}
