#include "tools/markdown/views/MarkdownEditorFeed.h"

#include "platform/WorkerPools.h"
#include "tools/markdown/MarkdownBlock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Texts this long get their own copy on a worker after they are handed out.
constexpr qsizetype kFeedLargeText = 200'000;
// Room to type into without moving the copy.
constexpr qsizetype kFeedRoom = 64 * 1024;
// A change from outside spanning at most this much goes in as one edit; a larger one fills.
constexpr qsizetype kFeedDirectEdit = 100'000;
// A fill puts in pieces of about this much text, cut at a line end, for about this long
// per turn of the event loop. A piece is put in whole, so it is small: deep in a large file
// each line put in costs the editor more, and a larger piece alone outlasts a frame.
constexpr qsizetype kFeedFillPiece = 4 * 1024;
constexpr qint64 kFeedFillTurnMs = 6;
// What the rest of the event loop did since the last piece (a paint of the page, the preview's
// blocks arriving) is mostly this turn's: the pieces get what is left of about this long, and
// at least the shorter time.
constexpr qint64 kFeedTurnMs = 9;
constexpr qint64 kFeedFillBusyTurnMs = 2;
// How long a fill waits for its first screen to be painted before it goes on anyway.
constexpr int kFeedFirstPaintWaitMs = 50;

QThreadPool *feedPool()
{
    return WorkerPools::pool(WorkerPools::Pool::MarkdownFeed);
}

// Lets go of a large text on a worker, when it holds the last reference.
void feedDrop(QString text)
{
    if (text.size() >= kFeedLargeText)
        feedPool()->start([dropped = std::move(text)] {});
}

bool feedIsBreak(QChar c)
{
    switch (c.unicode()) {
    case '\n':
    case '\r':
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
    case 0xFDD0: // the text document's frame marks, which it also takes as breaks
    case 0xFDD1:
        return true;
    default:
        return false;
    }
}

}

MarkdownEditorFeed::MarkdownEditorFeed(QPlainTextEdit *editor) : QObject(editor), m_editor(editor), m_fill(new QTimer(this))
{
    connect(m_fill, &QTimer::timeout, this, [this] {
        m_fill->setInterval(0); // after the first screen was painted, or waited for long enough
        fillStep();
    });
    connect(m_editor->document(), &QTextDocument::contentsChange, this, &MarkdownEditorFeed::follow);
    m_editor->installEventFilter(this);
    m_editor->viewport()->installEventFilter(this);
}

MarkdownEditorFeed::~MarkdownEditorFeed()
{
    ++m_ticket;
    feedDrop(std::exchange(m_text, QString()));
}

namespace {

// Where the first break other than "\n" lies in `text`, or its end. A large file is shown
// in the turn that asks for it, so most of the text is read in blocks without a branch.
QString::const_iterator feedFirstOtherBreak(const QString &text)
{
    const char16_t *data = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype size = text.size();
    constexpr qsizetype kBlock = 64;
    qsizetype at = 0;
#if defined(__SSE2__)
    // Eight characters a step: the compiler does not vectorise the plain loop below.
    const __m128i cr = _mm_set1_epi16(0x0D), pair = _mm_set1_epi16(short(0xFFFE));
    const __m128i separators = _mm_set1_epi16(0x2028), frames = _mm_set1_epi16(short(0xFDD0));
    for (; at + kBlock <= size; at += kBlock) {
        __m128i any = _mm_setzero_si128();
        for (qsizetype k = 0; k < kBlock; k += 8) {
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + at + k));
            const __m128i paired = _mm_and_si128(c, pair);
            any = _mm_or_si128(any, _mm_or_si128(_mm_cmpeq_epi16(c, cr),
                                                 _mm_or_si128(_mm_cmpeq_epi16(paired, separators),
                                                              _mm_cmpeq_epi16(paired, frames))));
        }
        if (_mm_movemask_epi8(any) != 0)
            break;
    }
#else
    for (; at + kBlock <= size; at += kBlock) {
        bool any = false;
        for (qsizetype k = 0; k < kBlock; ++k) {
            const char16_t c = data[at + k];
            any |= (c == u'\r') | ((c & 0xFFFE) == 0x2028) | ((c & 0xFFFE) == 0xFDD0);
        }
        if (any)
            break;
    }
