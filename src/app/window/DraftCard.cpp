/*
 * Shows a card over a window's content in which a sidebar draft is filled in, with everything
 * behind it dimmed and closed to clicks. The window holds the draft: the card writes each edit
 * there and reads it back through draft(), and Create and Cancel only ask the window to act.
 * DraftCardHost listens to the window and compares its current draft with the card on show, then
 * makes, replaces or removes the card and the cover over the toolbars. A card is put together in
 * order: the constructor, the rows, then addButtons(), which sets the rows into the body.
 */
#include "app/window/DraftCard.h"

#include "app/ContentState.h"
#include "browser/sidebar/SidebarDrafts.h"
#include "platform/SystemLook.h"
#include "settings/ThemePalette.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/ViewColours.h"

#include <QBoxLayout>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QMainWindow>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace {

// Used by the painted body, its shadow and the mask on its children, whose corners have to agree.
constexpr double kDraftCardRadius = 16;

}

// ---- The card

DraftCard::DraftCard(ContentState &window, const SidebarDraft &draft, const Look &look, QWidget *parent)
    : QWidget(parent), m_window(window), m_draft(draft), m_look(look), m_body(new QWidget(this)),
      m_column(new QVBoxLayout(m_body)), m_rows(new QVBoxLayout)
{
    // A positive width is fixed; otherwise the body may narrow with the window and grows no wider
    // than maxWidth.
    if (look.width > 0)
        m_body->setFixedWidth(look.width);
    else
        m_body->setMaximumWidth(look.maxWidth);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    outer->addStretch(1);
    auto *centre = new QHBoxLayout;
    centre->addStretch(1);
    // A flexible body gets stretch 100 against 1 on either side: of 1020 pixels it is offered
    // 1000, and what exceeds its maximum goes back to the sides. A fixed body needs no stretch and
    // is simply centred.
    centre->addWidget(m_body, look.width > 0 ? 0 : 100);
    centre->addStretch(1);
    outer->addLayout(centre);
    outer->addStretch(1);

    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // This layout belongs to no other until addButtons() adds it to m_column, so whatever is put
    // in m_column before then stands above the rows.
    m_rows->setContentsMargins(24, look.rowsTop, 24, 18);
    m_rows->setSpacing(0);
    m_body->installEventFilter(this);
}

// The value as the window holds it now. m_draft is the copy the card was made with and only tells
// the window which draft is meant, so read edited fields from here.
SidebarDraft DraftCard::draft() const
{
    return m_window.draftValue(m_draft);
}

QLineEdit *DraftCard::addNameField(const NameField &field)
{
    m_name = new QLineEdit(m_body);
    QFont nameFont = themedFont(field.size, QFont::Black);
    nameFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.4);
    m_name->setFont(nameFont);
    m_name->setFrame(false);
    m_name->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    m_name->setPlaceholderText(field.placeholder);
    m_name->setAccessibleName(field.accessibleName);
    m_name->setText(m_draft.name);
    m_rows->addWidget(m_name);
    // textEdited comes from the user's typing and not from setText(), so filling the field from
    // code does not come back as an edit.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &text) { edit([text](SidebarDraft &d) { d.name = text; }); });
    connect(m_name, &QLineEdit::returnPressed, this, &DraftCard::create);
    return m_name;
}

// Call this once, after the other rows are added: it ends by handing m_rows to m_column, and the
// separator and buttons land below whatever the rows hold by then.
void DraftCard::addButtons(const QString &hint, const QString &cancel, const QString &create)
{
    auto *line = new QFrame(m_body);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    QPalette linePalette = line->palette();
    // A plain line frame is drawn in the WindowText colour, so that is the role to tint.
    linePalette.setColor(QPalette::WindowText, ViewColours::withAlpha(ViewColours::primary(this), 0.12));
    line->setPalette(linePalette);
    m_rows->addWidget(line);
    m_rows->addSpacing(14);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    auto *hintLabel = new QLabel(hint, m_body);
    hintLabel->setObjectName(QStringLiteral("draftCardHint"));
    hintLabel->setFont(themedFont(11.5));
    hintLabel->setWordWrap(true);
    QPalette hintPalette = hintLabel->palette();
    hintPalette.setColor(QPalette::WindowText, ViewColours::secondary(this));
    hintLabel->setPalette(hintPalette);
    buttons->addWidget(hintLabel, 1);
    buttons->addSpacing(8);
    auto *cancelButton = new QPushButton(cancel, m_body);
    connect(cancelButton, &QPushButton::clicked, this, &DraftCard::cancel);
    buttons->addWidget(cancelButton);
    m_create = new QPushButton(create, m_body);
    connect(m_create, &QPushButton::clicked, this, &DraftCard::create);
    buttons->addWidget(m_create);
    m_rows->addLayout(buttons);
    m_column->addLayout(m_rows);
}

