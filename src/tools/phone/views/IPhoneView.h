#pragma once

#include "tools/phone/IPhoneBrowser.h"
#include "tools/phone/PhoneCopyTarget.h"
#include "tools/phone/PhoneLibrary.h"

#include <QDialog>
#include <QPointer>
#include <QDate>
#include <QHash>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class DirectoryModel;
class PhoneTileGrid;
class PhoneTileModel;
class QComboBox;
class QLabel;
class QMimeData;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class ClockTimer;
class QToolButton;

// The page of one attached phone: its state, its items by day with filters and the search
// in its screenshots' words, and the copy bar. It reads everything from the browser and
// owns nothing but what is picked.
class IPhoneView : public QWidget {
    Q_OBJECT
public:
    // `pane`: where the copy's notice and Undo go (the active pane at the time).
    IPhoneView(IPhoneBrowser &browser, const QString &phoneID, std::function<DirectoryModel *()> pane,
               QWidget *parent = nullptr);
    ~IPhoneView() override;

    static constexpr char kTargetKey[] = "iPhoneCopyTarget";

    // The folders offered by Copy to: Desktop, Documents, Downloads, Pictures, then the
    // sidebar's favourites that are there and not among them.
    static QStringList folderTargets();
    // The workspaces offered by Copy to: the active ones, in their order.
    static QList<PhoneCopyTarget> workspaceTargets();
    PhoneCopyTarget target() const { return m_target; }
    void setTarget(const PhoneCopyTarget &target);
    void setTarget(const QString &folder) { setTarget(PhoneCopyTarget::ofFolder(folder)); }
    // What the copy button copies now: the picked items shown, else the new ones.
    QList<PhoneItem> toCopy() const;
    void startCopy();
    void cancelCopy();

    // The pending drag of phone items: one for the whole program, replaced at each drag
    // start and taken by a drop on a sidebar row.
    struct Dragged {
        QString phone;
        QList<PhoneItem> items;
    };
    static std::optional<Dragged> &dragged();
    // Copies into the folder, never replacing a file; the pane gets the notice and Undo.
    // A workspace target copies into its first folder that is there, else into Pictures and
    // adds the copies to it. `done` gets whether a copy ran: not for a workspace that is
    // gone. Gives the browser's number of the copy, for cancelling it.
    static std::optional<quint64> copyItems(IPhoneBrowser &browser, const QList<PhoneItem> &items, const QString &phone,
                                            const PhoneCopyTarget &target, std::function<DirectoryModel *()> pane,
                                            std::function<void(bool ran)> done = {},
                                            std::function<void(const IPhoneBrowser::CopyProgress &)> progress = {});

    // The words of a search: folded as names are, split at white space.
    static QStringList searchWords(const QString &query);

    // The page's parts, for the window and its tests.
    PhoneTileGrid *list() const { return m_grid; }
    QPushButton *chip(PhoneLibrary::Filter filter) const;
    QComboBox *spanBox() const { return m_spanBox; }
    QLabel *searchLine() const { return m_searchLine; }
    QPushButton *copyButton() const { return m_copy; }
    QPushButton *cancelButton() const { return m_cancel; }
    QProgressBar *copyProgress() const { return m_progress; }
    // The title and detail of the message shown instead of the phone's items, when one is.
    QString messageTitle() const;
    QString messageDetail() const;
    // The look at one item, while it is open.
    QDialog *look() const { return m_look; }
    QSet<QString> selected() const { return m_selected; }

private:
    void buildReadyPage(QWidget *ready);
    void buildCopyBar(QWidget *ready, class QBoxLayout *into);
    void refresh();
    void showMessage(const QString &symbol, const QString &title, const QString &detail);
    void rebuildList();
    void updateCopyBar();
    void queryChanged();
    // Reads the span's screenshots while there is a search.
    void readText();
    // Takes the browser's sorted items and their lists after the phone's items changed.
    void sortItems();
    // The span's items (a start of the sorted items), the chip counts, and the shown items:
    // a start of one of the index's lists, or the search's matches; with their days.
    struct Shown {
        QList<int> rows; // positions among the sorted items; only the first `count` are shown
        int count = 0;
        QList<int> dayStarts;
    };
    Shown recomputeLists();
    // Records the drag of the rows' items and gives its data: their ids, one a line.
    QMimeData *dragData(const QStringList &ids) const;
    QList<PhoneItem> picked() const;
    qsizetype pickedCount() const;
    void click(int row, bool shift);
    void pickDay(int day);
    void openLook(const PhoneItem &item);

    IPhoneBrowser &m_browser;
    QString m_phoneID;
    std::function<DirectoryModel *()> m_pane;
    QSet<QString> m_selected;
    std::optional<QString> m_lastClicked;
    std::optional<QString> m_lastToggled; // undone by a double-click on the same item
    std::optional<QString> m_clickedBefore;
    PhoneLibrary::Filter m_filter = PhoneLibrary::Filter::notOnComputer;
    PhoneLibrary::Span m_span = PhoneLibrary::Span::month;
    PhoneCopyTarget m_target;
    std::shared_ptr<const PhoneLibrary::Index> m_index; // all items, newest first, and their lists
    QList<int> m_notOnComputer;       // positions among the sorted items of those not on this computer
    QList<int> m_notOnComputerStarts; // where in it a new day begins
    bool m_notOnComputerStale = true; // made again after the items or the marks changed
    qsizetype m_spanCount = 0;  // the span's items: the first of the sorted ones
    int m_pickedShown = 0;      // the shown items that are picked
    QHash<qint64, QString> m_titles; // day titles by Julian day, made on m_titlesMadeOn
    QDate m_titlesMadeOn;
    QSet<QString> m_onComputerNow;
    QStringList m_words;        // of the search; none: not searching
    int m_counts[5] = {0, 0, 0, 0, 0};
    int m_matches = 0;
    int m_tooLargeToRead = 0; // of the screenshots a search looks at
    std::optional<quint64> m_copyRun; // the copy started by the button, while it runs
    bool m_stopping = false;
    bool m_syncing = false;
    // The phone's state when the page last looked: it opens the phone when the phone
    // comes (back) connected, and again a moment after a reading that failed.
    std::optional<IPhoneBrowser::Phone::State> m_lastState;

    ClockTimer *m_retry = nullptr;      // opens again after a reading that failed
    ClockTimer *m_unlockPoll = nullptr; // tries a locked or untrusting phone again, quietly
    ClockTimer *m_statusPoll = nullptr; // the battery, read again every minute
    QStackedWidget *m_stack = nullptr;
    QLabel *m_messageSymbol = nullptr;
    QLabel *m_messageTitle = nullptr;
    QLabel *m_messageDetail = nullptr;
    QLabel *m_readingText = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_line = nullptr;
    QComboBox *m_spanBox = nullptr;
    QList<QPushButton *> m_chips;
    QStackedWidget *m_chipStack = nullptr;
    QLabel *m_searchLine = nullptr;
    QWidget *m_searchSpinner = nullptr;
    QStackedWidget *m_listStack = nullptr;
    PhoneTileModel *m_tiles = nullptr;
    PhoneTileGrid *m_grid = nullptr;
    QLabel *m_empty = nullptr;
    QLabel *m_pickedText = nullptr;
    QPushButton *m_clear = nullptr;
    QToolButton *m_targetButton = nullptr;
    QPushButton *m_copy = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_cancel = nullptr;
    QPointer<QDialog> m_look;
};
