#pragma once

#include "browser/search/QuickSwitchSection.h"

#include <QAbstractButton>
#include <QImage>

#include <optional>

// One result of the quick switcher drawn as a row, a folder card (with the folder's item
// count, counted on a worker once it is shown) or a media tile (with its thumbnail from the
// thumbnail cache). A click opens it. Spoken as the result's label; selected while highlighted.
class SwitcherCell : public QAbstractButton {
    Q_OBJECT
public:
    SwitcherCell(const QuickSwitchItem &item, QuickSwitchSection::Style style, const QString &query, QWidget *parent);
    ~SwitcherCell() override;

    const QuickSwitchItem &item() const { return m_item; }
    QuickSwitchSection::Style style() const { return m_style; }
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    std::optional<int> count() const { return m_count; }
    // "Docs · 3 items" on a card once counted; the detail otherwise.
    QString detailLine() const;
    // A video tile's running time once read (off the main thread, when it is first shown).
    std::optional<QString> length() const { return m_length; }

    QSize sizeHint() const override;

    // m:ss or h:mm:ss of a running time, rounded to whole seconds.
    static QString lengthText(double seconds);
    // The folder's entries, hidden ones left out; none when it cannot be listed. Blocking.
    static std::optional<int> itemCount(const QString &folder);

Q_SIGNALS:
    void countChanged();
    void lengthChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void paintRow(QPainter &painter);
    void paintCard(QPainter &painter);
    void paintTile(QPainter &painter);
    void startCount();
    void startLength();

    QuickSwitchItem m_item;
    QuickSwitchSection::Style m_style;
    QString m_query;
    bool m_highlighted = false;
    bool m_counting = false;
    std::optional<int> m_count;
    bool m_timing = false;
    std::optional<QString> m_length;
};

// One kind chip: a dot, the title and the count, in a capsule; dimmed when it would show
// nothing and is not the chosen chip. A chip given no count shows none and is dimmed alike.
class SwitcherChip : public QAbstractButton {
    Q_OBJECT
public:
    SwitcherChip(QuickSwitchItem::Chip chip, QWidget *parent);
    QuickSwitchItem::Chip chip() const { return m_chip; }
    void setState(bool selected, std::optional<int> count);
    int count() const { return m_count.value_or(0); }
    bool hasCount() const { return m_count.has_value(); }
    bool isSelected() const { return m_selected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QuickSwitchItem::Chip m_chip;
    bool m_selected = false;
    std::optional<int> m_count = 0;
};
