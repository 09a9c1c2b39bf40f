#include "bookmarks/views/AddLinkBar.h"

#include "app/ContentState.h"
#include "bookmarks/AddLinkEntry.h"
#include "bookmarks/Bookmarks.h"
#include "bookmarks/BookmarksUI.h"
#include "browser/model/DirectoryModel.h"
#include "browser/panes/Panes.h"
#include "platform/Symbols.h"
#include "settings/ThemePalette.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/ViewColours.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace {

// The field row's rounding, and how far its shadow falls.
constexpr double kRowRadius = 12;
constexpr int kShadowDrop = 4;
// The red of the line that says no link was found.
const QColor kErrorRed(0xFF, 0x3B, 0x30);

}

AddLinkBar::AddLinkBar(const AddLinkRequest &request, BookmarksUI &ui, std::function<QUndoStack *()> undo,
                       std::function<void()> close, QWidget *parent)
    : QWidget(parent),
      m_request(request),
      m_ui(ui),
      m_undo(std::move(undo)),
      m_close(std::move(close)),
      m_collection(request.collection)
{
    setObjectName(QStringLiteral("addLinkBar"));
    setAccessibleName(tr("Add Link"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 10, 16, 6);
    column->setSpacing(4);

    m_row = new QWidget(this);
    auto *row = new QHBoxLayout(m_row);
    row->setContentsMargins(14, 7, 8, 7);
    row->setSpacing(10);
    m_symbol = new QLabel(m_row);
    m_symbol->setPixmap(Symbols::pixmap(QStringLiteral("link"), 16, ThemePalette::current().sidebarIcon.color(),
                                        devicePixelRatioF()));
    row->addWidget(m_symbol);

    m_field = new QLineEdit(m_row);
    m_field->setFrame(false);
    m_field->setFont(themedFont(14));
    m_field->setPlaceholderText(tr("Paste a link (%1), or type one", "Add-link bar: the field's placeholder; the value is the Paste key")
                                    .arg(QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText)));
    m_field->setAccessibleName(tr("Link"));
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    row->addWidget(m_field, 1);

    m_site = new QLabel(m_row);
    m_site->setObjectName(QStringLiteral("addLinkSite"));
    m_site->setFont(themedFont(11.5));
    m_site->setFixedHeight(22);
    const QColor chip = ViewColours::withAlpha(ViewColours::primary(this), 0.06);
    m_site->setStyleSheet(QStringLiteral("QLabel { background: rgba(%1,%2,%3,%4); color: %5; border-radius: 11px; padding: 0 8px; }")
                              .arg(chip.red())
                              .arg(chip.green())
                              .arg(chip.blue())
                              .arg(chip.alpha())
                              .arg(ViewColours::secondary(this).name()));
    row->addWidget(m_site);

    m_collections = new QComboBox(m_row);
    m_collections->setAccessibleName(tr("Collection"));
    m_collections->setToolTip(tr("The collection it goes in"));
    m_collections->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    row->addWidget(m_collections);
    connect(m_collections, &QComboBox::activated, this, [this](int index) {
        const QVariant id = m_collections->itemData(index);
        m_collection = id.isValid() ? std::optional<QUuid>(id.toUuid()) : std::nullopt;
    });

    m_add = new QPushButton(tr("Add", "Add-link bar: saves the typed link"), m_row);
    m_add->setDefault(true);
    row->addWidget(m_add);
    m_cancel = new QPushButton(tr("Cancel"), m_row);
    row->addWidget(m_cancel);
    column->addWidget(m_row);

    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("addLinkNote"));
    m_note->setFont(themedFont(11));
    m_note->setContentsMargins(14, 0, 0, 0);
    m_note->setWordWrap(true);
    column->addWidget(m_note);

    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(m_field, &QLineEdit::textChanged, this, [this] {
        m_triedAdding = false;
        refresh();
    });
    connect(m_field, &QLineEdit::returnPressed, this, &AddLinkBar::add);
    connect(m_add, &QPushButton::clicked, this, &AddLinkBar::add);
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_close(); });
    connect(&m_ui.store(), &Bookmarks::collectionsChanged, this, &AddLinkBar::fillCollections);
    fillCollections();
    refresh();
    setFocusProxy(m_field);
}

void AddLinkBar::fillCollections()
{
    const QList<BookmarkCollection> &collections = m_ui.store().collections();
    // The choice stays while its collection does.
    if (m_collection && std::none_of(collections.cbegin(), collections.cend(),
                                     [this](const BookmarkCollection &c) { return c.id == *m_collection; }))
        m_collection.reset();
    m_collections->clear();
    m_collections->addItem(tr("No collection"));
    for (const BookmarkCollection &c : collections)
        m_collections->addItem(Symbols::icon(c.symbol.value_or(BookmarkCollection::defaultSymbol())), c.name, c.id);
    m_collections->setCurrentIndex(m_collection ? std::max(0, m_collections->findData(*m_collection)) : 0);
    m_collections->setVisible(!collections.isEmpty());
}

