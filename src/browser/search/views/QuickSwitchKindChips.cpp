/*
 * Builds a row of chip buttons, one for each kind that QuickSwitch::chips() lists, and keeps the
 * chosen one drawn as picked. A click moves the pick inside the row first and then emits picked().
 * setChip() is the way back: it redraws the chips with fresh counts and sends no signal, so a
 * caller may answer picked() with setChip() without a loop.
 */
#include "browser/search/views/QuickSwitchKindChips.h"

#include "browser/search/views/SwitcherCells.h"
#include "settings/views/WrappingLayout.h"

#include <QHBoxLayout>

namespace {

constexpr int kChipSpacing = 6;

}

QuickSwitchKindChips::QuickSwitchKindChips(Flow flow, QWidget *parent) : QWidget(parent)
{
    setAccessibleName(tr("Kinds"));
    QLayout *layout = nullptr;
    if (flow == Flow::wrapping) {
        layout = new WrappingLayout(kChipSpacing, kChipSpacing, this);
    } else {
        auto *line = new QHBoxLayout(this);
        line->setSpacing(kChipSpacing);
        line->setSizeConstraint(QLayout::SetFixedSize); // the chips are never squeezed
        layout = line;
    }
    layout->setContentsMargins(0, 0, 0, 0);
    for (const QuickSwitchItem::Chip chip : QuickSwitch::chips()) {
        auto *button = new SwitcherChip(chip, this);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        connect(button, &QAbstractButton::clicked, this, [this, chip] {
            m_chip = chip;
            // setState() takes pick and count together, so the count already shown is handed back;
            // a chip without one stays without.
            for (SwitcherChip *other : std::as_const(m_chips))
                other->setState(other->chip() == chip, other->hasCount() ? std::optional(other->count()) : std::nullopt);
            Q_EMIT picked(chip);
        });
        layout->addWidget(button);
        m_chips.append(button);
    }
    setChip(QuickSwitchItem::Chip::all, [](QuickSwitchItem::Chip) { return std::optional<int>(0); });
}

void QuickSwitchKindChips::setChip(QuickSwitchItem::Chip chip, const Count &count)
{
    m_chip = chip;
    for (SwitcherChip *button : std::as_const(m_chips))
        button->setState(button->chip() == chip, count(button->chip()));
    if (layout())
        layout()->invalidate();
    updateGeometry();
}

SwitcherChip *QuickSwitchKindChips::chipButton(QuickSwitchItem::Chip chip) const
{
    for (SwitcherChip *button : m_chips)
        if (button->chip() == chip)
            return button;
    return nullptr;
}

int QuickSwitchKindChips::lineWidth() const
{
    // Eight chips have seven gaps, so 7 * 6 = 42 is added to their widths; max() keeps an empty
    // row at 0 instead of -6.
    int width = 0;
    for (const SwitcherChip *button : m_chips)
        width += button->sizeHint().width();
    return width + kChipSpacing * int(std::max<qsizetype>(0, m_chips.size() - 1));
}
