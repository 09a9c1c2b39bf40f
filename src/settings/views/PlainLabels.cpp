/*
 * Keeps Qt from reading names as markup in labels and tooltips. Labels are switched to plain text;
 * tooltip text is escaped and wrapped in markup of its own instead.
 */
#include "settings/views/PlainLabels.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>

namespace PlainLabels {

void keep(QWidget *root)
{
    if (!root)
        return;
    auto plain = [](QLabel *label) {
        if (label->textFormat() == Qt::AutoText)
            label->setTextFormat(Qt::PlainText);
    };
    if (auto *label = qobject_cast<QLabel *>(root))
        plain(label);
    // findChildren searches every depth but leaves out the root, hence the separate check above.
    for (QLabel *label : root->findChildren<QLabel *>())
        plain(label);
}

QLabel *label(const QString &text, const QFont &font, const QColor &colour, QWidget *parent)
{
    auto *made = new QLabel(text, parent);
    made->setFont(font);
    made->setTextFormat(Qt::PlainText);
    if (colour.isValid()) {
        QPalette palette = made->palette();
        palette.setColor(QPalette::WindowText, colour);
        made->setPalette(palette);
    }
    return made;
}

QString tip(const QString &text)
{
    // Wrapping an empty text would make it non-empty, and a blank tooltip could then appear.
    if (text.isEmpty())
        return text;
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

bool showItemTip(QAbstractItemView *view, QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return false;
    auto *help = static_cast<QHelpEvent *>(event);
    // Where there is no item the index is invalid and its text empty, so a tip still showing is
    // hidden.
    const QString text = view->indexAt(help->pos()).data(Qt::ToolTipRole).toString();
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), tip(text), view->viewport());
    return true;
}

}
