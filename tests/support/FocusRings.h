#pragma once

#include "settings/views/ToolbarFocusRing.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTest>
#include <QTextEdit>

// The stops the keyboard makes inside a page: steps the focus with Tab from where it is, up
// to `steps` times, and gives a line for each stop inside `page` that shows no focus ring (a
// control other than a text field that the page's ToolbarFocusRing does not surround), that
// is a bare scrolling frame, or that has no name a screen reader could say. Empty: every stop
// can be seen and named.
namespace FocusRings {

inline QString describe(QWidget *widget)
{
    return QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName() + QStringLiteral(" “")
        + (widget->accessibleName().isEmpty() ? widget->property("text").toString() : widget->accessibleName())
        + QStringLiteral("”");
}

inline bool isTextField(QWidget *widget)
{
    QWidget *field = widget;
    if (field->parentWidget() && (qobject_cast<QTextEdit *>(field->parentWidget()) || qobject_cast<QPlainTextEdit *>(field->parentWidget())))
        field = field->parentWidget();
    return qobject_cast<QLineEdit *>(field) || qobject_cast<QAbstractSpinBox *>(field) || qobject_cast<QTextEdit *>(field)
        || qobject_cast<QPlainTextEdit *>(field);
}

inline QStringList stopsWithoutRing(QWidget *page, int steps)
{
    QStringList faults;
    ToolbarFocusRing *ring = page->findChild<ToolbarFocusRing *>(QString(), Qt::FindDirectChildrenOnly);
    if (!ring)
        return {QStringLiteral("the page has no focus ring")};
    int inside = 0;
    for (int i = 0; i < steps; ++i) {
        QWidget *focus = QApplication::focusWidget();
        if (!focus)
            break;
        QTest::keyClick(focus, Qt::Key_Tab);
        QApplication::processEvents();
        focus = QApplication::focusWidget();
        if (!focus || !page->isAncestorOf(focus))
            continue;
        ++inside;
        if (isTextField(focus))
            continue;
        const QString what = describe(focus);
        if (qobject_cast<QAbstractScrollArea *>(focus) && !qobject_cast<QAbstractItemView *>(focus))
            faults << QStringLiteral("a scrolling frame takes the keyboard: ") + what;
        else if (ring->target() != focus || !ring->isVisible())
            faults << QStringLiteral("no ring: ") + what;
        if (focus->accessibleName().isEmpty() && focus->property("text").toString().isEmpty())
            faults << QStringLiteral("no name: ") + what;
    }
    if (inside == 0)
        faults << QStringLiteral("Tab never reached the page");
    faults.removeDuplicates();
    return faults;
}

}
