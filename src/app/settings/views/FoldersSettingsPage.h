#pragma once

#include "settings/window/SettingsKit.h"

#include <functional>

class AppSettings;
class DefaultFileManager;
class QPushButton;

// The Files and Folders page: which of the user's folders the program could open at the
// last check (checked again on request, off the main thread), the folder used as
// Downloads, the quotes Copy Path puts round paths, and which program is the desktop's file
// manager now, with the way to make it this one.
class FoldersSettings : public SettingsForm {
    Q_OBJECT
public:
    // Picks a folder for Downloads; an empty text when the user cancelled.
    using FolderPicker = std::function<QString(QWidget *parent, const QString &start)>;
    // `fileManager`: none, the shared one.
    explicit FoldersSettings(AppSettings &settings, QWidget *parent = nullptr, FolderPicker picker = {},
                             DefaultFileManager *fileManager = nullptr);

    static QString accessHeading();
    bool isChecking() const { return m_checking; }
    void checkAgain();
    // Asks for a folder and takes it as Downloads unless it is a protected place (judged on
    // the path the links lead to); a refusal shows under the row in the error look.
    void pickDownloadsFolder();

Q_SIGNALS:
    void checkFinished();

protected:
    // What the desktop says is read again as the page comes into sight: an entry installed
    // or a default changed elsewhere is not all watched.
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();

    AppSettings &m_settings;
    DefaultFileManager &m_fileManager;
    FolderPicker m_picker;
    bool m_checking = false;
    QString m_refusal;
    bool m_rebuildQueued = false;
};
