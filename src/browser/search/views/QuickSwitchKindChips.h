#pragma once

#include "browser/search/QuickSwitchItem.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class SwitcherChip;

// The row of the eight kind chips (All, Workspaces, Folders …), each with how many results it
// would show; the chosen one drawn as picked. The chosen chip lives with the caller (the quick
// switcher, Home's search, the tour's picture): a click reports it through picked(), and the
// caller hands the row its chip and counts back through setChip().
class QuickSwitchKindChips : public QWidget {
    Q_OBJECT
public:
    // On one line (the caller scrolls or clips it), or wrapped onto more lines when narrow.
    enum class Flow { oneLine, wrapping };
    // How many results a chip would give; none shows the chip without a count.
    using Count = std::function<std::optional<int>(QuickSwitchItem::Chip)>;

    explicit QuickSwitchKindChips(Flow flow, QWidget *parent = nullptr);

    QuickSwitchItem::Chip chip() const { return m_chip; }
    // Draws `chip` as picked and asks `count` once for each chip.
    void setChip(QuickSwitchItem::Chip chip, const Count &count);

    const QList<SwitcherChip *> &chips() const { return m_chips; }
    SwitcherChip *chipButton(QuickSwitchItem::Chip chip) const;
    // The width of the chips side by side, their spacing included.
    int lineWidth() const;

Q_SIGNALS:
    // A click on a chip (the chosen one too): the row already shows it as picked.
    void picked(QuickSwitchItem::Chip chip);

private:
    QuickSwitchItem::Chip m_chip = QuickSwitchItem::Chip::all;
    QList<SwitcherChip *> m_chips;
};
