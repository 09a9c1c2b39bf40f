/*
 * Shows what is ticked in one kind's review and starts the move to the Trash. All its state comes
 * from the model: a relevant signal leads to refresh, which counts everything again, and the
 * button just calls the model.
 */
#include "tools/clean/views/ReviewBar.h"

#include "tools/clean/BrushUpModel.h"
#include "tools/clean/BrushUpTexts.h"
#include "tools/clean/views/CleanLook.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

ReviewBar::ReviewBar(BrushUpModel &model, BrushUp::Kind kind, QWidget *parent)
    : QWidget(parent), m_model(model), m_kind(kind)
{
    setObjectName(QStringLiteral("reviewBar"));
    setAutoFillBackground(false);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(32, 12, 32, 12);
    row->setSpacing(14);
    m_tally = new QLabel(this);
    m_tally->setObjectName(QStringLiteral("reviewTally"));
    m_tally->setFont(CleanLook::monoDigits(14, QFont::DemiBold));
    row->addWidget(m_tally);
    m_heldApart = new QLabel(this);
    m_heldApart->setObjectName(QStringLiteral("reviewHeldApart"));
    row->addWidget(m_heldApart);
    m_left = new QLabel(this);
    m_left->setObjectName(QStringLiteral("reviewLeft"));
    m_left->setForegroundRole(QPalette::PlaceholderText);
    row->addWidget(m_left);
    row->addStretch(1);
    m_move = new QPushButton(this);
    m_move->setObjectName(QStringLiteral("moveToTrash"));
    m_move->setDefault(true);
    m_move->setMinimumHeight(32);
    connect(m_move, &QPushButton::clicked, this, [this] { m_model.moveTickedToTrash(m_kind); });
    row->addWidget(m_move);
    // The braced list needs signals of one signature, as the loop variable has a single type.
    for (auto signal : {&BrushUpModel::tickedChanged, &BrushUpModel::suggestionsChanged, &BrushUpModel::searchingChanged,
                        &BrushUpModel::movingChanged})
        connect(&model, signal, this, &ReviewBar::refresh);
    refresh();
}

void ReviewBar::refresh()
{
    const std::optional<BrushUp::Suggestion> suggestion = m_model.suggestion(m_kind);
    qint64 n = 0;
    qint64 bytes = 0;
    qint64 apart = 0;
    qint64 total = 0;
    // Without a suggestion for the kind the counts stay 0, which hides both side labels and
    // disables the button.
    if (suggestion) {
        const QSet<QString> ticked = m_model.ticked().value(m_kind);
        total = suggestion->items.size();
        for (const BrushUp::Item &item : suggestion->items) {
            // Counting walks the items, so a ticked address that is no longer among them adds
            // nothing. Of 10 items with 3 ticked, one of them aside, n is 3, apart is 1 and left
            // is 7.
            if (!ticked.contains(item.url))
                continue;
            ++n;
            bytes += item.bytes;
            if (item.isAside)
                ++apart;
        }
    }
    const qint64 left = total - n;
    m_tally->setText(BrushUp::tickedLine(n, bytes));
    m_heldApart->setVisible(apart > 0);
    m_heldApart->setText(BrushUp::heldApartLine(apart));
    QPalette amber = m_heldApart->palette();
    amber.setColor(QPalette::WindowText, CleanLook::cautionAmber());
    m_heldApart->setPalette(amber);
    // What is left is told just beside a selection; with nothing ticked the label is hidden.
    m_left->setVisible(n > 0 && left > 0);
    m_left->setText(BrushUp::leftLine(left));
    m_move->setText(BrushUp::moveButtonTitle(n));
    const bool busy = m_model.isSearching() || m_model.isMoving();
    // A search or a move under way blocks the button even with ticks set, and the signals for both
    // bring refresh back to enable it again.
    m_move->setEnabled(n > 0 && !busy);
    m_move->setToolTip(m_model.isSearching() ? BrushUp::cleanText("Still looking: wait for the search to finish")
                                              : BrushUp::cleanText("Move the ticked items to the Trash; Undo puts them back"));
}

void ReviewBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The tint above it is almost transparent and the automatic background is off, so the window
    // colour has to be laid down first.
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.fillRect(rect(), CleanLook::primary(this, 0.03));
    painter.fillRect(QRect(0, 0, width(), 1), CleanLook::primary(this, 0.12));
}
