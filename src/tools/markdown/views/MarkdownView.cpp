/*
 * Shows a Markdown note as a column of runs, short stretches of blocks that each get a text
 * document of their own, so that a long note needs layout just around the window. New text is
 * parsed here or on a worker and lands in apply(), which keeps the runs an edit did not touch and
 * cuts fresh ones with estimated heights. settle() then draws the runs near the window, swaps
 * estimates for real heights and holds the text at the top of the window still, while release()
 * lets distant documents go. Scrolling, painting and jumping all find their place through m_tops,
 * the running sum of the run heights, so a changed height has to be followed by retop() and then
 * updateScrollBar(). Widget state changes on the main thread; a worker gets copies, and a
 * generation number decides whether its result still counts.
 */
#include "tools/markdown/views/MarkdownView.h"

#include <QAccessible>

#include "platform/WorkerPools.h"
#include "settings/ThemePalette.h"
#include "tools/markdown/MarkdownPictures.h"
#include "settings/ThemeTypeface.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextCursor>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Texts this long or longer are parsed on a worker, and wait for a short pause in typing
// before they are parsed again, so a keystroke in Split never waits on the preview.
constexpr qsizetype kLargeText = 200'000;
constexpr int kTypingPauseMs = 150;
// How much of a large new text is parsed at once to show its first screen.
constexpr qsizetype kFirstScreenText = 32'000;
// A run: at most this many blocks, or about this much text.
constexpr qsizetype kRunBlocks = 24;
// Tested before a block is added, so a run may pass this by its last block, and a single huge
// block still gets a run.
constexpr qsizetype kRunChars = 6'000;
// Runs this many window heights above and below the window are drawn ahead; beyond this
// many drawn runs, those farther than kKeepScreens are let go.
constexpr qreal kAheadScreens = 1.0;
// Has to be no less than kAheadScreens, or release() would drop runs that settle() has just drawn.
constexpr qreal kKeepScreens = 3.0;
constexpr int kKeepRuns = 48;
// The reading column: at most this wide, centred, with this room around the text.
constexpr int kColumnWidth = 780;
constexpr int kSidePadding = 32;
constexpr int kEndPadding = 26;

// Replaces the colour's own alpha rather than scaling it.
QColor withAlpha(QColor c, double alpha)
{
    c.setAlphaF(float(alpha));
    return c;
}

QFont sized(QFont font, qreal points)
{
    // A size of 12 becomes 9 points, which is 12 pixels at 96 dots per inch.
    font.setPointSizeF(points * 0.75); // sizes are points used as logical pixels
    return font;
}

}

// The screen reader's view of the preview (MarkdownViewText.cpp).
QAccessibleInterface *markdownViewAccessibleFactory(const QString &className, QObject *object);

