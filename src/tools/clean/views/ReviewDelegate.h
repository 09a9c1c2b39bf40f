#pragma once

#include "tools/clean/ReviewLines.h"

#include <QColor>
#include <QFontMetricsF>
#include <QFont>
#include <QPixmap>
#include <QStyledItemDelegate>

#include <optional>

class ReviewListModel;
class ReviewPage;

// What the review lines are drawn with, worked out once per paint of the list (the theme's
// fonts and colours cost too much to ask for on every line).
struct ReviewLook {
    QFont body, caption, captionBold, title, bodyBold;
    QColor primary, secondary, accent, cardFill, cardStroke, selection, divider, noteFill, tickStroke;
    QColor green, greenFill, greenStroke;
    QPixmap checkmark, minus, chevron, eye, folder;
    QPixmap tickOn, tickSome, tickOff; // the three tick boxes, drawn once a paint, not once a line
    bool flatFolders = false;
    double devicePixelRatio = 1;
    std::optional<QFontMetricsF> bodyMetrics, captionMetrics;
    static ReviewLook of(const QWidget *widget);
};

// Paints the review lines and answers clicks on their tick boxes, chevrons and buttons.
class ReviewDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ReviewDelegate(ReviewPage *page);
    // The space above a card (the held-apart heading keeps it too).
    static constexpr int kCardGap = 14;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // Where the parts of a line are, for painting and clicks.
    enum class Spot { none, tick, chevron, peek, reveal };
    static Spot spotAt(const ReviewListModel &lines, int row, const QRect &rect, const QPoint &point);
    static int lineHeight(const BrushUp::ReviewLine &line, bool firstLine);
    // Called as the list starts a paint: the look of this paint.
    void refreshLook(const QWidget *viewport) { m_look = ReviewLook::of(viewport); }

private:
    ReviewPage *m_page;
    ReviewLook m_look;
};
