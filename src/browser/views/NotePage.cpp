/*
 * Builds a new page on each call, with its contents between two equal stretches so that they stay
 * centred vertically. The page belongs to `parent` and owns its labels and button; nothing is kept
 * between calls.
 */
#include "browser/views/NotePage.h"

#include "browser/views/ViewLook.h"
#include "platform/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace NotePage {

QWidget *make(QWidget *parent, const QString &symbol, const QString &title, const QString &text,
              const QString &button, std::function<void()> action)
{
    auto *page = new QWidget(parent);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->setSpacing(10);
    layout->addStretch(1);
    const ViewLook look = ViewLook::current(page);
    auto *icon = new QLabel(page);
    icon->setPixmap(Symbols::pixmap(symbol, 40, look.secondary, page->devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    icon->setAccessibleName(title);
    layout->addWidget(icon);
    auto *heading = new QLabel(title, page);
    heading->setFont(ViewLook::font(17, QFont::Bold));
    heading->setAlignment(Qt::AlignCenter);
    heading->setWordWrap(true);
    // Plain text keeps a title such as “<b>” from being read as markup.
    heading->setTextFormat(Qt::PlainText);
    heading->setObjectName(QStringLiteral("title"));
    layout->addWidget(heading);
    if (!text.isEmpty()) {
        auto *body = new QLabel(text, page);
        body->setAlignment(Qt::AlignCenter);
        body->setWordWrap(true);
        body->setTextFormat(Qt::PlainText);
        body->setMaximumWidth(440);
        body->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        body->setObjectName(QStringLiteral("description"));
        QPalette palette = body->palette();
        palette.setColor(QPalette::WindowText, look.secondary);
        body->setPalette(palette);
        // Between stretches rather than aligned, so the text gets its whole width and the
        // height its lines need.
        auto *row = new QHBoxLayout;
        row->addStretch(1);
        // The factor of 100 against 1 on each side gives the text nearly all the width until it
        // reaches its maximum of 440; what remains goes to the two stretches.
        row->addWidget(body, 100);
        row->addStretch(1);
        layout->addLayout(row);
    }
    if (!button.isEmpty()) {
        auto *push = new QPushButton(button, page);
        // With the page as context, the connection ends when the page is deleted. The action is
        // copied into the lambda, so the caller's own copy need not last.
        QObject::connect(push, &QPushButton::clicked, page, [action] {
            if (action)
                action();
        });
        layout->addSpacing(4);
        layout->addWidget(push, 0, Qt::AlignHCenter);
    }
    layout->addStretch(1);
    return page;
}

}
