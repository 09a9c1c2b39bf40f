#pragma once

#include "platform/DesktopEntry.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// The in-program application picker (Open With › Other…): every application the desktop's
// menu shows, with its icon, narrowed by a search field; one is chosen with the button or a
// double-click. Cancelling changes nothing. Window-modal and asynchronous: `chosen` runs
// once the user confirms. Given the words for it, a line under the list offers to make the
// chosen application the one that always opens that kind of file. Main thread.
class AppChooser : public QDialog {
    Q_OBJECT
public:
    AppChooser(const QString &title, const QString &buttonText, const QList<DesktopEntry> &apps, QWidget *parent);

    // Shows a chooser over `parent`'s window and runs `chosen` with the application picked.
    static AppChooser *ask(QWidget *parent, const QString &title, const QString &buttonText,
                           const QList<DesktopEntry> &apps, std::function<void(const DesktopEntry &)> chosen);
    // The same with the "always" line worded `alwaysText`; `chosen` also gets whether it was ticked.
    static AppChooser *askRemembering(QWidget *parent, const QString &title, const QString &buttonText,
                                      const QList<DesktopEntry> &apps, const QString &alwaysText,
                                      std::function<void(const DesktopEntry &, bool always)> chosen);

    std::optional<DesktopEntry> current() const;
    void setSearch(const QString &text);
    int shownCount() const;
    // Shows the "always" line with these words (empty: no line).
    void setAlwaysText(const QString &text);
    bool always() const;

private:
    void refilter();

    QList<DesktopEntry> m_apps;
    QLineEdit *m_search;
    QListWidget *m_list;
    QPushButton *m_choose;
    QCheckBox *m_always = nullptr;
};
