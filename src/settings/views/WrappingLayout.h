#pragma once

#include <QLayout>
#include <QList>
#include <QSize>

// Lays its children out left to right at their preferred sizes and starts a new line when
// the next one does not fit, like words in a paragraph. Lines are left-aligned, children
// centred in their line's height, and a child wider than the width is narrowed to it on a
// line of its own. Nothing is cached: lines are worked out again for every pass.
class WrappingLayout : public QLayout {
public:
    explicit WrappingLayout(int spacing, int lineSpacing, QWidget *parent = nullptr);
    ~WrappingLayout() override;

    struct Line {
        QList<std::pair<int, QSize>> items; // child index, the size it gets
        int width = 0;
        int height = 0;
    };
    // The lines for the preferred sizes of children placed in `maxWidth`.
    static QList<Line> lines(const QList<QSize> &sizes, int maxWidth, int spacing);

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    QList<QSize> visibleSizes(QList<int> *indexes) const;

    QList<QLayoutItem *> m_items;
    int m_spacing;
    int m_lineSpacing;
};
