/*
 * Swaps a search button and a search field in one toolbar slot. showsField() decides which of them
 * is visible, from the open flag and the text, and updateShown() applies that, so it has to run
 * after either changes. Typed text leaves through textEdited, while setSpec() brings in the
 * owner's text, prompt and focus counter.
 */
#include "app/window/ToolbarSearchItem.h"

#include "platform/Symbols.h"
#include "settings/ShortcutAction.h"
#include "settings/views/ClearButton.h"

#include <QAction>
#include <QLineEdit>
#include <QPointer>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>

ToolbarSearchItem::ToolbarSearchItem(QWidget *parent)
    : QWidget(parent), m_stack(new QStackedLayout(this)), m_button(new QToolButton(this)), m_field(new QLineEdit(this))
{
    setObjectName(QStringLiteral("search"));
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_button->setObjectName(QStringLiteral("searchButton"));
    m_button->setAutoRaise(true);
    m_button->setIcon(Symbols::icon(QStringLiteral("magnifyingglass")));
    m_button->setText(tr("Search"));
    m_button->setToolTip(ShortcutActions::withShortcut(tr("Search"), ShortcutAction::search));
    m_button->setAccessibleName(tr("Search"));
    m_field->setObjectName(QStringLiteral("searchField"));
    ClearButton::add(m_field);
    m_field->setFixedWidth(kFieldWidth);
    m_field->addAction(Symbols::icon(QStringLiteral("magnifyingglass")), QLineEdit::LeadingPosition)->setText(tr("Search"));
    m_stack->addWidget(m_button);
    m_stack->addWidget(m_field);

    connect(m_button, &QToolButton::clicked, this, &ToolbarSearchItem::open);
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString &text) {
        // m_updating is set while setSpec() writes into the field, which keeps the owner's own
        // text from coming back to it as an edit.
        if (m_updating || text == m_text)
            return;
        // Stored before the signal, so a handler that calls setSpec() at once has the last word on
        // the text.
        m_text = text;
        Q_EMIT textEdited(text);
    });
    // Qt sends this both for Return and for loss of focus; the focus test tells them apart.
    connect(m_field, &QLineEdit::editingFinished, this, [this] {
        if (m_field->hasFocus())
            return; // Return pressed: editing goes on
        if (m_text.isEmpty()) {
            m_isOpen = false;
            updateShown();
        }
    });
    updateShown();
}

bool ToolbarSearchItem::showsField() const
{
    return m_isOpen || !m_text.isEmpty();
}

void ToolbarSearchItem::setSpec(const QString &text, const QString &prompt, int focusRequests)
{
    m_updating = true;
    m_text = text;
    // Setting the same text again would move the cursor to the end while the user types, so equal
    // text is left alone.
    if (m_field->text() != text)
        m_field->setText(text);
    if (m_field->placeholderText() != prompt) {
        m_field->setPlaceholderText(prompt);
        m_field->setAccessibleName(prompt);
    }
    m_updating = false;
    // The first value is just recorded. With calls of 3, 3 and 4, only the third opens the field;
    // any different number counts, a lower one too.
    const bool asked = m_focusRequests && *m_focusRequests != focusRequests;
    m_focusRequests = focusRequests;
    if (asked)
        open();
    else
        updateShown();
}

void ToolbarSearchItem::open()
{
    m_isOpen = true;
    updateShown();
    // On the next turn, once the field is in place.
    QPointer<QLineEdit> field(m_field);
    // The field may be deleted before the timer fires, hence the guarded pointer.
    QTimer::singleShot(0, this, [field] {
        // A hidden field (Home has its own, which takes the request) never takes the keys.
        if (field && field->window() && field->isVisible()) {
            field->setFocus(Qt::ShortcutFocusReason);
            field->selectAll();
        }
    });
}

void ToolbarSearchItem::updateShown()
{
    m_stack->setCurrentWidget(showsField() ? static_cast<QWidget *>(m_field) : m_button);
    // Dropping the focus can send editingFinished, whose handler comes back here. The focus is
    // gone by then, so it ends after that one round.
    if (!showsField() && m_field->hasFocus())
        m_field->clearFocus();
}
