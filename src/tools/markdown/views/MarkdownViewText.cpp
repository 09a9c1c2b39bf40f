// MarkdownView's text as a person and a screen reader take it: the selection by pointer
// and keys, copying, the context menu, and the words of the whole document read out.
#include "tools/markdown/views/MarkdownView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <algorithm>
#include <limits>

namespace {

// Not a real cursor position: textOf clamps it to the run's last one, so a selection can reach the
// end of a run whose length is not known because it has no document.
constexpr int kTextEnd = std::numeric_limits<int>::max(); // a place at the end of a run's text

// The preview to a screen reader: read-only text, the whole document's words, read on
// demand (the drawn runs are only those near the view).
class MarkdownViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    // The role says editable text, and state() adds readOnly and multiLine to it, so a reader gets
    // text navigation without an offer to edit.
    explicit MarkdownViewAccessible(MarkdownView *view) : QAccessibleWidget(view, QAccessible::EditableText) {}
    // The text interface is a second base class, so its pointer has to come from this cast; every
    // other interface type is left to the widget's own answer.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface *>(this)
                                                  : QAccessibleWidget::interface_cast(type);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.multiLine = true;
        return state;
    }
    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Value ? plain() : QAccessibleWidget::text(kind);
    }
    // Reports no selection whatever the view holds: m_anchor and m_cursor count within a run,
    // while the offsets of this interface count through the joined text of all runs.
    void selection(int, int *start, int *end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    // An end before the start gives an empty string. Without the max, start 5 and end 4 would pass
    // a length of -1, which mid() takes as everything up to the end.
    QString text(int start, int end) const override { return plain().mid(start, std::max(0, end - start)); }
    int characterCount() const override { return int(plain().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int *start, int *end) const override
    {
        *start = *end = offset;
        return {};
    }

private:
    // Built anew on each call, so characterCount() and text() follow the runs as they are now and
    // nothing has to be invalidated when the Markdown changes.
    QString plain() const { return static_cast<const MarkdownView *>(widget())->readerText(); }
};

}

// Null tells Qt that this factory has no answer and another may be asked. The class name is what
// makes the downcast valid, so it has to change along with the class.
QAccessibleInterface *markdownViewAccessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("MarkdownView") && object && object->isWidgetType())
        return new MarkdownViewAccessible(static_cast<MarkdownView *>(object));
    return nullptr;
}


// Draws the run under the point when it has no document yet, so a place with a run of 0 or more
// comes with a document; mouseDoubleClickEvent uses that document without checking. With no runs
// the place is the default one, run -1.
MarkdownView::Place MarkdownView::placeAt(const QPoint &point)
{
    if (m_runs.empty())
        return {};
    // From window to drawing coordinates: a point at 30 with the view scrolled by 500 and 20 of
    // padding is at 510, and in a run whose top is 480 that is 30 from the run's own top.
    const qreal y = point.y() + verticalScrollBar()->value() - topPadding();
    const qsizetype i = runAt(y);
    Run &run = m_runs[i];
    if (!run.document)
        draw(run);
    const QPointF local(point.x() - columnLeft() + horizontalScrollBar()->value(), y - m_tops[i]);
    if (local.y() < 0)
        return {i, 0};
    // characterCount() includes the closing paragraph separator, so the last position a cursor can
    // take is one less.
    if (local.y() > run.height)
        return {i, run.document->characterCount() - 1};
    // The fuzzy hit takes the nearest character for a point beside the text; the max turns a miss,
    // -1, into the start of the run.
    return {i, std::max(0, run.document->documentLayout()->hitTest(local, Qt::FuzzyHit))};
}

// Unlike placeAt this never draws a run: one without a document simply has no link, so moving the
// pointer about causes no layout.
QString MarkdownView::anchorAt(const QPoint &point)
{
    if (m_runs.empty())
        return {};
    const qreal y = point.y() + verticalScrollBar()->value() - topPadding();
    const qsizetype i = runAt(y);
    Run &run = m_runs[i];
    if (!run.document)
        return {};
    return run.document->documentLayout()->anchorAt(QPointF(point.x() - columnLeft() + horizontalScrollBar()->value(), y - m_tops[i]));
}

void MarkdownView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    m_pressPoint = event->position().toPoint();
    // Only remembered here; mouseReleaseEvent decides whether the press became a click on the link
    // or a drag that selects.
    m_pressedLink = anchorAt(m_pressPoint);
    // Equal ends are an empty selection, so a press also drops the one before.
    m_anchor = m_cursor = placeAt(m_pressPoint);
    m_selecting = true;
    viewport()->update();
}

void MarkdownView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (m_selecting && (event->buttons() & Qt::LeftButton)) {
        // Dragging past an edge scrolls by 20 for each move event. It comes before placeAt, which
        // reads the scroll bar, so the selection ends at the text now under the pointer.
        if (point.y() < 0)
            verticalScrollBar()->setValue(verticalScrollBar()->value() - 20);
        else if (point.y() > viewport()->height())
            verticalScrollBar()->setValue(verticalScrollBar()->value() + 20);
        m_cursor = placeAt(point);
        viewport()->update();
        return;
    }
    viewport()->setCursor(anchorAt(point).isEmpty() ? Qt::IBeamCursor : Qt::PointingHandCursor);
}

void MarkdownView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    m_selecting = false;
    const QPoint point = event->position().toPoint();
    const QString link = m_pressedLink;
    m_pressedLink.clear();
    // A click needs the release close to the press and over the same link; anything else leaves
    // the selection as the drag made it.
    if (!link.isEmpty() && (point - m_pressPoint).manhattanLength() < QApplication::startDragDistance()
        && anchorAt(point) == link) {
        // The default place has run -1, which selectedText reads as nothing selected. The signal
        // goes out last, when the press and the selection are already settled, so a slot may
        // replace the text.
        m_anchor = m_cursor = {};
        viewport()->update();
        Q_EMIT anchorClicked(QUrl(link));
    }
}

