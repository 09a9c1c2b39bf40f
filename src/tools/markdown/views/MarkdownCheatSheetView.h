#pragma once

#include "tools/markdown/MarkdownCheatSheet.h"

#include <QFrame>
#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;
class QVBoxLayout;

// One line of the cheat sheet: what to type, how it reads, its note, and a copy button. A
// click anywhere on it runs `put`; the button always copies.
class CheatSheetRow : public QFrame {
    Q_OBJECT
public:
    CheatSheetRow(const MarkdownCheatSheet::Entry &entry, QWidget *parent = nullptr);
    const MarkdownCheatSheet::Entry &entry() const { return m_entry; }
    void setCopied(bool copied);
    void setCanPut(bool canPut);

    std::function<void()> put;
    std::function<void()> copy;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    MarkdownCheatSheet::Entry m_entry;
    QToolButton *m_copy;
    bool m_copied = false;
    bool m_hovering = false;
    bool m_canPut = false;
};

// The cheat sheet of the Markdown syntax, group by group. While lines can be put in (Edit
// or Split) a click on a line puts it in at the cursor; otherwise it copies the line.
class MarkdownCheatSheetView : public QWidget {
    Q_OBJECT
public:
    MarkdownCheatSheetView(bool canPut, std::function<void(const MarkdownCheatSheet::Entry &)> put,
                           QWidget *parent = nullptr);
    void setCanPut(bool canPut);
    bool canPut() const { return m_canPut; }
    QString copied() const { return m_copied; }
    void putOrCopy(const MarkdownCheatSheet::Entry &entry);
    void copy(const QString &syntax);
    QList<CheatSheetRow *> rows() const { return m_rows; }

    static constexpr double kCopiedSeconds = 1.4;

private:
    void setCopied(const QString &syntax);

    bool m_canPut;
    std::function<void(const MarkdownCheatSheet::Entry &)> m_put;
    QString m_copied;
    QList<CheatSheetRow *> m_rows;
    QLabel *m_hint;
};
