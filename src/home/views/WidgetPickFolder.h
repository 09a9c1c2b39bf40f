#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

// What a Photo Frame or Pinned Folder shows while it has no folder to show: a line saying
// why and a small Pick a Folder… button. A Photo Frame draws its own pink title above,
// since its card has none.
class WidgetPickFolder : public QWidget {
    Q_OBJECT
public:
    WidgetPickFolder(bool photoFrame, bool gone, std::function<void()> pick, QWidget *parent = nullptr);

    static QString message(bool photoFrame, bool gone);
    QString messageText() const;
    QPushButton *button() const { return m_button; }

private:
    QLabel *m_message;
    QPushButton *m_button;
};

// Opens the free-standing folder panel (folders only, one of them, confirming with "Pick")
// and returns at once; `chosen` gets the folder's path if the user confirms one.
void openWidgetFolderPanel(std::function<void(const QString &)> chosen);
