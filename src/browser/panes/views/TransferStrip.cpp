#include "browser/panes/views/TransferStrip.h"

#include "browser/model/DirectoryModel.h"
#include "browser/panes/Panes.h"
#include "browser/views/ViewLook.h"
#include "platform/Symbols.h"
#include "settings/views/PlainLabels.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A rounded card: fill and an optional border drawn inside its edge.
class Card : public QWidget {
public:
    Card(QColor fill, QColor border, QWidget *parent) : QWidget(parent), m_fill(fill), m_border(border) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        NameText::fillRounded(painter, QRectF(rect()), 9, m_fill);
        if (m_border.alpha() > 0)
            NameText::strokeRoundedInside(painter, QRectF(rect()), 9, 1, m_border);
    }

private:
    QColor m_fill, m_border;
};

QColor transferStripWithAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(alpha);
    return colour;
}

QLabel *symbol(const QString &name, const QColor &tint, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setFixedWidth(24);
    label->setAlignment(Qt::AlignCenter);
    label->setPixmap(Symbols::pixmap(name, 18, tint, parent->devicePixelRatioF()));
    return label;
}

QLabel *oneLine(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText); // names are shown as typed
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideMiddle, 520));
    label->setToolTip(PlainLabels::tip(text));
    return label;
}

}

TransferStrip::TransferStrip(Panes &panes, PaneTransferSource source, QWidget *parent)
    : QWidget(parent), m_panes(panes), m_source(std::move(source)), m_rows(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("transferStrip"));
    m_rows->setContentsMargins(14, 8, 14, 8);
    m_rows->setSpacing(6);
    connect(&panes, &Panes::modelsChanged, this, &TransferStrip::watchModels);
    watchModels();
}

void TransferStrip::watchModels()
{
    delete m_watchContext;
    m_watchContext = new QObject(this);
    // A window of one pane has no strip: its pane shows and asks on its own.
    if (m_source.watch && m_panes.models().size() >= 2)
        for (DirectoryModel *model : m_panes.models())
            m_source.watch(*model, m_watchContext, [this] { refresh(); });
    m_shown.clear();
    refresh();
}

void TransferStrip::refresh()
{
    QList<PaneTransferState> states;
    if (m_panes.models().size() >= 2)
        for (DirectoryModel *model : m_panes.models())
            states << (m_source.state ? m_source.state(*model) : PaneTransferState{});
    if (states == m_shown && m_rows->count() > 0)
        return;
    m_shown = states;
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_blocks = 0;
    for (int i = 0; i < states.size(); ++i) {
        const PaneTransferState &state = states.at(i);
        if (!state.hasWork())
            continue;
        ++m_blocks;
        DirectoryModel &pane = *m_panes.models().at(i);
        if (state.clash && state.clash->undecided > 0)
            m_rows->addWidget(clashCard(pane, *state.clash));
        if (state.running)
            m_rows->addWidget(transferCard(pane, *state.running));
        for (const auto &waiting : state.waiting)
            m_rows->addWidget(waitingRow(pane, waiting));
    }
    setVisible(m_blocks > 0);
}

QWidget *TransferStrip::transferCard(DirectoryModel &pane, const PaneTransferState::Running &running)
{
    const ViewLook look = ViewLook::current(this);
    auto *card = new Card(transferStripWithAlpha(look.primary, 0.05), transferStripWithAlpha(look.primary, 0.08), this);
    card->setObjectName(QStringLiteral("transferCard"));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(12);
    const bool copy = running.kind == TransferKind::copy;
    row->addWidget(symbol(copy ? QStringLiteral("doc.on.doc") : QStringLiteral("arrow.right.doc.on.clipboard"),
                          look.accent, card));
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(oneLine(PaneTransferTexts::currentLine(running), card));
    auto *bar = new QProgressBar(card);
    bar->setAccessibleName(tr("Progress"));
    bar->setTextVisible(false);
    bar->setMaximumHeight(6);
    if (const auto share = PaneTransferTexts::fraction(running)) {
        bar->setRange(0, 1000);
        bar->setValue(int(*share * 1000));
    } else {
        bar->setRange(0, 0);
    }
    column->addWidget(bar);
    auto *counts = new QLabel(PaneTransferTexts::countsLine(running), card);
    counts->setObjectName(QStringLiteral("transferCounts"));
    counts->setFont(ViewLook::captionFont());
    counts->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(counts);
    row->addLayout(column, 1);
    if (m_source.cancel) {
        auto *cancel = new QPushButton(tr("Cancel"), card);
        cancel->setToolTip(tr("Stop here; what's done stays, and Undo removes it"));
        QPointer<DirectoryModel> guarded(&pane);
        connect(cancel, &QPushButton::clicked, this, [this, guarded] {
            if (guarded)
                m_source.cancel(*guarded);
        });
        row->addWidget(cancel);
    }
    return card;
}