void AddLinkBar::refresh()
{
    const QString text = m_field->text();
    const std::optional<QUrl> link = AddLinkEntry::foundLink(text);
    m_site->setVisible(link.has_value());
    if (link)
        m_site->setText(AddLinkEntry::site(*link));
    m_add->setEnabled(AddLinkEntry::canAdd(text));
    const AddLinkEntry::Note note = AddLinkEntry::note(text, m_triedAdding);
    m_note->setText(note.text);
    QPalette colours = m_note->palette();
    colours.setColor(QPalette::WindowText, note.isError ? kErrorRed : ViewColours::secondary(this));
    m_note->setPalette(colours);
    m_note->setProperty("isError", note.isError);
    // The field tells a listener what is wrong with it.
    m_field->setAccessibleDescription(note.isError ? note.text : QString());
}

void AddLinkBar::add()
{
    m_triedAdding = true;
    const QString text = m_field->text();
    const std::optional<QUrl> link = AddLinkEntry::canAdd(text) ? AddLinkEntry::foundLink(text) : std::nullopt;
    if (!link) {
        refresh();
        return;
    }
    m_ui.saveLink(*link, m_collection, m_request.workspace, m_undo ? m_undo() : nullptr);
    Q_EMIT saved();
    m_close();
}

void AddLinkBar::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        m_close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AddLinkBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(m_row->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A soft shadow of black at 12%, falling a little below the row.
    painter.setPen(Qt::NoPen);
    for (int i = 5; i >= 1; --i) {
        painter.setBrush(QColor(0, 0, 0, int(255 * 0.12 / (i * 2))));
        painter.drawRoundedRect(box.translated(0, kShadowDrop).adjusted(-i, -i / 2.0, i, i), kRowRadius + i, kRowRadius + i);
    }
    const ThemePalette theme = ThemePalette::current();
    QColor material = theme.panel ? theme.panel->color() : palette().color(QPalette::Base);
    painter.setBrush(material);
    painter.setPen(QPen(ViewColours::withAlpha(ViewColours::accent(), 0.6), 1));
    painter.drawRoundedRect(box, kRowRadius, kRowRadius);
}

AddLinkBarHost::AddLinkBarHost(ContentState &window, QWidget *parent)
    : QWidget(parent), m_window(window), m_ui(&BookmarksUI::shared())
{
    setObjectName(QStringLiteral("addLinkBarHost"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(&window.panes(), &Panes::addingLinkChanged, this, &AddLinkBarHost::follow);
    // A request waits until a browser window is key; the key window takes it, once.
    connect(m_ui, &BookmarksUI::requestsChanged, this, &AddLinkBarHost::take, Qt::QueuedConnection);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &AddLinkBarHost::take, Qt::QueuedConnection);
    follow();
}

void AddLinkBarHost::take()
{
    const bool key = window() && window() == QApplication::activeWindow() && !QApplication::activeModalWidget();
    if (!m_ui || !key || !m_ui->adding())
        return;
    const AddLinkRequest request = *m_ui->adding();
    m_ui->setAdding(std::nullopt);
    noteFocus();
    m_window.panes().setAddingLink(request);
}

void AddLinkBarHost::noteFocus()
{
    // Where the keyboard is as the request arrives, before the window reacts to it.
    if (m_bar)
        return;
    QWidget *focus = QApplication::focusWidget();
    m_focusBefore = focus && focus->window() == window() && !isAncestorOf(focus) ? focus : nullptr;
}

void AddLinkBarHost::follow()
{
    const std::optional<AddLinkRequest> request = m_window.panes().addingLink();
    if (m_bar && request && m_bar->request().id == request->id)
        return;
    // The old bar may be inside its own Add or Cancel: it goes once that has returned.
    QPointer<AddLinkBar> old = m_bar;
    m_bar.clear();
    if (!request) {
        if (old) {
            QWidget *back = m_focusBefore;
            m_focusBefore.clear();
            if (back && back->isVisible() && back->isEnabled() && back->window() == window())
                back->setFocus(Qt::OtherFocusReason);
            else if (DirectoryModel *pane = m_window.active())
                pane->wantKeys();
            old->hide();
            old->deleteLater();
        }
        hide();
        return;
    }
    if (!old && !m_focusBefore)
        noteFocus();
    QPointer<ContentState> state(&m_window);
    if (!m_ui)
        return;
    m_bar = new AddLinkBar(
        *request, *m_ui,
        [state]() -> QUndoStack * {
            DirectoryModel *pane = state ? state->active() : nullptr;
            return pane ? pane->actions().undoStack() : nullptr;
        },
        [this] { closeBar(); }, this);
    connect(m_bar, &AddLinkBar::saved, this, &AddLinkBarHost::tellSaved);
    layout()->addWidget(m_bar);
    show();
    m_bar->field()->setFocus(Qt::OtherFocusReason);
    if (old) {
        old->hide();
        old->deleteLater();
    }
}

void AddLinkBarHost::tellSaved()
{
    // The Bookmarks and workspace pages show the bookmarks toast themselves; elsewhere the
    // pane says what was saved, with the same Undo.
    const auto page = m_window.panes().page();
    if ((page && page->kind == PanesPage::Kind::bookmarks) || m_window.workspacePage())
        return;
    const std::optional<BookmarksUI::Toast> toast = m_ui ? m_ui->toast() : std::nullopt;
    DirectoryModel *pane = m_window.active();
    if (!toast || !pane)
        return;
    PaneToast shown = PaneToast::make(toast->text, std::nullopt, bool(toast->undo));
    shown.isError = toast->isError;
    if (toast->undo)
        pane->actions().showToast(shown, toast->undo);
    else
        pane->actions().showToast(shown);
}

void AddLinkBarHost::closeBar()
{
    m_window.panes().setAddingLink(std::nullopt);
}