MarkdownView::MarkdownView(double size, bool padded, QWidget *parent)
    : QAbstractScrollArea(parent), m_size(size), m_padded(padded), m_pictures(new MarkdownPictures(this)),
      m_redraw(new QTimer(this))
{
    // The initialiser of a static local runs once, so further views do not install the factory
    // again.
    static const bool installed = [] {
        QAccessible::installFactory(markdownViewAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
    m_redraw->setSingleShot(true);
    connect(m_redraw, &QTimer::timeout, this, &MarkdownView::redraw);
    connect(m_pictures, &MarkdownPictures::arrived, this, &MarkdownView::picturesArrived);
    // The callback is looked up at each click, so it may be set, changed or left empty after
    // construction.
    connect(this, &MarkdownView::anchorClicked, this, [this](const QUrl &href) {
        if (linkClicked)
            linkClicked(href);
    });
    // The style and the font metrics have to exist before the first redraw(), whose apply()
    // estimates and draws with them. There are no runs yet, so the settle() inside restyle()
    // returns at once.
    restyle();
    // redraw() does nothing unless a text is pending; here the empty text is parsed, so the view
    // starts out with its "Empty" run.
    m_pending = true;
    redraw();
}

// Nothing waits for a running parse. The worker shares ownership of the flag and holds its own
// copies of the data, and its result later finds a null pointer in place of the view. Relaxed
// order is enough, as the flag guards no other data.
MarkdownView::~MarkdownView()
{
    if (m_abandon)
        m_abandon->store(true, std::memory_order_relaxed);
}

void MarkdownView::setMarkdown(const QString &text)
{
    // An equal text that is still pending goes on, and so restarts the timer.
    if (text == m_text && !m_pending)
        return;
    m_text = text;
    m_pending = true;
    // Only typing in a large text waits for a pause: a newly shown text draws at once.
    const bool typing = text.size() >= kLargeText && !m_parse.blocks.isEmpty() && !m_partial;
    // Starting a running timer restarts it, so the pause counts from the last keystroke. With 0
    // the parse waits for the event loop, and several calls in one turn lead to one parse of the
    // last text.
    m_redraw->start(typing ? kTypingPauseMs : 0);
}

void MarkdownView::setPictureFolder(const QString &folder)
{
    if (folder == m_pictures->folder())
        return;
    m_pictures->setFolder(folder);
    // Drawn runs are drawn again with the pictures of the new folder.
    restyle();
}

QString MarkdownView::pictureFolder() const
{
    return m_pictures->folder();
}

void MarkdownView::picturesArrived()
{
    // A picture came: the drawn runs that show pictures are laid out again around it, and
    // what shows at the top of the window stays there.
    bool any = false;
    for (Run &run : m_runs)
        if (run.document && MarkdownPictures::holdsPictures(*run.document)) {
            run.document->markContentsDirty(0, run.document->characterCount());
            // The document is kept: a run that is not exact makes settle() call draw(), which then
            // just measures it again.
            run.exact = false;
            any = true;
        }
    if (!any)
        return;
    settle();
    viewport()->update();
}

// Brings the view up to the newest text before returning. The worker's result arrives as a queued
// event, so the loop has to process events; blocking would wait forever. Other events run
// meanwhile, so a caller should read the view's state after this call, as scrollToBlock() does.
void MarkdownView::flush()
{
    if (m_pending)
        redraw();
    while (m_working)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void MarkdownView::redraw()
{
    // flush() can come here ahead of the timer, which would otherwise still fire.
    m_redraw->stop();
    if (!m_pending)
        return;
    m_pending = false;
    const quint64 generation = ++m_generation;
    // A parse still on a worker is for an older text: it stops, as its result would be dropped.
    if (m_abandon)
        m_abandon->store(true, std::memory_order_relaxed);
    m_abandon.reset();
    if (m_text.size() < kLargeText) {
        // A worker overtaken by this text returns early on its old generation without clearing the
        // flag, so it is cleared here, or flush() would spin without end.
        m_working = false;
        parseNow();
        return;
    }
    // A new large text shows its start at once, parsed up to a blank line; the whole is
    // parsed on a worker, and only the newest result is drawn.
    if (m_parse.text.isEmpty() && !m_partial) {
        // Searches backwards from the limit: with the last blank line at 31,500, the first 31,500
        // characters are shown. If none is found, nothing is shown early and the worker's result
        // is the first to appear.
        const qsizetype cut = m_text.lastIndexOf(QLatin1String("\n\n"), kFirstScreenText);
        if (cut > 0)
            apply(parseFrom(m_parse, m_measures, m_text.left(cut)), true);
    }
    m_working = true;
    // Each parse gets a flag of its own, so the one set for an older worker stays set.
    m_abandon = std::make_shared<std::atomic<bool>>(false);
    QPointer<MarkdownView> self(this);
    // The captured lists and strings are implicitly shared copies: the worker reads a fixed
    // snapshot, and a change to the members on the main thread detaches from it.
    WorkerPools::start(WorkerPools::Pool::MarkdownParse, [self, generation, abandon = m_abandon, base = m_parse,
                                                          measures = m_measures, text = m_text]() mutable {
        Parsed result = parseFrom(base, measures, text, abandon.get());
        // Read before `base` is emptied. The worker gives up its references before it posts the
        // result, so they do not outlast the handover.
        const qsizetype baseBlocks = base.blocks.size();
        base = {};
        measures = {};
        // Posted to the application, as the view may be gone by now. The pointer to it is looked
        // into on the main thread, where widgets are destroyed, so it cannot go away between the
        // check and its use.
        QMetaObject::invokeMethod(
            qApp,
            [self, generation, baseBlocks, result = std::move(result)]() mutable {
                if (!self || self->m_generation != generation) {
                    // Let go of the unused parse off the main thread.
                    WorkerPools::start(WorkerPools::Pool::MarkdownParse, [dropped = std::move(result)] {});
                    return;
                }
                self->m_working = false;
                // The change is counted from the parse the worker started with, which is
                // the one shown, as every later text had a newer generation.
                if (baseBlocks != self->m_parse.blocks.size()) {
                    // Marks everything as replaced: with 40 blocks shown and 55 parsed the change
                    // is {0, 40, 55}, for which apply() keeps no run. The headings have to be
                    // listed for the whole note to match.
                    result.change = {0, self->m_parse.blocks.size(), result.parse.blocks.size()};
                    result.headings = MarkdownDocument::headingsOf(result.parse.blocks, 0, result.parse.blocks.size());
                }
                self->apply(std::move(result), false);
            },
            Qt::QueuedConnection);
    });
}

void MarkdownView::parseNow()
{
    apply(parseFrom(m_parse, m_measures, m_text), false);
}

// Keeps the few numbers estimate() needs, so that heights can be guessed later without going
// through the text again.
MarkdownView::Measure MarkdownView::measureOf(const MarkdownBlock &b)
{
    Measure m;
    m.kind = b.kind;
    m.level = b.level;
    m.chars = int(std::min<qsizetype>(b.text.size(), INT_MAX));
    switch (b.kind) {
    case MarkdownBlock::Kind::code:
        // "a\nb" counts as two lines, or three with a language, which takes a line of its own.
        m.lines = int(std::min<qsizetype>(b.text.count(QLatin1Char('\n')) + 1 + (b.language.isEmpty() ? 0 : 1), INT_MAX));
        break;
    case MarkdownBlock::Kind::settings:
        m.lines = int(b.lines.size() + 1);
        break;
    case MarkdownBlock::Kind::table:
        m.lines = int(b.rows.size());
        break;
    default:
        break;
    }
    return m;
}

// Works on its arguments alone, since it runs on a worker as well as on the main thread.
// `measures` should hold one entry for each block of `base`; if the counts differ, all blocks are
// measured afresh.
MarkdownView::Parsed MarkdownView::parseFrom(const MarkdownParse &base, const QList<Measure> &measures, const QString &text,
                                             const std::atomic<bool> *abandoned)
{
    Parsed out;
    out.parse = MarkdownParse::update(base, text, &out.change, abandoned);
    const MarkdownParse::Change &c = out.change;
    const QList<MarkdownBlock> &blocks = out.parse.blocks;
    // The blocks the change kept keep their measures.
    const bool kept = measures.size() == base.blocks.size();
    // Say block 4 of 10 is edited into two: head is 4, oldTail 5 and newTail 6. Measures 0 to 3
    // are copied in place, old 5 to 9 move to 6 to 10, and just 4 and 5 are measured.
    out.measures.resize(blocks.size());
    Measure *to = out.measures.data();
    if (kept) {
        std::copy_n(measures.constData(), c.head, to);
        std::copy(measures.constData() + c.oldTail, measures.constData() + measures.size(), to + c.newTail);
    }
    for (qsizetype i = kept ? c.head : 0; i < (kept ? c.newTail : blocks.size()); ++i)
        to[i] = measureOf(blocks[i]);
    out.headings = MarkdownDocument::headingsOf(blocks, c.head, c.newTail);
    return out;
}

// Splices the new parse into the runs. Take runs of 24 blocks over 72, with block 30 split in two:
// head 30, oldTail 31, newTail 32, shift 1. The run of blocks 0 to 23 stays, the middle one goes,
// and the last moves from 48 to 49. Blocks 24 to 48 are cut anew, at least into a run of 24 and a
// run of one.
void MarkdownView::apply(Parsed result, bool partial)
{
    MarkdownParse &parse = result.parse;
    const MarkdownParse::Change change = result.change;
    const qsizetype shift = change.newTail - change.oldTail;
    std::vector<Run> runs;
    runs.reserve(m_runs.size() + 8);
    size_t i = 0;
    // A run is kept in front when it ends at or before the first changed block. The "Empty" run,
    // with a count of 0, is not kept.
    for (; i < m_runs.size() && m_runs[i].count > 0 && m_runs[i].first + m_runs[i].count <= change.head; ++i)
        runs.push_back(std::move(m_runs[i]));
    const qsizetype from = runs.empty() ? 0 : runs.back().first + runs.back().count;
    size_t j = i;
    while (j < m_runs.size() && !(m_runs[j].count > 0 && m_runs[j].first >= change.oldTail && m_runs[j].first + shift >= from))
        ++j;
    // Needs the new block count before `parse` is moved into m_parse below.
    const qsizetype to = j < m_runs.size() ? m_runs[j].first + shift : parse.blocks.size();

    // The old parse shares most of its blocks with the new one; whatever only it holds is
    // let go off the main thread.
    WorkerPools::start(WorkerPools::Pool::MarkdownParse, [dropped = std::exchange(m_parse, std::move(parse))] {});
    m_lastChange = change;
    m_measures = std::move(result.measures);
    m_changedHeadings = std::move(result.headings);
    m_partial = partial;
    // cut() reads m_measures, so the new measures have to be in place by now.
    cut(from, to, runs);
    runs.reserve(runs.size() + (m_runs.size() - j));
    for (; j < m_runs.size(); ++j) {
        m_runs[j].first += shift;
        runs.push_back(std::move(m_runs[j]));
    }
    m_runs = std::move(runs);
    // A selection is held as run numbers and positions inside their documents, which may mean
    // other text after the splice.
    m_anchor = m_cursor = {};
    retop();
    updateScrollBar();
    // Told before the runs are drawn: a listener that makes room beside the view (the
    // page's outline, shown once there are headings) then changes its width before the
    // runs are laid out, not after.
    Q_EMIT parsed();
    settle();
    viewport()->update();
}

// Appends runs for blocks `from` up to but not including `to`, with estimated heights and no
// documents. An empty note gets one run with a count of 0, which draw() takes as the sign to show
// the "Empty" text.
void MarkdownView::cut(qsizetype from, qsizetype to, std::vector<Run> &out) const
{
    const QList<Measure> &blocks = m_measures;
    if (blocks.isEmpty()) {
        Run empty; // "Empty"
        empty.height = m_lineHeight + 10;
        out.push_back(std::move(empty));
        return;
    }
    const qreal width = std::max<qreal>(columnWidth(), 50);
    out.reserve(out.size() + size_t((to - from) / kRunBlocks) + 1);
    for (qsizetype i = from; i < to;) {
        Run &run = out.emplace_back();
        run.first = i;
        qsizetype chars = 0;
        while (i < to && run.count < kRunBlocks && chars < kRunChars) {
            // The extra 1 gives blocks without text some weight too.
            chars += blocks[i].chars + 1;
            run.height += estimate(blocks[i], width);
            ++run.count;
            ++i;
        }
    }
}

// A guess that gives the scroll bar a length before layout; draw() replaces it with the real
// height. An error here shows as a scroll range that shifts as runs are drawn, not as misplaced
// text.
qreal MarkdownView::estimate(const Measure &b, qreal width) const
{
    const auto lines = [&](qsizetype chars, qreal scale, qreal indent) {
        // 200 characters of 7 pixels need 1,400; in a width of 716 less an indent of 10 that is
        // 1.98, so two lines. An empty block still counts as one.
        const qreal room = std::max<qreal>(width - indent, 50);
        return std::max<qreal>(1, std::ceil(chars * m_charWidth * scale / room));
    };
    switch (b.kind) {
    case MarkdownBlock::Kind::heading: {
        // Heading sizes relative to a body of 13: level 1 is scaled by 24/13, about 1.85. The
        // level is clamped, as it picks the entry.
        static constexpr int kFactors[] = {24, 19, 16, 14, 13, 13};
        const qreal scale = kFactors[std::clamp(b.level, 1, 6) - 1] / 13.0;
        return lines(b.chars, scale, 0) * m_lineHeight * scale + (b.level <= 2 ? 25 : 12);
    }
    case MarkdownBlock::Kind::paragraph:
    case MarkdownBlock::Kind::quote:
        return lines(b.chars, 1, 10) * (m_lineHeight + 3) + 10;
    case MarkdownBlock::Kind::bullet:
    case MarkdownBlock::Kind::numbered:
        return lines(qsizetype(b.chars) + 3, 1, b.level * 18 + 4) * m_lineHeight + 4;
    case MarkdownBlock::Kind::code:
    case MarkdownBlock::Kind::settings:
        return b.lines * m_monoLineHeight + 10;
    case MarkdownBlock::Kind::table:
        return b.lines * (m_lineHeight * 12 / m_size + 6) + 10;
    case MarkdownBlock::Kind::rule:
        return 9;
    }
    return m_lineHeight;
}

// Takes the look from the current theme and palette. Undrawn runs keep their former height as an
// estimate, so the scroll range does not jump until they are drawn.
void MarkdownView::restyle()
{
    const ThemePalette palette = ThemePalette::current();
    const QPalette &p = this->palette();
    MarkdownRender::Style s;
    s.size = m_size;
    s.font = themedFont(m_size);
    s.monospace = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    s.text = p.color(QPalette::Text);
    s.secondary = withAlpha(p.color(QPalette::Text), 0.6);
    s.accent = palette.accent.color();
    s.box = withAlpha(p.color(QPalette::Text), 0.06);
    s.tableBox = withAlpha(p.color(QPalette::Text), 0.04);
    s.frame = withAlpha(p.color(QPalette::Text), 0.15);
    s.settingsCaption = QCoreApplication::translate("MarkdownView", "Settings", "Caption over a Markdown file's front matter");
    s.emptyText = QCoreApplication::translate("MarkdownView", "Empty", "A Markdown file with nothing in it");
    s.shapes = true;
    s.todoText = QCoreApplication::translate("MarkdownView", "To do", "A Markdown task box not ticked, to a screen reader");
    s.doneText = QCoreApplication::translate("MarkdownView", "Done", "A Markdown task box ticked, to a screen reader");
    s.pictures = m_pictures;
    m_style = s;
    const QFontMetricsF body(sized(s.font, m_size));
    m_lineHeight = body.lineSpacing();
    m_charWidth = body.averageCharWidth();
    // Code is measured at a fixed 12, whatever m_size is.
    m_monoLineHeight = QFontMetricsF(sized(s.monospace, 12)).lineSpacing();
    // Drawn runs are drawn again in the new look as they come into view.
    for (Run &run : m_runs) {
        run.document.reset();
        run.exact = false;
    }
    settle();
    viewport()->update();
}

// The width the text is laid out in. Padded, a viewport of 1,000 gives 780 - 64 = 716 and one of
// 400 gives 336; the floor of 50 keeps layout workable in a very narrow window.
qreal MarkdownView::columnWidth() const
{
    const int width = viewport()->width();
    if (!m_padded)
        return std::max(50, width - 2 * m_sideInset);
    return std::max(50, std::min(width, kColumnWidth) - 2 * kSidePadding);
}

qreal MarkdownView::columnLeft() const
{
    const int width = viewport()->width();
    // At a viewport of 1,000 this is 220 / 2 + 32 = 142, so the 716 wide text ends at 858, as far
    // from the right edge.
    return m_padded ? (width - std::min(width, kColumnWidth)) / 2 + kSidePadding : m_sideInset;
}

// The scroll value counts this room while m_tops starts below it, so it is taken off to turn a
// scroll value into a place among the runs, and added for the way back.
qreal MarkdownView::topPadding() const
{
    return m_padded ? kEndPadding : m_endInset;
}

void MarkdownView::setTextInsets(int sides, int ends)
{
    if (sides == m_sideInset && ends == m_endInset)
        return;
    m_sideInset = sides;
    m_endInset = ends;
    relayout();
    viewport()->update();
}

void MarkdownView::relayout()
{
    // Has to come first: settle() at the end calls back here whenever columnWidth() differs from
    // m_width, and would do so endlessly.
    m_width = columnWidth();
    for (Run &run : m_runs) {
        if (run.document) {
            run.document->setTextWidth(m_width);
            run.height = run.document->size().height();
            measureShapes(run);
        }
        // A run laid out at another width keeps that height as its estimate.
        run.exact = bool(run.document);
    }
    retop();
    updateScrollBar();
    settle();
}

// Gives m_tops one entry more than there are runs, the last being the total: heights 100 and 40
// give 0, 100, 140.
void MarkdownView::retop()
{
    m_tops.resize(m_runs.size() + 1);
    qreal y = 0;
    for (size_t i = 0; i < m_runs.size(); ++i) {
        m_tops[i] = y;
        y += m_runs[i].height;
    }
    m_tops[m_runs.size()] = y;
}

void MarkdownView::updateScrollBar()
{
    const int height = viewport()->height();
    const qreal total = (m_tops.empty() ? 0 : m_tops.back()) + 2 * topPadding();
    verticalScrollBar()->setPageStep(height);
    // If the range shrinks below the present value, the bar lowers the value, which leads through
    // scrollContentsBy() into settle(). So m_tops has to match m_runs before this is called.
    verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(total)) - height));
    // Code lines never wrap: the widest drawn run decides how far the text scrolls sideways.
    qreal widest = 0;
    for (const Run &run : m_runs)
        if (run.document)
            widest = std::max(widest, run.document->size().width());
    const int width = viewport()->width();
    horizontalScrollBar()->setPageStep(width);
    horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(columnLeft() + widest)) - width));
}

