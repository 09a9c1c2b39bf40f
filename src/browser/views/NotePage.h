#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace NotePage {

// A centred note: a symbol, a title, a line of text (none when empty) and an optional button.
// Its labels are named "title" and "description".
QWidget *make(QWidget *parent, const QString &symbol, const QString &title, const QString &text,
              const QString &button = {}, std::function<void()> action = {});

}
