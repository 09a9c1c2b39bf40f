#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class AppSettings;
class DirectoryModel;

// What a pane shows in place of its listing when the Downloads folder in use cannot be
// opened: why, and the ways out (choose another folder, go back to the standard one, try
// again). A folder that may not serve as Downloads (the home folder, a system folder) is
// refused with a message. Main thread.
class DownloadsMissingView : public QWidget {
    Q_OBJECT
public:
    DownloadsMissingView(DirectoryModel *pane, const QString &reason, AppSettings &settings, QWidget *parent = nullptr);

    // Asks for a folder, starting at `start`; empty when cancelled. Tests put their own in.
    using FolderPicker = std::function<QString(QWidget *parent, const QString &start)>;
    static FolderPicker &picker();

    // Shows the picker and stores the picked folder as Downloads; false when cancelled or
    // refused (the refusal is shown).
    bool chooseFolder();
    void useStandardDownloads();

private:
    QPointer<DirectoryModel> m_pane;
    AppSettings &m_settings;
};