// The run that covers height `y`, measured from the top of the first run. With tops 0 and 100 and
// a total of 140, 100 gives run 1, -5 gives run 0 and 500 gives run 1. Returns -1 when there are
// no runs.
qsizetype MarkdownView::runAt(qreal y) const
{
    if (m_runs.empty())
        return -1;
    const auto end = m_tops.cbegin() + qsizetype(m_runs.size());
    const auto it = std::upper_bound(m_tops.cbegin(), end, y);
    return std::clamp<qsizetype>(it - m_tops.cbegin() - 1, 0, qsizetype(m_runs.size()) - 1);
}

// Builds a run's document for the caller to own and leaves the run as it was. No text width is set
// on it.
std::unique_ptr<MarkdownRender::QuietDocument> MarkdownView::drawn(const Run &run) const
{
    auto document = std::make_unique<MarkdownRender::QuietDocument>();
    MarkdownRender::begin(*document, m_style, run.count == 0);
    QList<int> starts;
    MarkdownRender::append(*document, m_parse.blocks, run.first, run.first + run.count, m_style, starts);
    return document;
}

// Builds the document if there is none, else lays the existing one out again at the present width.
// The height may change, so the caller has to bring m_tops up to date.
void MarkdownView::draw(Run &run)
{
    if (!run.document) {
        run.document = std::make_unique<MarkdownRender::QuietDocument>();
        MarkdownRender::begin(*run.document, m_style, run.count == 0);
        run.starts.clear();
        MarkdownRender::append(*run.document, m_parse.blocks, run.first, run.first + run.count, m_style, run.starts);
    }
    run.document->setTextWidth(columnWidth());
    run.height = run.document->size().height();
    run.exact = true;
    // Reads the laid out lines, so it has to follow the new width.
    measureShapes(run);
}