// Changes a copy of the window's current value, so edits build on one another: a new name is still
// there when the next edit alters another field. The refresh comes after the value is stored, so
// that draft() already gives the new one.
void DraftCard::edit(const std::function<void(SidebarDraft &)> &change)
{
    SidebarDraft next = draft();
    change(next);
    m_window.setDraftValue(m_draft, next);
    refresh();
}

void DraftCard::create()
{
    // Return in the name field gets here without the button, so the draft is tested at this point
    // too. One that cannot be saved leaves the card open as it is.
    if (!SidebarDrafts::canSave(draft(), DraftStores::shared()))
        return;
    m_window.createFromDraft();
}

void DraftCard::cancel()
{
    m_window.cancelDraft();
}

// Paints from back to front: the dimming over the whole area, the shadow, then the body's ground
// and outline. The child widgets draw themselves on top afterwards.
void DraftCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_look.veil) {
        QColor veil = palette().color(QPalette::Window);
        veil.setAlphaF(0.45);
        painter.fillRect(rect(), veil);
        painter.fillRect(rect(), QColor(0, 0, 0, int(255 * 0.12)));
    } else {
        painter.fillRect(rect(), QColor(0, 0, 0, 60));
    }
    // Moved in by half a pixel so that the outline, one pixel wide, stays inside the body's
    // geometry.
    const QRectF body = QRectF(m_body->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Six rounded shapes laid over each other, the widest and faintest first, so the shade deepens
    // towards the card. At i = 6 the alpha is 4 and the shape reaches 12 pixels past each side; at
    // i = 1 it is 29 and 2 pixels.
    for (int i = 6; i >= 1; --i) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, int(255 * 0.35 / (i * 3))));
        painter.drawRoundedRect(body.translated(0, m_look.shadowDrop).adjusted(-i * 2, -i, i * 2, i * 2),
                                kDraftCardRadius + i, kDraftCardRadius + i);
    }
    const auto background = ThemePalette::current().background;
    painter.setBrush(background ? background->color(SystemLook::shared().isDark()) : palette().color(QPalette::Window));
    painter.setPen(QPen(ViewColours::withAlpha(ViewColours::primary(this), 0.1), 1));
    painter.drawRoundedRect(body, kDraftCardRadius, kDraftCardRadius);
}

// What tops the body (a band) follows the card's rounding.
bool DraftCard::eventFilter(QObject *watched, QEvent *event)
{
    // A mask clips child widgets as well, which rounded painting beneath them would not do. It is
    // made from the body's size, so every resize needs a new one.
    if (watched == m_body && event->type() == QEvent::Resize) {
        QPainterPath path;
        path.addRoundedRect(QRectF(m_body->rect()), kDraftCardRadius, kDraftCardRadius);
        m_body->setMask(QRegion(path.toFillPolygon().toPolygon()));
    }
    return QWidget::eventFilter(watched, event);
}