QWidget *TransferStrip::clashCard(DirectoryModel &pane, const PaneTransferState::Clash &clash)
{
    const QColor orange(0xF5, 0x9E, 0x0B);
    auto *card = new Card(transferStripWithAlpha(orange, 0.12), transferStripWithAlpha(orange, 0.4), this);
    card->setObjectName(QStringLiteral("clashCard"));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(12);
    row->addWidget(symbol(QStringLiteral("exclamationmark.triangle.fill"), orange, card));
    auto *column = new QVBoxLayout;
    column->setSpacing(3);
    auto *title = oneLine(tr("“%1” is already in “%2”").arg(clash.existingName, clash.folderName), card);
    QFont bold = title->font();
    bold.setWeight(QFont::DemiBold);
    title->setFont(bold);
    column->addWidget(title);
    const bool move = clash.kind == TransferKind::move;
    auto *details = new QLabel((move ? tr("There: %1  ·  Moving: %2") : tr("There: %1  ·  Copying: %2"))
                                   .arg(clash.existingDetail, clash.incomingDetail),
                               card);
    details->setFont(ViewLook::captionFont());
    details->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(details);
    QCheckBox *all = nullptr;
    if (clash.undecided >= 2) {
        all = new QCheckBox(tr("Do the same for all %1 with a name already there").arg(clash.undecided), card);
        all->setFont(ViewLook::captionFont());
        column->addWidget(all);
    }
    row->addLayout(column, 1);
    row->addSpacing(8);
    QPointer<DirectoryModel> guarded(&pane);
    if (m_source.stopClash) {
        auto *stop = new QPushButton(tr("Stop"), card);
        stop->setToolTip(move ? tr("Move nothing") : tr("Copy nothing"));
        connect(stop, &QPushButton::clicked, this, [this, guarded] {
            if (guarded)
                m_source.stopClash(*guarded);
        });
        row->addWidget(stop);
    }
    if (m_source.chooseClash) {
        using Choice = PaneTransferState::Choice;
        const struct {
            Choice choice;
            QString title;
            QString tip;
        } buttons[] = {
            {Choice::skip, tr("Skip"), {}},
            {Choice::replace, tr("Replace"), tr("The one already there goes to the Trash; Undo brings it back")},
            {Choice::keepBoth, tr("Keep Both"), tr("The new one gets a number: “%1”").arg(clash.keepBothName)},
        };
        for (const auto &b : buttons) {
            auto *button = new QPushButton(b.title, card);
            button->setToolTip(b.tip);
            if (b.choice == Choice::keepBoth)
                button->setDefault(true);
            const Choice choice = b.choice;
            QPointer<QCheckBox> tick(all);
            connect(button, &QPushButton::clicked, this, [this, guarded, choice, tick] {
                if (guarded)
                    m_source.chooseClash(*guarded, choice, tick && tick->isChecked());
            });
            row->addWidget(button);
        }
    }
    return card;
}

QWidget *TransferStrip::waitingRow(DirectoryModel &pane, const PaneTransferState::Waiting &waiting)
{
    const ViewLook look = ViewLook::current(this);
    auto *card = new Card(transferStripWithAlpha(look.primary, 0.03), QColor(Qt::transparent), this);
    card->setObjectName(QStringLiteral("waitingRow"));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(8);
    row->addWidget(symbol(QStringLiteral("clock"), look.secondary, card));
    auto *text = oneLine(tr("Waiting: %1").arg(waiting.statusText), card);
    text->setForegroundRole(QPalette::PlaceholderText);
    row->addWidget(text, 1);
    if (m_source.removeWaiting) {
        auto *remove = new QToolButton(card);
        remove->setAutoRaise(true);
        remove->setIcon(Symbols::icon(QStringLiteral("xmark"), look.secondary));
        remove->setToolTip(tr("Take it out of the queue; nothing is copied or moved"));
        remove->setAccessibleName(tr("Remove from the queue"));
        QPointer<DirectoryModel> guarded(&pane);
        const QUuid id = waiting.id;
        connect(remove, &QToolButton::clicked, this, [this, guarded, id] {
            if (guarded)
                m_source.removeWaiting(*guarded, id);
        });
        row->addWidget(remove);
    }
    return card;
}
