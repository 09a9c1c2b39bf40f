#include "workspaces/views/NewWorkspaceCard.h"

#include "app/ContentState.h"
#include "browser/sidebar/SidebarDrafts.h"
#include "platform/Symbols.h"
#include "settings/views/ViewColours.h"
#include "settings/ThemePalette.h"
#include "workspaces/Workspaces.h"
#include "workspaces/views/CoverBand.h"
#include "workspaces/views/SwatchRow.h"
#include "workspaces/views/WorkspaceCover.h"
#include "workspaces/views/WorkspaceLook.h"
#include "workspaces/views/WorkspaceView.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QThreadPool>

namespace {

constexpr int kCardMaxWidth = 600;

QLabel *rowLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(WorkspaceLook::font(12));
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
    label->hide();
    return label;
}

}

NewWorkspaceCard::NewWorkspaceCard(ContentState &window, const SidebarDraft &draft, QWidget *parent)
    : QWidget(parent), m_window(window), m_draft(draft), m_body(new QWidget(this)), m_band(new CoverBand(draft.colour, m_body)),
      m_icon(new QLabel(m_body)), m_name(new QLineEdit(m_body)), m_nameProblem(problemLabel(m_body)),
      m_description(new QLineEdit(m_body)), m_descriptionProblem(problemLabel(m_body)), m_swatches(nullptr),
      m_summary(new QLabel(m_body)), m_create(new QPushButton(tr("Create", "The New Workspace card's button"), m_body))
{
    setObjectName(QStringLiteral("newWorkspaceCard"));
    m_body->setObjectName(QStringLiteral("newWorkspaceCardBody"));
    m_body->setAccessibleName(tr("New Workspace", "Accessibility: the New Workspace card"));
    m_body->setMaximumWidth(kCardMaxWidth);
    m_body->setAutoFillBackground(false);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    outer->addStretch(1);
    auto *centre = new QHBoxLayout;
    centre->addStretch(1);
    centre->addWidget(m_body, 100);
    centre->addStretch(1);
    outer->addLayout(centre);
    outer->addStretch(1);

    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_band->setFixedHeight(84);
    column->addWidget(m_band);
    auto *rows = new QVBoxLayout;
    rows->setContentsMargins(24, 0, 24, 18);
    rows->setSpacing(0);
    // The icon rises 30 points into the band.
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    rows->addSpacing(int(56 * 0.88) - 30 + 4);
    rows->addSpacing(10);
    QFont nameFont = WorkspaceLook::font(26, QFont::Black);
    nameFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.4);
    m_name->setFont(nameFont);
    m_name->setFrame(false);
    m_name->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    m_name->setPlaceholderText(tr("Untitled", "Placeholder of a new workspace's name"));
    m_name->setAccessibleName(tr("New workspace's name", "Accessibility: the New Workspace card's name field"));
    m_name->setText(draft.name);
    rows->addWidget(m_name);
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
    colourRow->addWidget(rowLabel(tr("Colour", "The New Workspace card's colour row"), m_body));
    m_swatches = new SwatchRow(draft.colour, [this](quint32 colour) { edit([colour](SidebarDraft &d) { d.colour = colour; }); },
                               m_body);
    colourRow->addWidget(m_swatches);
    colourRow->addStretch(1);
    rows->addLayout(colourRow);
    rows->addSpacing(12);

    auto *startRow = new QHBoxLayout;
    startRow->setSpacing(0);
    startRow->addWidget(rowLabel(tr("Start with", "The New Workspace card's row of what a workspace starts with"), m_body));
    if (!draft.folders.isEmpty()) {
        m_summary->setFont(WorkspaceLook::font(13));
        QPalette palette = m_summary->palette();
        palette.setColor(QPalette::WindowText, ViewColours::secondary(this));
        m_summary->setPalette(palette);
        m_summary->setWordWrap(true);
        startRow->addWidget(m_summary, 1);
        // The summary looks at the chosen items on the disk: read it off the main thread.
        QPointer<QLabel> label(m_summary);
        QThreadPool::globalInstance()->start([label, draft] {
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
        // What a start needs: the picker for folders and files; the saved links for a link.
        const StartChoice choices[] = {
            {SidebarDraft::Start::empty, tr("Empty", "A new workspace's start"), QStringLiteral("return"), true},
            {SidebarDraft::Start::folders, tr("Folders and Files…", "A new workspace's start"),
             QStringLiteral("folder.badge.plus"), WorkspaceView::pickerInstalled()},
            {SidebarDraft::Start::link, tr("Paste Link", "A new workspace's start"), QStringLiteral("link"), false},
        };
        auto *segments = new QHBoxLayout;
        segments->setSpacing(0);
        for (const StartChoice &choice : choices) {
            auto *button = new QPushButton(Symbols::icon(WorkspaceLook::symbol(choice.symbol, QStringLiteral("square"))),
                                           choice.title, m_body);
            button->setCheckable(true);
            button->setEnabled(choice.available);
            button->setAccessibleName(choice.title);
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
    auto *line = new QFrame(m_body);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    QPalette linePalette = line->palette();
    linePalette.setColor(QPalette::WindowText, ViewColours::withAlpha(ViewColours::primary(this), 0.12));
    line->setPalette(linePalette);
    rows->addWidget(line);
    rows->addSpacing(14);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    auto *hint = new QLabel(draft.folders.isEmpty()
                                ? tr("Nothing is moved. Esc cancels and nothing is made.", "The New Workspace card's hint")
                                : tr("Esc cancels and nothing is made.", "The New Workspace card's hint with chosen items"),
                            m_body);
    hint->setFont(WorkspaceLook::font(11.5));
    hint->setWordWrap(true);
    QPalette hintPalette = hint->palette();
    hintPalette.setColor(QPalette::WindowText, ViewColours::secondary(this));
    hint->setPalette(hintPalette);
    buttons->addWidget(hint, 1);
    buttons->addSpacing(8);
    auto *cancelButton = new QPushButton(tr("Cancel", "The New Workspace card's button"), m_body);
    connect(cancelButton, &QPushButton::clicked, this, &NewWorkspaceCard::cancel);
    buttons->addWidget(cancelButton);
    connect(m_create, &QPushButton::clicked, this, &NewWorkspaceCard::create);
    buttons->addWidget(m_create);
    rows->addLayout(buttons);
    column->addLayout(rows);

    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &text) { edit([text](SidebarDraft &d) { d.name = text; }); });
    connect(m_description, &QLineEdit::textEdited, this,
            [this](const QString &text) { edit([text](SidebarDraft &d) { d.description = text; }); });
    connect(m_name, &QLineEdit::returnPressed, this, &NewWorkspaceCard::create);
    connect(m_description, &QLineEdit::returnPressed, this, &NewWorkspaceCard::create);
    m_body->installEventFilter(this);
    refresh();
    m_name->setFocus(Qt::OtherFocusReason);
}

SidebarDraft NewWorkspaceCard::draft() const
{
    return m_window.draftValue(m_draft);
}

void NewWorkspaceCard::edit(const std::function<void(SidebarDraft &)> &change)
{
    SidebarDraft next = draft();
    change(next);
    m_window.setDraftValue(m_draft, next);
    refresh();
}

QString NewWorkspaceCard::nameProblem() const
{
    return m_nameProblem->isVisibleTo(this) ? m_nameProblem->text() : QString();
}

QString NewWorkspaceCard::startSummary() const
{
    return m_summary->text();
}

void NewWorkspaceCard::refresh()
{
    const SidebarDraft current = draft();
    const DraftStores &stores = DraftStores::shared();
    const auto name = SidebarDrafts::nameProblem(current, stores);
    m_nameProblem->setText(name.value_or(QString()));
    m_nameProblem->setVisible(name.has_value());
    const auto description = Workspaces::descriptionProblem(current.description);
    m_descriptionProblem->setText(description.value_or(QString()));
    m_descriptionProblem->setVisible(description.has_value());
    m_create->setEnabled(SidebarDrafts::canSave(current, stores));
    WorkspaceLook::tintButton(m_create, current.colour);
    m_band->setColour(current.colour);
    m_swatches->setChosen(current.colour);
    for (int i = 0; i < m_starts.size(); ++i)
        m_starts.at(i)->setChecked(int(current.start) == i);
    m_icon->setPixmap(WorkspaceCover::iconPixmap(current.colour, 56, devicePixelRatioF()));
    m_icon->adjustSize();
    m_icon->move(24, 84 - 30);
    m_icon->raise();
}

void NewWorkspaceCard::create()
{
    if (!SidebarDrafts::canSave(draft(), DraftStores::shared()))
        return;
    m_window.createFromDraft();
}

void NewWorkspaceCard::cancel()
{
    m_window.cancelDraft();
}

void NewWorkspaceCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(0, 0, 0, 60));
    const QRectF body = QRectF(m_body->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);
    for (int i = 6; i >= 1; --i) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, int(255 * 0.35 / (i * 3))));
        painter.drawRoundedRect(body.translated(0, 8).adjusted(-i * 2, -i, i * 2, i * 2), 16 + i, 16 + i);
    }
    const auto background = ThemePalette::current().background;
    painter.setBrush(background ? background->color() : palette().color(QPalette::Window));
    painter.setPen(QPen(ViewColours::withAlpha(ViewColours::primary(this), 0.1), 1));
    painter.drawRoundedRect(body, 16, 16);
}