// Finds the bars and boxes to paint behind the text, in the run's own coordinates. Marked text
// blocks that follow one another with the same group share one shape, so a table or a code block
// of many lines gets a single box.
void MarkdownView::measureShapes(Run &run) const
{
    run.shapes.clear();
    QTextDocument *document = run.document.get();
    const QList<int> &starts = run.starts;
    int group = -1;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const MarkdownRender::BlockMark mark = MarkdownRender::markOf(block);
        if (mark.mark == MarkdownRender::Mark::none)
            continue;
        // The text's own extent, without the block's margins.
        const QTextLayout *layout = block.layout();
        QRectF text;
        for (int i = 0; i < layout->lineCount(); ++i)
            text |= layout->lineAt(i).naturalTextRect().translated(layout->position());
        if (mark.group == group && !run.shapes.isEmpty()) {
            run.shapes.last().rect |= text;
        } else {
            Shape shape;
            shape.mark = mark.mark;
            // Finds the Markdown block this text came from: with starts 0, 40 and 90, position 60
            // belongs to the run's second block.
            const auto it = std::upper_bound(starts.cbegin(), starts.cend(), block.position());
            shape.block = run.first + std::max<qsizetype>(0, (it - starts.cbegin()) - 1);
            shape.rect = text;
            run.shapes.append(shape);
        }
        if (mark.header)
            run.shapes.last().divider = text.bottom() + 3; // halfway into the 6 between rows
        group = mark.group;
    }
    // Margins are added once the texts are united; added earlier, they would count towards the
    // union with the next line.
    for (Shape &shape : run.shapes) {
        QRectF &r = shape.rect;
        switch (shape.mark) {
        case MarkdownRender::Mark::quoteBar:
            // Three wide and 13 to the left leaves a gap of 10 before the text.
            r = QRectF(r.left() - 13, r.top(), 3, r.height());
            break;
        case MarkdownRender::Mark::codeBox:
        case MarkdownRender::Mark::settingsFrame:
            // The column's width, or wider for a line that does not wrap.
            r = QRectF(0, r.top() - 10, std::max(document->textWidth(), r.right() + 10), r.height() + 20);
            break;
        case MarkdownRender::Mark::tableBox:
            r.adjust(-10, -10, 10, 10);
            break;
        case MarkdownRender::Mark::none:
            break;
        }
    }
}

