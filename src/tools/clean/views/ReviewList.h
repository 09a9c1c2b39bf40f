#pragma once

#include <QListView>

#include <functional>
#include <vector>

// The review's list: a column of lines whose heights come from their kinds, laid out at once
// by adding those heights up (a fraction of a millisecond for 150,000 lines), so every line
// is drawn, hit and read from the first paint. (Qt's own list, laid out in batches, shows no
// line until its last batch is placed; laid out in one pass it asks every line's size.)
class ReviewList : public QListView {
    Q_OBJECT
public:
    using LineHeight = std::function<int(int row)>;
    explicit ReviewList(LineHeight height, QWidget *parent = nullptr);

    QRect visualRect(const QModelIndex &index) const override;
    QModelIndex indexAt(const QPoint &point) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    void doItemsLayout() override;
    void reset() override;
    // The height of all lines, as laid out.
    int contentHeight() const { return m_tops.empty() ? 0 : m_tops.back(); }

protected:
    void updateGeometries() override;
    void paintEvent(QPaintEvent *event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    void scrollContentsBy(int dx, int dy) override;
    QSize viewportSizeHint() const override;

private:
    // The row whose line holds the content's height y, or -1.
    int rowAtY(int y) const;
    QRect lineRect(int row) const;

    LineHeight m_height;
    std::vector<int> m_tops; // each line's top in the content, then the content's height
};