// The band's corners follow the card's rounding.
bool NewWorkspaceCard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_body && event->type() == QEvent::Resize) {
        QPainterPath path;
        path.addRoundedRect(QRectF(m_body->rect()), 16, 16);
        m_body->setMask(QRegion(path.toFillPolygon().toPolygon()));
        m_icon->move(24, 84 - 30);
    }
    return QWidget::eventFilter(watched, event);
}

void NewWorkspaceCard::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

void NewWorkspaceCard::mousePressEvent(QMouseEvent *event)
{
    // The dimmed content behind the card takes no clicks.
    event->accept();
}

NewWorkspaceCardHost::NewWorkspaceCardHost(ContentState &window, QWidget *host)
    : QObject(host), m_window(window), m_host(host)
{
    host->installEventFilter(this);
    connect(&window, &ContentState::stateChanged, this, &NewWorkspaceCardHost::update);
    update();
}

void NewWorkspaceCardHost::update()
{
    const auto draft = m_window.panes().sidebarDraft();
    const bool wanted = draft && draft->kind == SidebarDraft::Kind::workspace;
    if (m_card && (!wanted || m_card->draftId() != draft->id)) {
        // The card may be the one that asked for this (Create, Esc): it goes once its
        // handler has returned.
        m_card->hide();
        m_card->deleteLater();
        m_card = nullptr;
    }
    if (wanted && !m_card) {
        m_card = new NewWorkspaceCard(m_window, *draft, m_host);
        m_card->setGeometry(m_host->rect());
        m_card->show();
        m_card->raise();
        m_card->nameField()->setFocus(Qt::OtherFocusReason);
    }
}

bool NewWorkspaceCardHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && event->type() == QEvent::Resize && m_card)
        m_card->setGeometry(m_host->rect());
    return QObject::eventFilter(watched, event);
}