#endif
    const auto from = text.cbegin() + at;
    return std::find_if(from, text.cend(), [](QChar c) { return c != QLatin1Char('\n') && feedIsBreak(c); });
}

}

QString MarkdownEditorFeed::editorForm(const QString &text)
{
    const auto first = feedFirstOtherBreak(text);
    if (first == text.cend())
        return text;
    QString out;
    out.reserve(text.size());
    out.append(text.constData(), first - text.cbegin());
    for (auto it = first; it != text.cend(); ++it) {
        if (*it == QLatin1Char('\r') && it + 1 != text.cend() && *(it + 1) == QLatin1Char('\n'))
            continue; // "\r\n" is one break
        out.append(feedIsBreak(*it) ? QChar(QLatin1Char('\n')) : *it);
    }
    return out;
}

void MarkdownEditorFeed::follow(int position, int removed, int added)
{
    if (m_syncing)
        return;
    QTextDocument *document = m_editor->document();
    const qsizetype length = document->characterCount() - 1; // the last block's end is no character
    const qsizetype rest = remainder();
    // The range told may reach past either end; what lies outside it is unchanged.
    const qsizetype at = std::clamp<qsizetype>(position, 0, m_size);
    const qsizetype gone = std::clamp<qsizetype>(removed, 0, m_size - at);
    const qsizetype come = std::clamp<qsizetype>(added, 0, std::max<qsizetype>(0, length - at));
    const bool typed = m_filling && !m_typedUndoing;
    if (m_size - gone + come == length + rest) {
        QTextCursor piece(document);
        piece.setPosition(int(at));
        piece.setPosition(int(at + come), QTextCursor::KeepAnchor);
        QString text = editorForm(piece.selectedText());
        if (typed) {
            // Kept with what it took away, so that it can be taken back.
            settle();
            m_typed.push_back({at, m_text.mid(at, gone), text});
            m_undone.clear();
        }
        if (m_copying)
            m_waiting.push_back({at, gone, std::move(text)});
        else
            m_text.replace(at, gone, text);
        m_size += come - gone;
    } else {
        // Out of step: the editor's whole text, then what a fill has still to put in.
        if (typed) {
            settle();
            m_typed.push_back({0, m_text.left(m_size - rest), editorForm(document->toRawText())});
            m_undone.clear();
        }
        ++m_ticket;
        m_copying = false;
        m_waiting.clear();
        QString whole = editorForm(document->toRawText());
        if (rest > 0)
            whole += QStringView(m_source).mid(m_at);
        m_text = std::move(whole);
        m_size = m_text.size();
    }
    Q_EMIT edited();
}

void MarkdownEditorFeed::settle()
{
    if (m_waiting.empty())
        return; // while a copy is on its way without keystrokes, the shared text is the text
    ++m_ticket;
    m_copying = false;
    m_text.reserve(m_size + kFeedRoom); // the one copy, made here
    for (const Edit &edit : m_waiting)
        m_text.replace(edit.at, edit.gone, edit.added);
    m_waiting.clear();
}

const QString &MarkdownEditorFeed::text()
{
    settle();
    return m_text;
}

QString MarkdownEditorFeed::handOut()
{
    settle();
    QString out = m_text;
    ownCopy();
    return out;
}

void MarkdownEditorFeed::ownCopy()
{
    if (m_text.size() < kFeedLargeText || m_copying)
        return;
    m_copying = true;
    const quint64 ticket = ++m_ticket;
    QPointer<MarkdownEditorFeed> self(this);
    feedPool()->start([self, ticket, shared = m_text]() mutable {
        QString own;
        own.reserve(shared.size() + kFeedRoom);
        own.append(shared.constData(), shared.size());
        shared = QString();
        QMetaObject::invokeMethod(
            qApp,
            [self, ticket, own = std::move(own)]() mutable {
                if (!self || self->m_ticket != ticket) {
                    feedDrop(std::move(own));
                    return;
                }
                for (const Edit &edit : self->m_waiting)
                    own.replace(edit.at, edit.gone, edit.added);
                self->m_waiting.clear();
                self->m_copying = false;
                feedDrop(std::exchange(self->m_text, std::move(own)));
            },
            Qt::QueuedConnection);
    });
}