void MarkdownView::paintShapes(QPainter &painter, const Run &run) const
{
    if (run.shapes.isEmpty())
        return;
    // Restored at the end so that pen, brush and antialiasing do not carry over to the text drawn
    // next.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Shape &shape : run.shapes) {
        switch (shape.mark) {
        case MarkdownRender::Mark::quoteBar:
            painter.setPen(Qt::NoPen);
            painter.setBrush(withAlpha(m_style.accent, 0.5));
            painter.drawRoundedRect(shape.rect, 1.5, 1.5);
            break;
        case MarkdownRender::Mark::codeBox:
            painter.setPen(Qt::NoPen);
            painter.setBrush(m_style.box);
            painter.drawRoundedRect(shape.rect, 8, 8);
            break;
        case MarkdownRender::Mark::settingsFrame:
            painter.setPen(QPen(m_style.frame, 1));
            painter.setBrush(Qt::NoBrush);
            // Half a pixel inwards puts the one pixel line on whole pixels and keeps it inside the
            // box.
            painter.drawRoundedRect(shape.rect.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
            break;
        case MarkdownRender::Mark::tableBox:
            painter.setPen(Qt::NoPen);
            painter.setBrush(m_style.tableBox);
            painter.drawRoundedRect(shape.rect, 8, 8);
            // A negative divider stands for a table without a header row.
            if (shape.divider >= 0) {
                painter.setPen(QPen(m_style.frame, 1));
                painter.drawLine(QPointF(shape.rect.left() + 10, shape.divider), QPointF(shape.rect.right() - 10, shape.divider));
            }
            break;
        case MarkdownRender::Mark::none:
            break;
        }
    }
    painter.restore();
}

