#pragma once

#include "tools/markdown/MarkdownDocument.h"

#include <QList>
#include <QObject>

class QListWidget;
class QTimer;

// Puts a whole outline's rows into its list a slice per turn of the event loop, so a file
// with thousands of headings never holds one turn up. The rows shown are always the first
// headings, row i heading i. Main thread.
class MarkdownOutlineRows : public QObject {
    Q_OBJECT
public:
    MarkdownOutlineRows(QListWidget *list, const QList<MarkdownDocument::Heading> *headings);

    // Shows every heading's row in place of the list's rows: the first slice now.
    void replaceAll();
    // Puts in at once the rows still waiting.
    void finish();
    // Headings [from, from + removed) were replaced by `added` new ones (the headings are
    // already the new ones): the rows follow, a long run of new rows a slice per turn.
    void edit(qsizetype from, qsizetype removed, qsizetype added);
    bool isFilling() const;

private:
    void putIn(qsizetype most);

    QListWidget *m_list;
    const QList<MarkdownDocument::Heading> *m_headings;
    QTimer *m_next;
};
