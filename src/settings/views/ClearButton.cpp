#include "settings/views/ClearButton.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>

namespace ClearButton {

void add(QLineEdit *field)
{
    field->setClearButtonEnabled(true);
    // The action Qt adds for the button carries the name its button shows to readers.
    if (QAction *clear = field->findChild<QAction *>(QStringLiteral("_q_qlineeditclearaction")))
        clear->setText(QCoreApplication::translate("ClearButton", "Clear the search"));
}

}