// Copies the shapes of the drawn runs, moved from run coordinates to those of the whole column;
// undrawn runs add none.
QList<MarkdownView::Shape> MarkdownView::shapes() const
{
    QList<Shape> out;
    for (size_t i = 0; i < m_runs.size(); ++i) {
        if (!m_runs[i].document)
            continue;
        for (Shape shape : m_runs[i].shapes) {
            shape.rect.translate(0, m_tops[i]);
            if (shape.divider >= 0)
                shape.divider += m_tops[i];
            out.append(shape);
        }
    }
    return out;
}

void MarkdownView::settle()
{
    // Tops that do not match the runs mean a splice is under way or nothing is shown yet.
    if (m_runs.empty() || m_tops.size() != m_runs.size() + 1)
        return;
    if (columnWidth() != m_width) {
        relayout(); // calls back here
        return;
    }
    QScrollBar *bar = verticalScrollBar();
    const qreal height = std::max(1, viewport()->height());
    // Real heights move the runs below, which can bring others into range, so the range is worked
    // out again until no height changes, four rounds at most. paintEvent() draws a visible run
    // that is still left over.
    for (int round = 0; round < 4; ++round) {
        const qreal top = bar->value() - topPadding();
        const qsizetype anchor = runAt(top);
        // How far the window's top is inside its run, kept so that the same spot can be found
        // again after heights change.
        const qreal into = top - m_tops[anchor];
        const qsizetype from = runAt(top - height * kAheadScreens);
        const qsizetype to = runAt(top + height * (1 + kAheadScreens));
        bool changed = false;
        for (qsizetype i = from; i <= to; ++i) {
            Run &run = m_runs[i];
            if (run.document && run.exact)
                continue;
            const qreal before = run.height;
            draw(run);
            changed = changed || run.height != before;
        }
        if (!changed)
            break;
        retop();
        updateScrollBar();
        // What was at the top of the window stays there.
        if (top > 0) {
            // Without this the new value would come back here through scrollContentsBy() in the
            // middle of the round.
            const QSignalBlocker quiet(bar);
            // If the anchor run moves from 1,000 to 1,030 with the window 50 into it, the new
            // value is 1,080 plus the padding. The clamp covers a run that turned out shorter than
            // that offset.
            bar->setValue(int(std::lround(m_tops[anchor] + std::clamp(into, 0.0, m_runs[anchor].height) + topPadding())));
        }
    }
    release();
}

