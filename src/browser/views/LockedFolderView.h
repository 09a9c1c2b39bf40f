#pragma once

#include "platform/FolderAccess.h"

#include <QWidget>

#include <functional>

class QLabel;

// The page a pane shows in place of a folder it may not read: the folder's name, why (its
// owner, group and mode as `ls -ld` shows them, or the parent that can't be passed), and
// Try Again. The reason is read off the main thread. Nothing is changed on disk.
class LockedFolderView : public QWidget {
    Q_OBJECT
public:
    LockedFolderView(const QString &title, const QString &path, std::function<void()> tryAgain,
                     QWidget *parent = nullptr);

    QString reason() const;
    // For tests: the reason from a finding, as the page shows it.
    void showFinding(const FolderAccess::Finding &finding);

Q_SIGNALS:
    void reasonShown();

private:
    QLabel *m_reason;
};
