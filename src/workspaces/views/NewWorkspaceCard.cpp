/*
 * Builds the card that edits a workspace draft, and the host that moves the keyboard once the card
 * has gone. The fields, swatches and start buttons write to the draft through edit(), and
 * refresh() reads the draft back into problem texts, colours, ticks and the Create button, so the
 * draft and not the widgets holds the card's state. A draft that already has folders gets a
 * summary, read on a worker, in place of the start buttons. The host notes which page was open
 * when a card appeared and compares it after the card closes to tell whether a new page was
 * opened.
 */
#include "workspaces/views/NewWorkspaceCard.h"

#include "app/ContentState.h"
#include "browser/panes/Panes.h"
#include "browser/sidebar/SidebarDrafts.h"
#include "platform/Symbols.h"
#include "platform/WorkerPools.h"
#include "settings/views/ViewColours.h"
#include "workspaces/Workspaces.h"
#include "workspaces/views/CoverBand.h"
#include "workspaces/views/SwatchRow.h"
#include "workspaces/views/WorkspaceCover.h"
#include "workspaces/views/WorkspaceLook.h"
#include "workspaces/views/WorkspaceView.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr int kCardMaxWidth = 600;

QLabel *rowLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(WorkspaceLook::font(12));
    // The same width in each row lines up the swatches and the start choices.
    label->setFixedWidth(92);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ViewColours::secondary(parent));
    label->setPalette(palette);
    return label;
}

QLabel *problemLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setFont(WorkspaceLook::font(12));
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0xE5, 0x48, 0x4D));
    label->setPalette(palette);
    // Hidden from the start, so it takes no room in the layout until refresh() has a problem to
    // show.
    label->hide();
    return label;
}

}

