#pragma once

#include "browser/search/QuickSwitchItem.h"
#include "home/views/HomeCollage.h"
#include "home/views/HomeWidgetViews.h"

#include <QPointer>
#include <QWidget>

class DirectoryModel;

class ContentState;
class HomeResults;
class HomeResultsShadow;
class HomeSearch;
class HomeSearchCard;
class HomeShortcutsSection;
class HomeWidgetsSection;
class HomeRecentSection;
class HomeFieldExample;
class HomeMotionEffect;
class HomeTween;
class QMenu;
class QLabel;
class QLineEdit;
class QScrollArea;
class QToolButton;

// The Home page of a browser window: the greeting, the search card with the Home field
// over the window's HomeSearch, and the results laid over the page while a search shows.
// Results open as a double-click would (a file) or through the window's panes (places,
// workspaces, links). Questions and toasts of the active pane show over the page too.
// View state (highlight, focus, flash) lives as long as the page. Main thread.
class HomeView : public QWidget {
    Q_OBJECT
public:
    // The card's flash after a focus request lasts this long (seconds).
    static constexpr double kFlash = 0.45;
    // The words beside the search field's lock.
    static QString onThisComputerNote();
    // The width of the search card and of the column under it.
    static constexpr int kCardWidth = 760;

    HomeView(ContentState &window, HomeSearch &search, QWidget *parent = nullptr);
    ~HomeView() override;

    QLineEdit *field() const { return m_field; }
    HomeResults *results() const { return m_results; }
    // The Shortcuts section while it is shown.
    HomeShortcutsSection *shortcuts() const { return m_shortcutsBox && !m_shortcutsBox->isHidden() ? m_shortcuts : nullptr; }
    // The Widgets section while it is shown.
    HomeWidgetsSection *widgets() const { return m_widgetsBox && !m_widgetsBox->isHidden() ? m_widgets : nullptr; }
    // The Customize menu as it is when it opens.
    QMenu *customizeMenu() const { return m_customizeMenu; }
    QToolButton *customizeButton() const { return m_customize; }
    // The sticker collage while it is placed (see collageFits()).
    HomeCollageLayer *collage() const { return m_collage; }
    // What the sticker picker is open for; none closes it.
    void setStickerPick(const std::optional<StickerPick> &pick);
    std::optional<StickerPick> stickerPick() const { return m_stickerPick; }
    // Whether the page is wide enough to hold the collage beside its 760-point column.
    bool collageFits() const;
    // Whether a section's switch ("homeShows…") is on.
    static bool shows(const QString &key);
    QString greetingText() const;
    // The example text behind the empty field (hidden while there is text or a chip).
    HomeFieldExample *fieldExample() const { return m_example; }
    // The arrival of the page's items, in page order: the greeting, the search card, the chips
    // and the widgets, Shortcuts and Recent sections, each with its own delay.
    struct Arrival {
        QWidget *item;
        double delay;
        HomeTween *progress; // 0 before the arrival, 1 once arrived
        HomeMotionEffect *effect;
    };
    const QList<Arrival> &arrivals() const { return m_arrivals; }
    // The opacity of the block under the card: 0.35 while results cover it.
    double belowOpacity() const;
    // Whether the glass shows behind the page now ("homeTranslucent", where it can).
    bool showsGlass() const { return m_glass; }
    bool isSearching() const;
    bool isFieldFocused() const { return m_fieldFocused; }
    bool isFlashing() const { return m_flash; }
    int highlighted() const { return m_highlighted; }
    // Opens a result: a file as a double-click would (Home stays), anything else through
    // the window's panes; the search is noted among the recent searches first.
    void openResult(const QuickSwitchItem &item, bool alternate);

    // Tab walks the page as it reads: the column top to bottom, each row's controls from the
    // left, each card's own before the next card's, then the Customize button.
    void orderTabs();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    static void openFile(DirectoryModel *pane, const QString &path);
    // The width of the page's widest section, and the column's room for it.
    int columnWidth() const;
    void fitColumn();
    bool fieldKeyPress(QKeyEvent *event);
    void setFieldFocused(bool focused);
    void focusRequested();
    void searchChanged();
    void updateResults();
    void placeResults();
    void updateFieldRow();
    void showSections();
    void showBox(QWidget *box, bool shown, bool eased);
    HomeWidgetContext::Actions widgetActions();
    void fillCustomizeMenu();
    void placeCollage();
    void addArrival(QWidget *item, double delay, bool below);
    void applyArrival(const Arrival &arrival);
    void playArrival();
    void placeExample();
    void applyGlass();
    void placeResultsShadow();

    QPointer<ContentState> m_window;
    HomeSearch &m_search;
    QScrollArea *m_scroll;
    QWidget *m_column;
    QLabel *m_greeting;
    HomeSearchCard *m_card;
    QLineEdit *m_field;
    QToolButton *m_clear;
    QToolButton *m_picked;
    QWidget *m_below;
    HomeTween *m_dim;
    HomeFieldExample *m_example;
    QList<Arrival> m_arrivals;
    bool m_arrived = false;
    HomeResults *m_results;
    HomeTween *m_resultsShown;
    HomeMotionEffect *m_resultsLook;
    HomeResultsShadow *m_resultsShadow;
    HomeWidgetsSection *m_widgets = nullptr;
    QWidget *m_widgetsBox = nullptr;
    HomeShortcutsSection *m_shortcuts = nullptr;
    QWidget *m_shortcutsBox = nullptr;
    HomeRecentSection *m_recent = nullptr;
    QWidget *m_recentBox = nullptr;
    QToolButton *m_customize;
    QMenu *m_customizeMenu;
    HomeCollageLayer *m_collage = nullptr;
    std::optional<StickerPick> m_stickerPick;
    int m_highlighted = 0;
    bool m_fieldFocused = false;
    bool m_flash = false;
    bool m_glass = false;
    std::optional<bool> m_nothingBelow;
};