void MarkdownEditorFeed::show(const QString &source)
{
    const QString text = editorForm(source);
    if (m_filling) {
        // A change past what is in the editor yet (a line put in at the end) only changes
        // what the fill has still to put in.
        settle();
        const qsizetype inEditor = m_size - remainder();
        if (markdownCommonHead(m_text, text) >= inEditor) {
            ++m_ticket;
            m_copying = false;
            m_source = text;
            m_at = inEditor;
            feedDrop(std::exchange(m_text, text));
            m_size = m_text.size();
            ownCopy();
            return;
        }
    } else {
        settle();
        if (text.size() == m_text.size() && text == m_text)
            return;
        QTextDocument *document = m_editor->document();
        const qsizetype head = markdownCommonHead(m_text, text);
        const qsizetype tail = markdownCommonTail(m_text, text, head);
        const qsizetype span = std::max(m_text.size(), text.size()) - head - tail;
        if (!m_text.isEmpty() && span <= kFeedDirectEdit) {
            // One edit of the editor's own, so its undo and the caret survive.
            m_syncing = true;
            QTextCursor cursor(document);
            cursor.setPosition(int(head));
            cursor.setPosition(int(m_text.size() - tail), QTextCursor::KeepAnchor);
            cursor.insertText(text.mid(head, text.size() - tail - head));
            m_syncing = false;
            ++m_ticket;
            m_copying = false;
            feedDrop(std::exchange(m_text, text));
            m_size = m_text.size();
            ownCopy();
            return;
        }
    }
    startFill(text);
}

void MarkdownEditorFeed::startFill(const QString &text)
{
    ++m_ticket;
    m_copying = false;
    m_waiting.clear();
    QTextDocument *document = m_editor->document();
    m_syncing = true;
    document->setUndoRedoEnabled(false); // a fill is no step to undo
    QTextCursor all(document);
    all.select(QTextCursor::Document);
    all.removeSelectedText();
    m_syncing = false;
    m_source = text;
    m_at = 0;
    m_typed.clear(); // the text from outside wins over what was typed into the old one
    m_undone.clear();
    feedDrop(std::exchange(m_text, text));
    m_size = m_text.size();
    m_filling = true;
    fillStep(true); // the first screen at once: one piece, within the turn that asked for it
    if (m_filling) {
        // The rest follows once the first screen is painted, so that painting it and the
        // next pieces are not one long turn.
        m_fill->start(kFeedFirstPaintWaitMs);
        ownCopy();
    }
}

void MarkdownEditorFeed::fillStep(bool once)
{
    if (!m_filling)
        return;
    QElapsedTimer clock;
    clock.start();
    const qint64 sinceNs = m_sinceStep.isValid() ? m_sinceStep.nsecsElapsed() : 0;
    const qint64 turnNs = std::clamp(kFeedTurnMs * 1'000'000 - sinceNs, kFeedFillBusyTurnMs * 1'000'000,
                                     kFeedFillTurnMs * 1'000'000);
    QTextDocument *document = m_editor->document();
    const QTextCursor before = m_editor->textCursor();
    const int anchor = before.anchor(), position = before.position();
    QTextCursor end(document);
    m_syncing = true;
    // The next piece goes in only when it ends within the turn: a turn never runs a piece over.
    qint64 pieceNs = 0;
    do {
        const qint64 pieceStart = clock.nsecsElapsed();
        end.movePosition(QTextCursor::End);
        qsizetype stop = m_source.size();
        if (m_at + kFeedFillPiece < m_source.size()) {
            const qsizetype lineEnd = m_source.indexOf(QLatin1Char('\n'), m_at + kFeedFillPiece);
            if (lineEnd >= 0)
                stop = lineEnd + 1;
        }
        end.insertText(m_source.mid(m_at, stop - m_at));
        m_at = stop;
        pieceNs = std::max(pieceNs, clock.nsecsElapsed() - pieceStart);
    } while (!once && m_at < m_source.size() && clock.nsecsElapsed() + pieceNs < turnNs);
    m_syncing = false;
    // A caret at the end was carried along by the pieces put in: it stays where it was.
    const QTextCursor after = m_editor->textCursor();
    if (after.anchor() != anchor || after.position() != position) {
        QTextCursor caret(document);
        caret.setPosition(anchor);
        caret.setPosition(position, QTextCursor::KeepAnchor);
        m_editor->setTextCursor(caret);
    }
    if (m_at < m_source.size()) {
        m_sinceStep.start();
        return;
    }
    m_sinceStep.invalidate();
    m_filling = false;
    m_fill->stop();
    m_source = QString();
    m_at = 0;
    handTypedToUndo();
    Q_EMIT filled();
}

