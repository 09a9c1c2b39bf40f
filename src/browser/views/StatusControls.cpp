/*
 * Builds the small controls of a status bar and keeps the size pickers in step with the shared
 * settings. A picker holds no size of its own: a click or a slider move writes to AppSettings,
 * whose change signal calls showSize, which reads the setting back and updates the controls. A
 * change made elsewhere shows up by the same path. Each picker also calls showSize at the end of
 * its constructor, once the controls it uses exist.
 */
#include "browser/views/StatusControls.h"

#include "browser/model/DirectoryModel.h"
#include "browser/views/Spinner.h"
#include "browser/views/StatusTexts.h"
#include "browser/views/ViewLook.h"
#include "platform/Symbols.h"
#include "settings/AppSettings.h"
#include "settings/ShortcutAction.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QToolButton>

#include <cmath>

namespace StatusControls {

namespace {

QToolButton *glyphButton(const QString &symbol, int size, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(Symbols::icon(symbol, ViewLook::current(parent).secondary));
    button->setIconSize(QSize(size, size));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}

// Walks the outline clockwise from the top left and closes it. The point is half the height deep
// but at most 9: a height of 24 gives 9, one of 12 gives 6. With pointsLeft no notch is cut,
// whatever notched says.
QPainterPath powerlineTab(const QRectF &r, bool notched, bool pointsLeft)
{
    const qreal n = std::min(r.height() * 0.5, 9.0);
    QPainterPath path;
    if (pointsLeft) {
        path.moveTo(r.left() + n, r.top());
        path.lineTo(r.right(), r.top());
        path.lineTo(r.right(), r.bottom());
        path.lineTo(r.left() + n, r.bottom());
        path.lineTo(r.left(), r.center().y());
    } else {
        path.moveTo(r.left(), r.top());
        path.lineTo(r.right() - n, r.top());
        path.lineTo(r.right(), r.center().y());
        path.lineTo(r.right() - n, r.bottom());
        path.lineTo(r.left(), r.bottom());
        // This vertex lies inside the left edge, so closing the path from here to the top left
        // corner cuts a notch as deep as the point.
        if (notched)
            path.lineTo(r.left() + n, r.center().y());
    }
    path.closeSubpath();
    return path;
}

CalculatingSizesNote::CalculatingSizesNote(bool dot, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    if (dot)
        row->addWidget(new QLabel(QStringLiteral("·"), this));
    // The arc is 9 across with a 1.5 pen, so it covers 10.5; the 12 wide widget holds it without
    // clipping.
    auto *spinner = new Spinner(this, 9, 1.5);
    spinner->setFixedSize(12, 12);
    row->addWidget(spinner);
    auto *text = new QLabel(tr("Calculating folder sizes…"), this);
    row->addWidget(text);
    setToolTip(tr("Calculating folder sizes…"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

IconSizePicker::IconSizePicker(QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_smaller = glyphButton(QStringLiteral("square.grid.4x3.fill"), 9, this);
    m_smaller->setToolTip(ShortcutActions::withShortcut(tr("Smaller icons"), ShortcutAction::iconsSmaller));
    m_smaller->setAccessibleName(tr("Smaller icons"));
    connect(m_smaller, &QToolButton::clicked, this, &IconSizePicker::smaller);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setRange(0, 4);
    m_slider->setSingleStep(1);
    m_slider->setPageStep(1);
    m_slider->setFixedWidth(84);
    m_slider->setFocusPolicy(Qt::NoFocus);
    m_slider->setAccessibleName(tr("Icon size"));
    connect(m_slider, &QSlider::valueChanged, this, [](int value) {
        AppSettings::shared().setIconSize(StatusTexts::sizeForSliderValue(value));
    });
    m_bigger = glyphButton(QStringLiteral("square.grid.2x2.fill"), 12, this);
    m_bigger->setToolTip(ShortcutActions::withShortcut(tr("Bigger icons"), ShortcutAction::iconsBigger));
    m_bigger->setAccessibleName(tr("Bigger icons"));
    connect(m_bigger, &QToolButton::clicked, this, &IconSizePicker::bigger);
    row->addWidget(m_smaller);
    row->addWidget(m_slider);
    row->addWidget(m_bigger);
    connect(&AppSettings::shared(), &AppSettings::iconSizeChanged, this, &IconSizePicker::showSize);
    showSize();
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void IconSizePicker::showSize()
{
    const IconSize size = AppSettings::shared().iconSize();
    const int index = StatusTexts::sliderIndex(size);
    // setValue would emit valueChanged and write the setting again while its change is still being
    // shown; the block lasts until the method returns.
    const QSignalBlocker block(m_slider);
    m_slider->setValue(index);
    m_slider->setToolTip(StatusTexts::pickerTitle(size));
    m_slider->setAccessibleDescription(IconSizes::title(size));
    m_smaller->setEnabled(size != IconSize::tiny);
    m_bigger->setEnabled(size != IconSize::large);
}

// Steps from the stored setting, not from the slider, and stops at the first size: index 0 gives
// max(-1, 0) = 0, which leaves the size as it is.
void IconSizePicker::smaller()
{
    const int index = StatusTexts::sliderIndex(AppSettings::shared().iconSize());
    AppSettings::shared().setIconSize(StatusTexts::sizeForSliderValue(std::max(index - 1, 0)));
}

void IconSizePicker::bigger()
{
    const int index = StatusTexts::sliderIndex(AppSettings::shared().iconSize());
    // 4 is also the top of the slider's range; both must change if the number of sizes does.
    AppSettings::shared().setIconSize(StatusTexts::sizeForSliderValue(std::min(index + 1, 4)));
}

ListSizePicker::ListSizePicker(QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const struct {
        IconSize size;
        const char *symbol;
    } segments[] = {
        {IconSize::small, "textformat.size.smaller"},
        {IconSize::medium, "textformat.size"},
        {IconSize::large, "textformat.size.larger"},
    };
    // Buttons are appended in the order small, medium, large; segment finds them by these places,
    // 0, 1 and 2.
    for (const auto &segment : segments) {
        QToolButton *button = glyphButton(QString::fromLatin1(segment.symbol), 12, this);
        button->setCheckable(true);
        button->setToolTip(StatusTexts::listPickerTitle(segment.size));
        button->setAccessibleName(StatusTexts::listPickerTitle(segment.size));
        // Copied for the click handler, which runs after the local array is gone; a captured
        // reference to segment would dangle.
        const IconSize size = segment.size;
        connect(button, &QToolButton::clicked, this, [size] { AppSettings::shared().setListSize(size); });
        row->addWidget(button);
        m_segments.append(button);
    }
    setToolTip(tr("List size: small, medium or large (Ctrl++ / Ctrl+−)"));
    setAccessibleName(tr("List size"));
    connect(&AppSettings::shared(), &AppSettings::listSizeChanged, this, &ListSizePicker::showSize);
    showSize();
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Sizes under small share the first button. value gives null instead of failing when the list has
// no such place, which is why showSize tests the result.
QToolButton *ListSizePicker::segment(IconSize size) const
{
    const IconSize at = IconSizes::atLeastSmall(size);
    return m_segments.value(at == IconSize::small ? 0 : at == IconSize::medium ? 1 : 2);
}

void ListSizePicker::showSize()
{
    const IconSize current = IconSizes::atLeastSmall(AppSettings::shared().listSize());
    // The buttons are not in an exclusive group, so all are cleared before the current one is
    // checked.
    for (QToolButton *button : std::as_const(m_segments))
        button->setChecked(false);
    if (QToolButton *button = segment(current))
        button->setChecked(true);
}

PowerlineSegment::PowerlineSegment(bool notched, bool pointsLeft, QWidget *parent)
    : QWidget(parent)
    , m_notched(notched)
    , m_pointsLeft(pointsLeft)
{
    setFixedHeight(24);
}

void PowerlineSegment::setFill(const QColor &fill)
{
    m_fill = fill;
    update();
}

void PowerlineSegment::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(powerlineTab(QRectF(rect()), m_notched, m_pointsLeft), m_fill);
}

}