// The child widgets are made in the initialiser list on body(), which works because the DraftCard
// base is constructed before any member.
NewWorkspaceCard::NewWorkspaceCard(ContentState &window, const SidebarDraft &draft, QWidget *parent)
    : DraftCard(window, draft, Look{0, kCardMaxWidth, 0, false, 8, false}, parent), m_band(new CoverBand(draft.colour, body())),
      m_icon(new QLabel(body())), m_nameProblem(problemLabel(body())), m_description(new QLineEdit(body())),
      m_descriptionProblem(problemLabel(body())), m_summary(new QLabel(body()))
{
    setObjectName(QStringLiteral("newWorkspaceCard"));
    QWidget *cardBody = body();
    cardBody->setObjectName(QStringLiteral("newWorkspaceCardBody"));
    cardBody->setAccessibleName(tr("New Workspace", "Accessibility: the New Workspace card"));
    cardBody->setAutoFillBackground(false);

    m_band->setFixedHeight(84);
    column()->addWidget(m_band);
    QVBoxLayout *rows = this->rows();
    // The icon rises 30 points into the band.
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Comes to 49 - 30 + 4 = 23 points, 33 with the next spacing. The 56-point icon is not in the
    // layout and hangs 26 points below the band, so this gap keeps the name clear of it.
    rows->addSpacing(int(56 * 0.88) - 30 + 4);
    rows->addSpacing(10);
    addNameField({26, tr("Untitled", "Placeholder of a new workspace's name"),
                  tr("New workspace's name", "Accessibility: the New Workspace card's name field")});
    rows->addSpacing(4);
    rows->addWidget(m_nameProblem);
    rows->addSpacing(6);
    m_description->setFont(WorkspaceLook::font(14));
    m_description->setFrame(false);
    m_description->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    m_description->setPlaceholderText(tr("Add a description", "Placeholder of a new workspace's description"));
    m_description->setAccessibleName(tr("New workspace's description", "Accessibility: the New Workspace card's description field"));
    m_description->setText(draft.description);
    rows->addWidget(m_description);
    rows->addSpacing(4);
    rows->addWidget(m_descriptionProblem);
    rows->addSpacing(16);

    auto *colourRow = new QHBoxLayout;
    colourRow->setSpacing(0);
    colourRow->addWidget(rowLabel(tr("Colour", "The New Workspace card's colour row"), cardBody));
    // The callback only changes the draft; band, icon and Create button take their colour from it
    // in refresh().
    m_swatches = new SwatchRow(draft.colour, [this](quint32 colour) { edit([colour](SidebarDraft &d) { d.colour = colour; }); },
                               cardBody);
    colourRow->addWidget(m_swatches);
    colourRow->addStretch(1);
    rows->addLayout(colourRow);
    rows->addSpacing(12);

    auto *startRow = new QHBoxLayout;
    startRow->setSpacing(0);
    startRow->addWidget(rowLabel(tr("Start with", "The New Workspace card's row of what a workspace starts with"), cardBody));
    // With items already chosen there is nothing left to pick: m_starts stays empty and the loop
    // over it in refresh() does nothing.
    if (!draft.folders.isEmpty()) {
        m_summary->setFont(WorkspaceLook::font(13));
        QPalette palette = m_summary->palette();
        palette.setColor(QPalette::WindowText, ViewColours::secondary(this));
        m_summary->setPalette(palette);
        m_summary->setWordWrap(true);
        startRow->addWidget(m_summary, 1);
        // The summary looks at the chosen items on the disk: read it off the main thread.
        QPointer<QLabel> label(m_summary);
        // The draft is copied into the job, so later edits cannot change it while it is read. The
        // card may close before the job ends: the result is posted to qApp, which does not depend
        // on the card, and the label is tested and used only there, on the main thread.
        WorkerPools::start(WorkerPools::Pool::WorkspaceReaders, [label, draft] {
            const QString text = SidebarDrafts::summary(draft);
            QMetaObject::invokeMethod(qApp, [label, text] {
                if (label)
                    label->setText(text);
            });
        });
    } else {
        m_summary->hide();
        struct StartChoice {
            SidebarDraft::Start start;
            QString title;
            QString symbol;
            bool available;
        };
        // What a start needs: the picker for folders and files; the link start for a link.
        const StartChoice choices[] = {
            {SidebarDraft::Start::empty, tr("Empty", "A new workspace's start"), QStringLiteral("return"), true},
            {SidebarDraft::Start::folders, tr("Folders and Files…", "A new workspace's start"),
             QStringLiteral("folder.badge.plus"), WorkspaceView::pickerInstalled()},
            {SidebarDraft::Start::link, tr("Paste Link", "A new workspace's start"), QStringLiteral("link"), ContentState::hasLinkStart()},
        };
        auto *segments = new QHBoxLayout;
        segments->setSpacing(0);
        for (const StartChoice &choice : choices) {
            auto *button = new QPushButton(Symbols::icon(WorkspaceLook::symbol(choice.symbol, QStringLiteral("square"))),
                                           choice.title, cardBody);
            button->setCheckable(true);
            // A start that cannot be carried out here stays in the row but disabled, so the
            // indexes do not shift.
            button->setEnabled(choice.available);
            button->setAccessibleName(choice.title);
            // Copied out of the loop, since the choices array is gone by the time a button is
            // clicked.
            const SidebarDraft::Start start = choice.start;
            connect(button, &QPushButton::clicked, this, [this, start] { edit([start](SidebarDraft &d) { d.start = start; }); });
            segments->addWidget(button);
            m_starts.append(button);
        }
        startRow->addLayout(segments);
        startRow->addStretch(1);
    }
    rows->addLayout(startRow);
    rows->addSpacing(18);
    // The promise that nothing is moved is made only for a draft without chosen items.
    addButtons(draft.folders.isEmpty()
                   ? tr("Nothing is moved. Esc cancels and nothing is made.", "The New Workspace card's hint")
                   : tr("Esc cancels and nothing is made.", "The New Workspace card's hint with chosen items"),
               tr("Cancel", "The New Workspace card's button"), tr("Create", "The New Workspace card's button"));

    // textEdited reports typing only, so setting the text from code, as above, does not write back
    // to the draft.
    connect(m_description, &QLineEdit::textEdited, this,
            [this](const QString &text) { edit([text](SidebarDraft &d) { d.description = text; }); });
    connect(m_description, &QLineEdit::returnPressed, this, &NewWorkspaceCard::create);
    // Must come after the swatches and start buttons are made: refresh() uses m_swatches without a
    // check.
    refresh();
    nameField()->setFocus(Qt::OtherFocusReason);
}

QString NewWorkspaceCard::nameProblem() const
{
    // Asks whether the label would show if the card did, so the answer is right even while the
    // card itself is not on screen.
    return m_nameProblem->isVisibleTo(this) ? m_nameProblem->text() : QString();
}

