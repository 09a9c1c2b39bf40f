#pragma once

#include "browser/search/QuickSwitcherModel.h"
#include "settings/MotionStyle.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class SwitcherCell;
class SwitcherChip;
class QuickSwitchKindChips;

// The quick switcher over a window: a dimmed backdrop and, 60 points below the top, a panel
// with the search field, the kind chips, the sections of results (rows, folder cards, media
// tiles) and a footer of hints. Each showing starts from a fresh QuickSwitcherModel made by
// `makeModel`. While shown it reads every key press of its own window before any other
// widget does (keys of other windows are left alone). Main thread.
class QuickSwitcherView : public QWidget {
    Q_OBJECT
public:
    using ModelFactory = std::function<std::unique_ptr<QuickSwitcherModel>(QObject *parent)>;

    QuickSwitcherView(ModelFactory makeModel, QWidget *window);
    ~QuickSwitcherView() override;

    // Shows the switcher afresh, or hides it.
    void setShown(bool shown);
    bool isShown() const { return m_model != nullptr; }
    QuickSwitcherModel *model() const { return m_model.get(); }
    QLineEdit *field() const { return m_field; }
    QWidget *panel() const { return m_panel; }
    // The cells on screen, in flat order (for tests and accessibility checks).
    QList<SwitcherCell *> cells() const { return m_cells; }
    QList<SwitcherChip *> chips() const { return m_chips; }
    // Whether "Tab switches" shows beside the chips (only when they all fit).
    bool isHintShown() const;
    // The panel's arrival and the whole switcher's fade, each 0 at the start and 1 at rest.
    double arrival() const { return m_arrival; }
    double fade() const { return m_fade; }
    // The panel's rectangle as drawn now: scaled about its top edge and lifted while it arrives.
    QRectF drawnPanel() const;

Q_SIGNALS:
    void openRequested(const QuickSwitchItem &item, QuickSwitchAction action);
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void build();
    void refresh();
    void rebuildSections(const QList<QuickSwitchSection> &sections);
    void updateHighlight(const QList<QuickSwitchSection> &sections);
    void placePanel();
    bool handleKeyEvent(QKeyEvent *event);
    bool isOwnWindowEvent(QObject *watched) const;
    // Comes in (the switcher fades in, the panel arrives) or fades out and then hides.
    void startMotion(bool in);
    void stepMotion();
    // Ends the motion: the panel at rest and in the field's hands, or the switcher hidden.
    void settle();

    ModelFactory m_makeModel;
    std::unique_ptr<QuickSwitcherModel> m_model;
    QWidget *m_panel = nullptr;
    QLineEdit *m_field = nullptr;
    QToolButton *m_clear = nullptr;
    QLabel *m_glass = nullptr;
    QWidget *m_chipsRow = nullptr;
    QScrollArea *m_chipsScroll = nullptr;
    QLabel *m_tabHint = nullptr;
    QuickSwitchKindChips *m_kindChips = nullptr;
    QList<SwitcherChip *> m_chips;
    QWidget *m_chipsDivider = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    QLabel *m_empty = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_hints = nullptr;
    QList<SwitcherCell *> m_cells;
    QStringList m_shownIds;
    std::optional<int> m_lastShown;
    bool m_composing = false;
    QPixmap m_picture; // the panel, drawn in its place while it moves
    bool m_moving = false;
    quint64 m_motionTick = 0;
    double m_motionStart = 0; // Clock::monotonic() when the motion began
    bool m_leaving = false;
    bool m_quiet = false; // Reduce Motion: the panel only fades
    std::optional<MotionAnimation> m_arrivalCurve;
    std::optional<MotionAnimation> m_fadeCurve;
    double m_arrival = 1;
    double m_fade = 1;
};
