#pragma once

#include "home/WidgetReadings.h"

#include <QWidget>

class QLabel;

#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;
class MonoDigitsLabel;
class WidgetPlainButton;

// The Downloads Inbox widget: how many items came into the Downloads folder in use during
// the last 7 days, the 4 newest as small tiles, and "Tidy Downloads ›". The count and the
// tiles open the folder; the Tidy line opens Tidy's preview of it. The folder is read off
// the main thread each time the widget comes on screen.
class DownloadsInboxWidget : public QWidget {
    Q_OBJECT
public:
    DownloadsInboxWidget(std::function<void()> open, std::function<void()> tidy, std::function<bool()> editing,
                         QWidget *parent = nullptr);

    static QString newThisWeekText(); // beside the count
    static QString noFolderText();    // instead of it when the folder is not there
    static QString tidyTitle();       // "Tidy Downloads ›"

    // The folder read (the Downloads folder in use when unset); tests point it elsewhere.
    void setFolderSource(std::function<QString()> folder) { m_folder = std::move(folder); }

    std::optional<int> count() const { return m_count; }
    QList<WidgetFile> newest() const { return m_newest; }
    QString countText() const;
    WidgetPlainButton *inboxButton() const { return m_inbox; }
    WidgetPlainButton *tidyButton() const { return m_tidy; }
    QWidget *tileRow() const { return m_row; }

Q_SIGNALS:
    void folderRead();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void read();
    // `files` of the folder, none when it is not there.
    void present(const std::optional<QList<WidgetFile>> &files);

    std::function<QString()> m_folder;
    std::optional<int> m_count;
    QList<WidgetFile> m_newest;
    int m_reading = 0;
    WidgetPlainButton *m_inbox;
    WidgetPlainButton *m_tidy;
    MonoDigitsLabel *m_countLabel;
    QLabel *m_newLabel;
    QWidget *m_row;
    QHBoxLayout *m_rowLayout;
};
