#pragma once

#include "tools/clean/ReviewLines.h"

#include <QColor>
#include <QFontMetricsF>
#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QStaticText>
#include <QStyledItemDelegate>

#include <optional>
#include <vector>

class ReviewListModel;
class ReviewPage;

// What the review lines are drawn with, worked out once per paint of the list (the theme's
// fonts and colours cost too much to ask for on every line). Its pictures are drawn again
// only when their colours or the screen's scale change.
struct ReviewLook {
    QFont body, caption, captionBold, title, bodyBold;
    QColor primary, secondary, accent, cardFill, cardStroke, selection, divider, noteFill, tickStroke;
    QColor green, greenFill, greenStroke, onAccent;
    QPixmap checkmark, minus, chevron, eye, folder;
    QPixmap tickOn, tickSome, tickOff; // the three tick boxes, drawn once a paint, not once a line
    bool flatFolders = false;
    double devicePixelRatio = 1;
    std::optional<QFontMetricsF> bodyMetrics, captionMetrics;
    static ReviewLook of(const QWidget *widget, const ReviewLook *previous = nullptr);
    bool sameFonts(const ReviewLook &other) const;
};

// A line's texts as last drawn, shaped and cut to fit once: the view repaints every line in
// sight at each scroll step, and most of them were drawn a step before.
struct ReviewLineTexts {
    double width = -1; // the text column's width they were cut to
    QStaticText first, second, count, size;
    double firstAdvance = 0; // a head's title, for the badge after it
    bool filled = false;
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
    // Called as the list starts a paint: the look of this paint (new fonts drop the kept texts).
    void refreshLook(const QWidget *viewport);
    // The lines were laid out again: a row's kept texts may belong to another line now.
    void forgetTexts();
    qsizetype keptTexts() const { return m_texts.size() + m_olderTexts.size(); }
    static constexpr qsizetype kTextsPerGeneration = 512;

private:
    // Line `row`'s kept texts at `width`, or an empty entry to fill.
    ReviewLineTexts &textsOf(int row, double width) const;

    ReviewPage *m_page;
    ReviewLook m_look;
    // Two generations: a full one is let go when the next fills.
    mutable QHash<int, ReviewLineTexts> m_texts, m_olderTexts;
    mutable std::vector<ReviewLineTexts> m_letGo; // the generation before those, freed bit by bit
};
