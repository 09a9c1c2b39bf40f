#pragma once

#include <QWidget>

// Lays its child widgets out in rows that wrap. With `columns` the cells share each row
// evenly between `minimum` and `maximum` points wide (an adaptive grid); with `flow` each
// child keeps the width of its size hint (a wrapping stack, and with one row only a strip).
// Its height follows its width. Children are laid out in the order they were added.
class WorkspaceGrid : public QWidget {
    Q_OBJECT
public:
    enum class Mode : quint8 { columns, flow, strip };

    WorkspaceGrid(Mode mode, double minimum, double maximum, int columnSpacing, int rowSpacing,
                  QWidget *parent = nullptr);

    void addItem(QWidget *item);
    // Removes and deletes every item.
    void clear();
    QList<QWidget *> items() const { return m_items; }

    bool hasHeightForWidth() const override { return m_mode != Mode::strip; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    // The items' rectangles for a width, and the height they take.
    int arrange(int width, QList<QRect> *rects) const;
    void relayout();

    Mode m_mode;
    double m_minimum;
    double m_maximum;
    int m_columnSpacing;
    int m_rowSpacing;
    QList<QWidget *> m_items;
};
