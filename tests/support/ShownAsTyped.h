#pragma once

#include <QLabel>
#include <QStringList>
#include <QTextDocument>
#include <QWidget>

// Whether the labels of a sheet or alert show a text as typed. A name such as
// "<b>bold.txt" is a valid file name; a label that takes it for markup draws "bold.txt"
// in bold and hides the tags.
namespace ShownAsTyped {

// The texts of the labels under `root` that hold `typed` and would draw it as markup.
inline QStringList readAsMarkup(const QWidget *root, const QString &typed)
{
    QStringList found;
    for (const QLabel *label : root->findChildren<QLabel *>()) {
        const QString text = label->text();
        if (!text.contains(typed))
            continue;
        if (label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
            found.append(text);
    }
    return found;
}

// How many labels under `root` show `typed` as typed: as plain text, or escaped in markup.
inline int showing(const QWidget *root, const QString &typed)
{
    int count = 0;
    for (const QLabel *label : root->findChildren<QLabel *>()) {
        const QString text = label->text();
        const bool plain = label->textFormat() == Qt::PlainText
            || (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(text));
        if ((plain && text.contains(typed)) || (!plain && text.contains(typed.toHtmlEscaped())))
            ++count;
    }
    return count;
}

}