void MarkdownEditorFeed::replace(qsizetype at, qsizetype removedSize, const QString &added)
{
    QTextCursor cursor(m_editor->document());
    cursor.setPosition(int(at));
    cursor.setPosition(int(at + removedSize), QTextCursor::KeepAnchor);
    cursor.insertText(added);
}

void MarkdownEditorFeed::undoTyped()
{
    replayTyped(m_typed, m_undone, true);
}

void MarkdownEditorFeed::redoTyped()
{
    replayTyped(m_undone, m_typed, false);
}

void MarkdownEditorFeed::replayTyped(std::vector<Typed> &from, std::vector<Typed> &to, bool back)
{
    if (from.empty())
        return;
    Typed edit = std::move(from.back());
    from.pop_back();
    const QString &gone = back ? edit.added : edit.removed;
    const QString &put = back ? edit.removed : edit.added;
    m_typedUndoing = true;
    replace(edit.at, gone.size(), put);
    m_typedUndoing = false;
    QTextCursor caret(m_editor->document());
    caret.setPosition(int(edit.at + put.size()));
    m_editor->setTextCursor(caret);
    to.push_back(std::move(edit));
}

void MarkdownEditorFeed::handTypedToUndo()
{
    QTextDocument *document = m_editor->document();
    if (m_typed.empty()) {
        m_undone.clear();
        document->setUndoRedoEnabled(true);
        return;
    }
    // Taken back while undo is still off, then made again with it on: the text ends as it
    // was, and each edit is now one the editor can undo.
    const QTextCursor before = m_editor->textCursor();
    const int anchor = before.anchor(), position = before.position();
    const int scrolled = m_editor->verticalScrollBar()->value();
    m_syncing = true;
    for (auto edit = m_typed.rbegin(); edit != m_typed.rend(); ++edit)
        replace(edit->at, edit->added.size(), edit->removed);
    document->setUndoRedoEnabled(true);
    for (const Typed &edit : m_typed)
        replace(edit.at, edit.removed.size(), edit.added);
    m_syncing = false;
    m_typed.clear();
    m_undone.clear();
    QTextCursor caret(document);
    caret.setPosition(anchor);
    caret.setPosition(position, QTextCursor::KeepAnchor);
    m_editor->setTextCursor(caret);
    m_editor->verticalScrollBar()->setValue(scrolled);
}

bool MarkdownEditorFeed::eventFilter(QObject *watched, QEvent *event)
{
    if (m_filling && event->type() == QEvent::Paint && watched == m_editor->viewport() && m_fill->interval() != 0) {
        // Started from the next turn: a timer started now could still run in this one.
        m_fill->setInterval(0);
        m_fill->stop();
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_filling && !m_fill->isActive())
                    m_fill->start();
            },
            Qt::QueuedConnection);
    }
    // While the editor fills its own undo is off: Undo and Redo are the feed's.
    if (m_filling && watched == m_editor
        && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool undo = key->matches(QKeySequence::Undo);
        const bool redo = !undo && key->matches(QKeySequence::Redo);
        if (undo || redo) {
            if (event->type() == QEvent::ShortcutOverride) {
                event->accept(); // the key comes to the editor, not to a shortcut of the window
            } else if (undo) {
                undoTyped();
            } else {
                redoTyped();
            }
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void MarkdownEditorFeed::finishFill()
{
    while (m_filling) {
        m_fill->stop();
        fillStep();
    }
}
