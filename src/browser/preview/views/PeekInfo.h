#pragma once

#include "platform/FileInfo.h"
#include "platform/FileItem.h"

#include <QWidget>

#include <optional>

class QGridLayout;
class QLabel;

// Peek's Info drawer: the facts of the shown file, read off the main thread, with
// placeholder bars until they arrive. Only the latest read of the shown item is applied,
// so a slower read of the previous file never lands on the next one. The panel gives it
// its width. Main thread.
class PeekInfo : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 280;

    explicit PeekInfo(QWidget *parent = nullptr);

    // Shows the placeholder and reads the facts of `item`, unless it is the item shown; an
    // application's version comes from `appVersion`, on the reading thread.
    void setItem(const FileItem &item, FileInfo::AppVersion appVersion = {});
    // The facts shown; none while they are read.
    const std::optional<FileInfo> &info() const { return m_info; }
    QString shownPath() const { return m_path; }
    // The value shown beside a label, as text; empty when there is no such row.
    QString valueOf(const QString &label) const;

Q_SIGNALS:
    void loaded();

private:
    void apply(const FileInfo &info);

    QString m_path;
    quint64 m_generation = 0;
    std::optional<FileInfo> m_info;
    QWidget *m_placeholder = nullptr;
    QWidget *m_table = nullptr;
    QGridLayout *m_grid = nullptr;
};