// Frees documents more than kKeepScreens window heights away once over kKeepRuns are drawn.
// Heights stay, so neither m_tops nor the scroll range changes, and settle() draws such a run
// again when it comes near.
void MarkdownView::release()
{
    int drawnCount = 0;
    for (const Run &run : m_runs)
        drawnCount += run.document ? 1 : 0;
    if (drawnCount <= kKeepRuns)
        return;
    const qreal top = verticalScrollBar()->value() - topPadding();
    const qreal height = std::max(1, viewport()->height());
    const qsizetype from = runAt(top - height * kKeepScreens);
    const qsizetype to = runAt(top + height * (1 + kKeepScreens));
    for (qsizetype i = 0; i < qsizetype(m_runs.size()); ++i)
        if (i < from || i > to)
            m_runs[i].document.reset(); // its height stays exact
}

int MarkdownView::drawnRuns() const
{
    return int(std::count_if(m_runs.cbegin(), m_runs.cend(), [](const Run &run) { return bool(run.document); }));
}

void MarkdownView::paintEvent(QPaintEvent *)
{
    if (m_runs.empty())
        return;
    QPainter painter(viewport());
    const qreal height = viewport()->height();
    const qreal top = verticalScrollBar()->value() - topPadding();
    const qreal left = columnLeft() - horizontalScrollBar()->value();
    // The selection may have been made upwards, so its ends are put in order first.
    const Place start = std::min(m_anchor, m_cursor);
    const Place end = std::max(m_anchor, m_cursor);
    const bool selected = start.run >= 0 && !(start == end);
    bool drewLate = false;
    for (qsizetype i = runAt(top); i >= 0 && i < qsizetype(m_runs.size()) && m_tops[i] < top + height; ++i) {
        Run &run = m_runs[i];
        if (!run.document) {
            draw(run);
            drewLate = true;
        }
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette = palette();
        // The window in the run's coordinates: for a run that starts 300 above the window's top,
        // the clip begins at 300.
        context.clip = QRectF(-left, top - m_tops[i], viewport()->width(), height);
        if (selected && i >= start.run && i <= end.run) {
            // The count includes the closing paragraph mark, so the last valid cursor position is
            // one less. A selection from run 2 to run 4 covers run 2 from its start position on,
            // all of run 3, and run 4 up to its end position.
            const int last = run.document->characterCount() - 1;
            QTextCursor cursor(run.document.get());
            cursor.setPosition(std::min(i == start.run ? start.position : 0, last));
            cursor.setPosition(std::min(i == end.run ? end.position : last, last), QTextCursor::KeepAnchor);
            QAbstractTextDocumentLayout::Selection selection;
            selection.cursor = cursor;
            selection.format.setBackground(palette().brush(QPalette::Highlight));
            selection.format.setForeground(palette().brush(QPalette::HighlightedText));
            context.selections.append(selection);
        }
        painter.save();
        painter.translate(left, m_tops[i] - top);
        // Comes before the text, which would otherwise lie under the boxes.
        paintShapes(painter, run);
        run.document->documentLayout()->draw(&painter, context);
        painter.restore();
    }
    if (drewLate) {
        // A run came into view undrawn: its real height takes effect on the next turn.
        QTimer::singleShot(0, this, [this] {
            retop();
            updateScrollBar();
            settle();
            viewport()->update();
        });
    }
}

