#pragma once

#include "settings/SettingsNavigation.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

class QVBoxLayout;

// The building blocks every settings page is drawn with, so all pages share one look: a
// scrolling form with the page's title and one line about it, titled cards of rows with
// hairlines between them, rows with a title, an explanation and a control, switch rows,
// small footers, long lists that fold to their first rows, and rows reordered by dragging.
// Main thread.

// The scrolling form of one page. A go-to request of the navigation scrolls its heading
// into view; the heading's card shows an outline until the request is over.
class SettingsForm : public QScrollArea {
    Q_OBJECT
public:
    SettingsForm(const QString &title, const QString &line, QWidget *parent = nullptr,
                 SettingsNavigation *navigation = nullptr);
    void setHeader(QWidget *header);
    void addGroup(QWidget *group);
    // Drops every group (a page drawn again from its stores).
    void clearGroups();
    SettingsNavigation &navigation() const { return *m_navigation; }

    // Seconds: the wait before scrolling to a heading, and before its outline goes.
    static constexpr double kScrollDelay = 0.08;
    static constexpr double kHighlightSeconds = 1.8;

private:
    void scrollToFocus();

    SettingsNavigation *m_navigation;
    QVBoxLayout *m_groups;
    QVBoxLayout *m_top;
    QWidget *m_header = nullptr;
};

// A titled card of rows with a footer under it.
class SettingsGroup : public QWidget {
    Q_OBJECT
public:
    explicit SettingsGroup(const std::optional<QString> &title, QWidget *parent = nullptr,
                           const std::optional<QString> &note = std::nullopt);
    // A divider goes before every row but the first.
    void addRow(QWidget *row);
    void setFooter(QWidget *footer);
    std::optional<QString> title() const { return m_title; }
    int rowCount() const { return m_rows; }
    // The card's outline while the navigation asks for this heading.
    bool isHighlighted() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::optional<QString> m_title;
    QWidget *m_card;
    QVBoxLayout *m_cardLayout;
    QVBoxLayout *m_layout;
    QWidget *m_footer = nullptr;
    int m_rows = 0;
};

// The switch control of the settings.
class SettingsToggle : public QAbstractButton {
    Q_OBJECT
public:
    explicit SettingsToggle(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A row: a title, an optional explanation under it, and a control at the trailing edge.
class SettingsRow : public QWidget {
    Q_OBJECT
public:
    SettingsRow(const QString &title, const std::optional<QString> &detail, QWidget *control,
                QWidget *parent = nullptr);
    QLabel *titleLabel() const { return m_title; }
    QLabel *detailLabel() const { return m_detail; }
    QWidget *control() const { return m_control; }

private:
    QLabel *m_title;
    QLabel *m_detail = nullptr;
    QWidget *m_control;
};

// A row whose control is a switch, named by the row's title.
class SettingsSwitch : public SettingsRow {
    Q_OBJECT
public:
    SettingsSwitch(const QString &title, const std::optional<QString> &detail, bool on,
                   std::function<void(bool)> changed, QWidget *parent = nullptr);
    SettingsToggle *toggle() const { return m_toggle; }

private:
    SettingsToggle *m_toggle;
};

// A segmented picker: one checkable button per choice, exactly one chosen. `chosen` runs
// when the user picks another segment; setCurrent() changes the shown choice quietly.
class SettingsSegments : public QWidget {
    Q_OBJECT
public:
    SettingsSegments(const QString &accessibleName, const QStringList &titles, int current,
                     std::function<void(int)> chosen, QWidget *parent = nullptr);
    int current() const;
    void setCurrent(int index);
    QAbstractButton *segment(int index) const;
    int count() const { return int(m_buttons.size()); }

private:
    QList<QAbstractButton *> m_buttons;
};

// The small text under a card.
class SettingsFooter : public QLabel {
    Q_OBJECT
public:
    enum class Tone { secondary, error };
    explicit SettingsFooter(const QString &text, Tone tone = Tone::secondary, QWidget *parent = nullptr);
    void setTone(Tone tone);
};

// A row of the standard frame holding any content (a button and a flexible space, a list
// row): 14 points at the sides, 8 above and below, at least 42 high.
QWidget *settingsRowFrame(QWidget *content, QWidget *parent = nullptr);

// Adds the rows of a long list to `group`: with fewer than six items, or while
// `showsAll`, every item; otherwise the first four and a button "Show N More" (with six or
// more shown whole, "Show Fewer"), which calls `toggled`.
void addFoldingRows(SettingsGroup *group, int count, bool showsAll, const std::function<QWidget *(int)> &row,
                    const std::function<void()> &toggled);

// Makes `row` draggable within its list: dragging it over another row of the same list
// calls `move` with the dragged row's index and the destination before which it goes.
// `dragging` is the list's shared state (which row is being dragged).
struct ReorderState {
    std::optional<QUuid> dragging;
};
void makeReorderRow(QWidget *row, const QUuid &id, const std::function<QList<QUuid>()> &ids,
                    const std::shared_ptr<ReorderState> &state, const std::function<void(int from, int to)> &move);

// The coloured square of a page (its symbol on the page's colour).
class SettingsIcon : public QWidget {
    Q_OBJECT
public:
    explicit SettingsIcon(SettingsPage page, QWidget *parent = nullptr);
    static QPixmap pixmap(SettingsPage page, qreal devicePixelRatio);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SettingsPage m_page;
};

// The card colour: white in the light appearance, white at 5 % in the dark.
QColor settingsCardColour(const QWidget *widget);