void MarkdownView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const Place place = placeAt(event->position().toPoint());
    if (place.run < 0)
        return;
    // The cursor works within one run's document, so the word's two ends share that run and their
    // positions count from its start.
    QTextCursor cursor(m_runs[place.run].document.get());
    cursor.setPosition(place.position);
    cursor.select(QTextCursor::WordUnderCursor);
    m_anchor = {place.run, cursor.selectionStart()};
    m_cursor = {place.run, cursor.selectionEnd()};
    // With selecting off, moving while the button is still down leaves the whole word selected
    // instead of pulling m_cursor along.
    m_selecting = false;
    viewport()->update();
}

void MarkdownView::keyPressEvent(QKeyEvent *event)
{
    if (event == QKeySequence::Copy) {
        copy();
        return;
    }
    if (event == QKeySequence::SelectAll) {
        selectAll();
        return;
    }
    // Home and End, or Ctrl with them as in a text: a read-only page has no caret to move.
    const bool plainOrCtrl = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::ControlModifier;
    if (event->key() == Qt::Key_Home && plainOrCtrl) {
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
        return;
    }
    if (event->key() == Qt::Key_End && plainOrCtrl) {
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void MarkdownView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    QAction *copyAction = menu.addAction(QCoreApplication::translate("MarkdownView", "Copy"), this, &MarkdownView::copy);
    copyAction->setEnabled(!(m_anchor == m_cursor));
    menu.addAction(QCoreApplication::translate("MarkdownView", "Select All"), this, &MarkdownView::selectAll);
    menu.exec(event->globalPos());
}

// Reads one run between two positions. A run without a document is drawn into a temporary one that
// goes away on return, so the run itself stays undrawn and reading a long text does not keep all
// its documents in memory.
QString MarkdownView::textOf(qsizetype index, int from, int to, bool forReader) const
{
    const Run &run = m_runs[size_t(index)];
    std::unique_ptr<MarkdownRender::QuietDocument> made;
    const QTextDocument *document = run.document.get();
    if (!document) {
        made = drawn(run);
        document = made.get();
    }
    // For a run holding "abc" characterCount() is 4 and the last position 3; kTextEnd is clamped
    // to that.
    const int last = document->characterCount() - 1;
    QTextCursor cursor(const_cast<QTextDocument *>(document));
    cursor.setPosition(std::clamp(from, 0, last));
    cursor.setPosition(std::clamp(to, 0, last), QTextCursor::KeepAnchor);
    QString text = cursor.selectedText();
    // selectedText() gives U+2029 between paragraphs and U+2028 for line breaks. Each is replaced
    // by exactly one character, which keeps the indexes below in step with document positions.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    if (!text.contains(QChar::ObjectReplacementCharacter))
        return text;
    // A task box: its state for a screen reader, nothing in a copy; a picture: its alt text.
    QString out;
    const int begin = cursor.selectionStart();
    for (qsizetype k = 0; k < text.size(); ++k) {
        if (text[k] != QChar::ObjectReplacementCharacter) {
            out.append(text[k]);
            continue;
        }
        QTextCursor at(const_cast<QTextDocument *>(document));
        // charFormat() describes the character before the cursor, hence the 1: with begin 10 and k
        // 2 the object lies between 12 and 13, and the cursor must stand at 13.
        at.setPosition(begin + int(k) + 1);
        const QString label = MarkdownRender::objectText(at.charFormat(), forReader);
        if (!label.isEmpty())
            out.append(forReader ? label + QLatin1Char(' ') : label);
    }
    return out;
}

QString MarkdownView::selectedText() const
{
    // Ordered by run, then by position, so a selection dragged upwards reads the same as one
    // dragged down.
    const Place start = std::min(m_anchor, m_cursor);
    const Place end = std::max(m_anchor, m_cursor);
    if (start.run < 0 || start == end)
        return {};
    QStringList pieces;
    // From {1, 5} to {3, 2} this takes run 1 from 5 to its end, run 2 whole and run 3 up to 2. The
    // check against the size keeps an end beyond the present runs from being read.
    for (qsizetype i = start.run; i <= end.run && i < qsizetype(m_runs.size()); ++i)
        pieces.append(textOf(i, i == start.run ? start.position : 0, i == end.run ? end.position : kTextEnd));
    return pieces.join(QLatin1Char('\n'));
}

QString MarkdownView::readerText() const
{
    QStringList pieces;
    for (qsizetype i = 0; i < qsizetype(m_runs.size()); ++i)
        pieces.append(textOf(i, 0, kTextEnd, true));
    return pieces.join(QLatin1Char('\n'));
}

QString MarkdownView::toPlainText() const
{
    QStringList pieces;
    for (qsizetype i = 0; i < qsizetype(m_runs.size()); ++i)
        pieces.append(textOf(i, 0, kTextEnd));
    return pieces.join(QLatin1Char('\n'));
}

void MarkdownView::selectAll()
{
    if (m_runs.empty())
        return;
    m_anchor = {0, 0};
    // The last run need not be drawn to learn its length, since textOf resolves kTextEnd when the
    // text is read.
    m_cursor = {qsizetype(m_runs.size()) - 1, kTextEnd};
    viewport()->update();
}

void MarkdownView::copy() const
{
    const QString text = selectedText();
    // With nothing selected the clipboard keeps what it had.
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}
