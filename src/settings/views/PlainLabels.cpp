#include "settings/views/PlainLabels.h"

#include <QLabel>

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
    for (QLabel *label : root->findChildren<QLabel *>())
        plain(label);
}

QString tip(const QString &text)
{
    if (text.isEmpty())
        return text;
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

}
