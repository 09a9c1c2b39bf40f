#pragma once

#include "tools/clean/BrushUp.h"
#include "tools/clean/ReviewLines.h"

#include <QAbstractListModel>
#include <QSet>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>

class BrushUpModel;
class QLabel;
class QListView;
class QPushButton;
class ReviewDelegate;
class ReviewHeader;
class ReviewListModel;

// The review page of one suggestion: its header (the way back, the kind's tile, title,
// safety label and why, the count and size, and the tick buttons) over a lazy list of
// its cards and rows (one painted line per card head and row, no widget per row), first
// what Smart Clean suggests, then under a heading of their own what it holds apart, then
// the note on copies that take no space. Ticks live in the model; the page keeps only
// which cards are folded or opened.
class ReviewPage : public QWidget {
    Q_OBJECT
public:
    using Reveal = std::function<void(const QString &path)>;
    ReviewPage(BrushUpModel &model, BrushUp::Kind kind, Reveal reveal, QWidget *parent = nullptr);

    BrushUp::Kind kind() const { return m_kind; }
    ReviewHeader *header() const { return m_header; }
    QListView *list() const { return m_list; }
    ReviewListModel *lines() const { return m_lines; }
    const QSet<QString> &folded() const { return m_folded; }
    const QSet<QString> &openedAside() const { return m_openedAside; }
    // Opens or folds a card (suggested cards start open, held-apart ones closed).
    void setOpen(const QString &cardId, bool aside, bool open);
    bool isOpen(const QString &cardId, bool aside) const;
    // "Tick These Too": ticks what is held apart and opens its cards.
    void tickTheseToo();
    void reveal(const QString &path) const;
    QPushButton *tickTheseTooButton() const { return m_tickTheseToo; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void placeHeadingWidget();

    BrushUpModel &m_model;
    BrushUp::Kind m_kind;
    Reveal m_reveal;
    QSet<QString> m_folded;
    QSet<QString> m_openedAside;
    ReviewHeader *m_header;
    QListView *m_list;
    ReviewListModel *m_lines;
    QWidget *m_heading = nullptr;
    QPushButton *m_tickTheseToo = nullptr;
    ReviewDelegate *m_delegate = nullptr;
    bool m_rebuildQueued = false;
};

// The top of a review page.
class ReviewHeader : public QWidget {
    Q_OBJECT
public:
    ReviewHeader(BrushUpModel &model, BrushUp::Kind kind, QWidget *parent = nullptr);
    void refresh();
    QPushButton *backButton() const { return m_back; }
    QPushButton *tickButton() const { return m_tick; }
    QPushButton *untickButton() const { return m_untick; }
    QLabel *summary() const { return m_summary; }
    QLabel *title() const { return m_title; }

private:
    BrushUpModel &m_model;
    BrushUp::Kind m_kind;
    QPushButton *m_back;
    QLabel *m_title;
    QLabel *m_why;
    QLabel *m_summary;
    QPushButton *m_tick;
    QPushButton *m_untick;
};

// The bar pinned under a review page: what is ticked and the Move button.
class ReviewBar : public QWidget {
    Q_OBJECT
public:
    ReviewBar(BrushUpModel &model, BrushUp::Kind kind, QWidget *parent = nullptr);
    void refresh();
    QLabel *tally() const { return m_tally; }
    QLabel *heldApart() const { return m_heldApart; }
    QLabel *left() const { return m_left; }
    QPushButton *moveButton() const { return m_move; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    BrushUpModel &m_model;
    BrushUp::Kind m_kind;
    QLabel *m_tally;
    QLabel *m_heldApart;
    QLabel *m_left;
    QPushButton *m_move;
};

// The review page's lines as a list model: the layout of ReviewLines, each line's text
// for screen readers and its tick state; ticking through setData reaches the page model.
class ReviewListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { LineRole = Qt::UserRole + 1, TickRole, OpenRole };
    enum class Tick { on, some, off, none };

    ReviewListModel(BrushUpModel &model, BrushUp::Kind kind, QObject *parent = nullptr);
    void setLayout(BrushUp::ReviewLayout layout);
    const BrushUp::ReviewLayout &layout() const { return m_layout; }
    BrushUp::Kind kind() const { return m_kind; }
    BrushUpModel &model() const { return m_model; }
    const BrushUp::ReviewLine &line(int row) const { return m_layout.lines.at(row); }
    Tick tickOf(int row) const;
    // Ticks or unticks a line: a row flips; a card ticks every row unless all are ticked.
    void toggle(int row);
    void ticksChanged();
    std::function<bool(const QString &cardId, bool aside)> isOpen;
    // A card's tick ticked all its rows: the page opens it.
    std::function<void(const QString &cardId, bool aside)> onCardTicked;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    BrushUpModel &m_model;
    BrushUp::Kind m_kind;
    BrushUp::ReviewLayout m_layout;
};

// What the review lines are drawn with, worked out once per paint of the list (the theme's
// fonts and colours cost too much to ask for on every line).
struct ReviewLook {
    QFont body, caption, captionBold, title, bodyBold;
    QColor primary, secondary, accent, cardFill, cardStroke, selection, divider, noteFill, tickStroke;
    QColor green, greenFill, greenStroke;
    QPixmap checkmark, minus, chevron, eye, folder;
    bool flatFolders = false;
    double devicePixelRatio = 1;
    static ReviewLook of(const QWidget *widget);
};

// Paints the review lines and answers clicks on their tick boxes, chevrons and buttons.
class ReviewDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ReviewDelegate(ReviewPage *page);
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