// Qt passes a key that the focused child ignored up to its parent, which is how Escape pressed
// inside a field arrives here.
void DraftCard::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    if (m_look.returnCreates && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        create();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DraftCard::mousePressEvent(QMouseEvent *event)
{
    // The dimmed content behind the card takes no clicks.
    event->accept();
}

// ---- The toolbar cover

ToolbarCover::ToolbarCover(QMainWindow *window) : QWidget(window)
{
    // A child of the main window, because the bars lie outside the widget the card is laid over.
    setObjectName(QStringLiteral("toolbarCover"));
    setAttribute(Qt::WA_NoSystemBackground);
    window->installEventFilter(this);
    place();
    show();
    raise();
}

void ToolbarCover::place()
{
    auto *window = qobject_cast<QMainWindow *>(parentWidget());
    QWidget *content = window ? window->centralWidget() : nullptr;
    // Without a central widget there is no edge to measure to, so the cover shrinks to nothing.
    // With content starting at y = 74 it is 74 pixels high and as wide as the window.
    if (!content) {
        setGeometry({});
        return;
    }
    // From the window's top to the top of its content: the menu bar and the toolbars.
    setGeometry(0, 0, window->width(), std::max(0, content->geometry().top()));
    // Raised on each placing, so that it also lies above widgets added to the window since.
    raise();
}

bool ToolbarCover::eventFilter(QObject *watched, QEvent *event)
{
    // The window can be laid out again at an unchanged size, as when a toolbar is shown or hidden,
    // so layout requests count as well as resizes.
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        place();
    return QWidget::eventFilter(watched, event);
}

void ToolbarCover::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, int(255 * 0.12)));
}

void ToolbarCover::mousePressEvent(QMouseEvent *event)
{
    // An ignored mouse event would travel on to the main window; accepting it ends it here.
    event->accept();
}

void ToolbarCover::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void ToolbarCover::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

// ---- The host

DraftCardHost::DraftCardHost(ContentState &window, QWidget *host, SidebarDraft::Kind kind, Make make, bool coversToolbar)
    : QObject(host), m_window(window), m_host(host), m_kind(kind), m_make(std::move(make)), m_coversToolbar(coversToolbar)
{
    host->installEventFilter(this);
    // Either signal may bring news of the draft. update() compares before it acts, so being called
    // twice for one change does no harm, and the call below picks up a draft that is already
    // there.
    connect(&window, &ContentState::stateChanged, this, &DraftCardHost::update);
    connect(&window.panes(), &Panes::sidebarDraftChanged, this, &DraftCardHost::update);
    update();
}

// Removes what no longer fits, then makes what is missing. When a draft gives way to another of
// the same kind, both happen in one call: the old card goes, a new one is made, and the cover and
// the remembered focus stay.
void DraftCardHost::update()
{
    const auto draft = m_window.panes().sidebarDraft();
    const bool wanted = draft && draft->kind == m_kind;
    // The draft's id is read only when `wanted` is true, which implies that there is a draft.
    if (m_card && (!wanted || m_card->draftId() != draft->id)) {
        // The card may be the one that asked for this (Create, Esc): it goes once its
        // handler has returned.
        const bool hadFocus = m_card->isAncestorOf(QApplication::focusWidget());
        m_card->hide();
        m_card->deleteLater();
        // Cleared at once although the card lives on until its deferred deletion, so the test
        // further down sees that there is room for a new one.
        m_card = nullptr;
        // Hiding passed the keyboard to whatever came next (the sidebar's search field): it
        // goes back where it was before the card.
        if (hadFocus && m_focusBefore && m_focusBefore->isVisible() && !wanted)
            m_focusBefore->setFocus(Qt::OtherFocusReason);
        if (!wanted)
            m_focusBefore.clear();
    }
    if (!wanted && m_cover) {
        m_cover->hide();
        m_cover->deleteLater();
        m_cover = nullptr;
    }
    if (wanted && !m_card) {
        // Noted only when nothing is remembered yet. With a replaced card, the focus has by now
        // moved to wherever hiding the old one sent it, which is not the place to return to.
        if (!m_focusBefore)
            m_focusBefore = QApplication::focusWidget();
        m_card = m_make(m_window, *draft, m_host);
        // The card lies over the host outside any layout, so its size is set by hand here and
        // again by eventFilter() at each resize.
        m_card->setGeometry(m_host->rect());
        m_card->show();
        m_card->raise();
        if (m_card->nameField())
            m_card->nameField()->setFocus(Qt::OtherFocusReason);
        // Only a host inside a QMainWindow gets a cover, and one kept from a replaced card is used
        // again.
        if (auto *window = qobject_cast<QMainWindow *>(m_host->window()); m_coversToolbar && window && !m_cover)
            m_cover = new ToolbarCover(window);
    }
}

bool DraftCardHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && event->type() == QEvent::Resize && m_card)
        m_card->setGeometry(m_host->rect());
    return QObject::eventFilter(watched, event);
}