void MarkdownView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The page steps depend on the viewport's size; a changed column width is noticed by settle(),
    // which then lays the drawn runs out again.
    updateScrollBar();
    settle();
}

void MarkdownView::scrollContentsBy(int, int)
{
    // Draws the runs that came near before the repaint, so that painting rarely has to.
    settle();
    viewport()->update();
}

void MarkdownView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        restyle();
}

// The block at the top of the window, or -1 without runs. For a run not drawn yet its first block
// has to do, as the places inside it are unknown.
int MarkdownView::topBlock() const
{
    if (m_runs.empty())
        return -1;
    const qreal top = verticalScrollBar()->value() - topPadding();
    const qsizetype i = runAt(top);
    const Run &run = m_runs[size_t(i)];
    if (!run.document || run.starts.isEmpty())
        return int(run.first);
    const qreal into = top - m_tops[size_t(i)];
    qsizetype found = 0;
    for (qsizetype k = 0; k < run.starts.size(); ++k) {
        // The pixel of slack below makes up for rounding: a block at 100.4 is scrolled to 100 by
        // scrollToBlock() and would otherwise not count as reached.
        const qreal blockTop = run.document->documentLayout()->blockBoundingRect(run.document->findBlock(run.starts[k])).top();
        if (blockTop > into + 1)
            break;
        found = k;
    }
    return int(run.first + found);
}

bool MarkdownView::scrollToBlock(int index)
{
    // The index refers to the newest text, so a waiting or running parse has to finish before it
    // is checked.
    flush();
    if (index < 0 || index >= m_parse.blocks.size())
        return false;
    // Finds the first run that starts after the block; the one before it holds the block. With
    // runs starting at 0, 24 and 48, block 30 is in the second.
    const auto it = std::upper_bound(m_runs.begin(), m_runs.end(), qsizetype(index),
                                     [](qsizetype at, const Run &run) { return at < run.first; });
    if (it == m_runs.begin())
        return false;
    const qsizetype i = (it - m_runs.begin()) - 1;
    Run &run = m_runs[size_t(i)];
    // The block's place inside the run is known only after layout. Runs above may still be
    // estimates: settle() holds the block at the top of the window while they get their real
    // heights.
    draw(run);
    retop();
    updateScrollBar();
    const qsizetype within = index - run.first;
    qreal y = 0;
    if (within < run.starts.size())
        y = run.document->documentLayout()->blockBoundingRect(run.document->findBlock(run.starts[within])).top();
    verticalScrollBar()->setValue(int(std::lround(m_tops[i] + y + topPadding())));
    // Needed even after setValue(), which triggers no scroll when the value stays the same.
    settle();
    viewport()->update();
    return true;
}
