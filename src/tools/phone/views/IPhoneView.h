#pragma once

#include "tools/phone/PhoneCopyTarget.h"
#include "tools/phone/PhoneLibrary.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

class DirectoryModel;
class IPhoneBrowser;
class QButtonGroup;
class QComboBox;
class QLabel;
class QMimeData;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QTreeWidget;

// The page of one attached phone: its state, its items by day with filters, and the copy
// bar. It reads everything from the browser and owns nothing but what is picked.
class IPhoneView : public QWidget {
    Q_OBJECT
public:
    // `pane`: where the copy's notice and Undo go (the active pane at the time).
    IPhoneView(IPhoneBrowser &browser, const QString &phoneID, std::function<DirectoryModel *()> pane,
               QWidget *parent = nullptr);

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
    QTreeWidget *list() const { return m_list; }

    // The pending drag of phone items: one for the whole program, replaced at each drag
    // start and taken by a drop on a sidebar row.
    struct Dragged {
        QString phone;
        QList<PhoneItem> items;
    };
    static std::optional<Dragged> &dragged();
    // Copies into the folder, never replacing a file; the pane gets the notice and Undo.
    // A workspace target copies into its first folder that is there, else into Pictures and
    // adds the copies to it. `done` gets whether a copy ran: not for a workspace that is gone.
    static void copyItems(IPhoneBrowser &browser, const QList<PhoneItem> &items, const QString &phone,
                          const PhoneCopyTarget &target, std::function<DirectoryModel *()> pane,
                          std::function<void(bool ran)> done = {});

private:
    void refresh();
    void rebuildList();
    void updateCopyBar();
    QList<PhoneItem> shownItems() const;
    // The page's lists for the phone's items, span, filter and on-this-computer set, made
    // again only when one of them changes.
    void recomputeLists();
    // Records the drag of the rows' items and gives its data: their ids, one a line.
    QMimeData *dragData(const QStringList &ids) const;
    QList<PhoneItem> picked() const;

    IPhoneBrowser &m_browser;
    QString m_phoneID;
    std::function<DirectoryModel *()> m_pane;
    QSet<QString> m_selected;
    PhoneLibrary::Filter m_filter = PhoneLibrary::Filter::notOnMac;
    PhoneLibrary::Span m_span = PhoneLibrary::Span::month;
    PhoneCopyTarget m_target;
    QList<PhoneItem> m_shown; // of the span and filter
    QList<PhoneItem> m_fresh; // of the span, not on this computer
    bool m_copying = false;
    bool m_opened = false;
    bool m_rebuilding = false;

    QLabel *m_name = nullptr;
    QLabel *m_line = nullptr;
    QStackedWidget *m_stack = nullptr;
    QLabel *m_stateTitle = nullptr;
    QLabel *m_stateDetail = nullptr;
    QProgressBar *m_progress = nullptr;
    QComboBox *m_spanBox = nullptr;
    QButtonGroup *m_chips = nullptr;
    QTreeWidget *m_list = nullptr;
    QLabel *m_empty = nullptr;
    QLabel *m_pickedText = nullptr;
    QPushButton *m_clear = nullptr;
    QToolButton *m_targetButton = nullptr;
    QPushButton *m_copy = nullptr;
    QProgressBar *m_spinner = nullptr;
};
