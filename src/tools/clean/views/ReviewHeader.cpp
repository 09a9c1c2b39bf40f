/*
 * Builds the top of a review page for one kind, with the way back, title, reason, summary and two
 * tick buttons, and brings the summary and buttons up to date with the model. The constructor
 * makes the widgets once; refresh then reads the model's suggestion and ticks and sets what
 * depends on them. Clicks change the model directly and do not call refresh themselves, so it has
 * to be run after such a change.
 */
#include "tools/clean/views/ReviewHeader.h"

#include "settings/ThemePalette.h"
#include "settings/ThemeTypeface.h"
#include "tools/clean/BrushUpModel.h"
#include "tools/clean/BrushUpTexts.h"
#include "tools/clean/views/CleanLook.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ReviewHeader::ReviewHeader(BrushUpModel &model, BrushUp::Kind kind, QWidget *parent)
    : QWidget(parent), m_model(model), m_kind(kind)
{
    setObjectName(QStringLiteral("reviewHeader"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    m_back = new QPushButton(BrushUp::cleanText("\u2039 All suggestions", "Smart Clean: goes back from a review page"), this);
    m_back->setObjectName(QStringLiteral("allSuggestions"));
    m_back->setFlat(true);
    m_back->setCursor(Qt::PointingHandCursor);
    QPalette backColours = m_back->palette();
    backColours.setColor(QPalette::ButtonText, ThemePalette::current().accent.color());
    m_back->setPalette(backColours);
    // Clearing the model's reviewed kind is all the button does; this widget neither hides nor
    // deletes itself.
    connect(m_back, &QPushButton::clicked, this, [this] { m_model.setReviewing(std::nullopt); });
    column->addWidget(m_back, 0, Qt::AlignLeft);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(16);
    auto *tile = new QLabel(this);
    tile->setPixmap(CleanLook::kindIcon(kind, 52, devicePixelRatioF()));
    tile->setFixedSize(52, 52);
    tile->setAccessibleName(BrushUp::shortName(kind));
    tile->setAlignment(Qt::AlignCenter);
    titleRow->addWidget(tile);
    auto *titleColumn = new QVBoxLayout;
    titleColumn->setSpacing(4);
    auto *titleLine = new QHBoxLayout;
    titleLine->setSpacing(10);
    m_title = new QLabel(BrushUp::fullTitle(kind), this);
    m_title->setFont(CleanLook::font(20, QFont::Bold));
    titleLine->addWidget(m_title);
    titleLine->addWidget(new CleanLook::SafetyLabel(BrushUp::isSafe(kind), this));
    titleLine->addStretch(1);
    titleColumn->addLayout(titleLine);
    m_why = new QLabel(BrushUp::why(kind), this);
    m_why->setWordWrap(true);
    m_why->setForegroundRole(QPalette::PlaceholderText);
    titleColumn->addWidget(m_why);
    titleRow->addLayout(titleColumn, 1);
    column->addLayout(titleRow);
    column->addSpacing(8 - 14 + 14);

    auto *tickRow = new QHBoxLayout;
    tickRow->setSpacing(10);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("reviewSummary"));
    QFont summaryFont = themeWeight(themedFont(TextStyle::body), QFont::DemiBold);
    m_summary->setFont(summaryFont);
    tickRow->addWidget(m_summary);
    // A note on the order, read with the summary before it: it is no control.
    auto *biggest = new QLabel(QStringLiteral("\u00B7 ") + BrushUp::cleanText("biggest first", "Smart Clean: cards and rows of a review come biggest first; after the review's summary line"), this);
    biggest->setObjectName(QStringLiteral("reviewOrder"));
    biggest->setForegroundRole(QPalette::PlaceholderText);
    biggest->setFont(m_summary->font());
    tickRow->addWidget(biggest);
    tickRow->addStretch(1);
    m_tick = new QPushButton(this);
    m_tick->setObjectName(QStringLiteral("tickSuggested"));
    connect(m_tick, &QPushButton::clicked, this, [this] {
        // The suggestion is looked up at the click and not captured when the button is made, as
        // the model's list may have changed since. With no suggestion for the kind, the click does
        // nothing.
        if (const std::optional<BrushUp::Suggestion> suggestion = m_model.suggestion(m_kind))
            m_model.tickAll(*suggestion);
    });
    tickRow->addWidget(m_tick);
    m_untick = new QPushButton(BrushUp::cleanText("Untick all", "Smart Clean: unticks every item of a review page"), this);
    m_untick->setObjectName(QStringLiteral("untickAll"));
    connect(m_untick, &QPushButton::clicked, this, [this] {
        if (const std::optional<BrushUp::Suggestion> suggestion = m_model.suggestion(m_kind))
            m_model.setTicked(suggestion->items, false, m_kind);
    });
    tickRow->addWidget(m_untick);
    column->addLayout(tickRow);
    column->addSpacing(4);
    // Gives the summary and the tick button their first text, so it has to come after all the
    // widgets it writes to exist.
    refresh();
}

void ReviewHeader::refresh()
{
    const std::optional<BrushUp::Suggestion> suggestion = m_model.suggestion(m_kind);
    // Without a suggestion the list is empty: the counts stay 0 and both buttons end up disabled.
    const QList<BrushUp::Item> items = suggestion ? suggestion->items : QList<BrushUp::Item>();
    qint64 suggested = 0;
    qint64 suggestedUnticked = 0;
    bool anyTicked = false;
    // The kind's ticks found once, not once an item: a review may hold 100,000 of them.
    const auto tickedOfKind = m_model.ticked().constFind(m_kind);
    // A null pointer stands for no ticks in this kind, so the loop then skips the lookups
    // altogether.
    const QSet<QString> *ticks = tickedOfKind != m_model.ticked().constEnd() && !tickedOfKind->isEmpty() ? &*tickedOfKind : nullptr;
    for (const BrushUp::Item &item : items) {
        const bool ticked = ticks && ticks->contains(item.url);
        // Items held apart are not counted as suggested, yet a tick on one still counts for
        // anyTicked. With 5 items, 2 of them apart and 1 suggested one ticked, suggested is 3 and
        // suggestedUnticked is 2.
        if (!item.isAside) {
            ++suggested;
            suggestedUnticked += ticked ? 0 : 1;
        }
        anyTicked = anyTicked || ticked;
    }
    // The summary is written again only for a different list. Asking whether both lists share
    // their data avoids comparing the items one by one. It works because m_summarised holds its
    // own reference: a model that edits its list meanwhile has to detach to a new block, which
    // shows up here as a change.
    if (!m_summarised || !m_summarised->isSharedWith(items) || m_summarised->size() != items.size()) {
        m_summary->setText(BrushUp::reviewFirstLine(m_kind, items));
        m_summarised = items;
    }
    m_tick->setText(BrushUp::tickButtonTitle(m_kind, suggested, items.size()));
    // With every suggested item ticked already it would do nothing.
    m_tick->setEnabled(suggestedUnticked > 0);
    // The special help needs at least one suggested item; with none the button is disabled as
    // well, but keeps its ordinary help.
    m_tick->setToolTip(suggested > 0 && suggestedUnticked == 0
                           ? BrushUp::cleanText("Every suggested one is ticked already",
                                                "Smart Clean: help of the review's tick button when it has nothing left to tick")
                           : BrushUp::tickButtonHelp(suggested));
    // With nothing ticked the button would do nothing.
    m_untick->setEnabled(anyTicked);
}