QString NewWorkspaceCard::startSummary() const
{
    // Empty until the worker has delivered its text, and for good on a card that offers the start
    // buttons.
    return m_summary->text();
}

void NewWorkspaceCard::refresh()
{
    // One copy of the draft serves the whole refresh, so all parts show the same state.
    const SidebarDraft current = draft();
    const DraftStores &stores = DraftStores::shared();
    const auto name = SidebarDrafts::nameProblem(current, stores);
    m_nameProblem->setText(name.value_or(QString()));
    // A problem is present or absent as an optional; the label's visibility follows that, not
    // whether its text is empty.
    m_nameProblem->setVisible(name.has_value());
    const auto description = Workspaces::descriptionProblem(current.description);
    m_descriptionProblem->setText(description.value_or(QString()));
    m_descriptionProblem->setVisible(description.has_value());
    // Asks the draft rules directly rather than looking at the two labels, so a draft can be
    // refused for a reason neither of them shows.
    createButton()->setEnabled(SidebarDrafts::canSave(current, stores));
    WorkspaceLook::tintButton(createButton(), current.colour);
    m_band->setColour(current.colour);
    m_swatches->setChosen(current.colour);
    for (int i = 0; i < m_starts.size(); ++i)
        m_starts.at(i)->setChecked(int(current.start) == i);
    m_icon->setPixmap(WorkspaceCover::iconPixmap(current.colour, 56, devicePixelRatioF()));
    m_icon->adjustSize();
    // No layout places the icon: its top goes to 84 - 30 = 54, and raise() keeps it above the band
    // it overlaps.
    m_icon->move(24, 84 - 30);
    m_icon->raise();
}

bool NewWorkspaceCard::eventFilter(QObject *watched, QEvent *event)
{
    // Puts the icon back in place after a resize. The event is not consumed, as the base class
    // filters the same events.
    if (watched == body() && event->type() == QEvent::Resize)
        m_icon->move(24, 84 - 30);
    return DraftCard::eventFilter(watched, event);
}

NewWorkspaceCardHost::NewWorkspaceCardHost(ContentState &window, QWidget *host)
    : DraftCardHost(
          window, host, SidebarDraft::Kind::workspace,
          [](ContentState &w, const SidebarDraft &draft, QWidget *parent) { return new NewWorkspaceCard(w, draft, parent); },
          false),
      m_window(window), m_host(host)
{
    // Connected after the base host's own, so the card has already come or gone here.
    connect(&window, &ContentState::stateChanged, this, &NewWorkspaceCardHost::follow);
    connect(&window.panes(), &Panes::sidebarDraftChanged, this, &NewWorkspaceCardHost::follow);
    // A draft may already be open when the host is made, and no signal would report that card.
    follow();
}

// Runs on two signals, often for the same change; a second call finds the card equal to m_shown
// and does nothing.
void NewWorkspaceCardHost::follow()
{
    DraftCard *now = draftCard();
    if (now && now != m_shown)
        m_pageBefore = m_window.workspacePage();
    // Worked out before m_shown is overwritten. m_shown turns null when its card is destroyed, so
    // a closing is noticed only while the old card object still exists; a different card in its
    // place counts as closed too.
    const bool closed = m_shown && now != m_shown;
    m_shown = now;
    if (!closed)
        return;
    // Create opens the new workspace's page in place of what held the keyboard (the window
    // opens it just after the card goes): the page takes the keyboard, rather than
    // whatever field came next.
    QPointer<NewWorkspaceCardHost> self(this);
    // Waits for the next turn of the event loop, when the new page is open. If page A was open and
    // the card was cancelled, A is still there and the focus stays put; after Create the page is
    // B, which differs from A.
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->m_host || !self->m_window.workspacePage() ||
            self->m_window.workspacePage() == self->m_pageBefore)
            return;
        for (WorkspaceView *page : self->m_host->window()->findChildren<WorkspaceView *>()) {
            if (!page->isVisible())
                continue;
            QWidget *focus = QApplication::focusWidget();
            // Focus already on the page or in one of its fields is left alone; with no focus
            // anywhere the page takes it.
            if (focus != page && !page->isAncestorOf(focus))
                page->setFocus(Qt::OtherFocusReason);
            // Only the first visible page is considered.
            return;
        }
    });
}
