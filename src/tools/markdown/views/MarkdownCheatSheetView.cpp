/*
 * Builds the cheat sheet as one column of group headers and clickable rows, each row showing its
 * syntax, a rendered sample and an optional note. A row knows nothing of the editor or the
 * clipboard: it calls the two callbacks the view gives it after construction. A press on the row
 * reaches putOrCopy, which hands the entry to the owner's function or falls back to the clipboard,
 * while the row's button goes straight to the clipboard. The view holds the copied syntax as the
 * one shared state and pushes it to the rows, so the check mark moves from row to row and goes out
 * after a delay.
 */
#include "tools/markdown/views/MarkdownCheatSheetView.h"

#include "platform/Clock.h"
#include "platform/Symbols.h"
#include "settings/ThemePalette.h"
#include "settings/ThemeTypeface.h"
#include "tools/markdown/MarkdownBlock.h"
#include "tools/markdown/MarkdownRender.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The context is fixed because free functions and both classes here look their texts up under the
// same name.
QString cheatTr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("MarkdownCheatSheetView", text, comment);
}

QColor cheatAlpha(QColor c, double alpha)
{
    c.setAlphaF(float(alpha));
    return c;
}

// How a line reads, drawn once as rich text by the page's own renderer.
QString sampleHtml(const QString &syntax, const QPalette &palette)
{
    // Shapes stay off and no picture drawer is set, so boxes and bars become characters and block
    // backgrounds that toHtml can carry, and a picture shows as its alt text. The colours are
    // written into the HTML, so a sample keeps the palette its row was built with.
    MarkdownRender::QuietDocument document;
    MarkdownRender::Style s;
    s.size = 12;
    s.font = themedFont(12);
    s.monospace = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    s.text = palette.color(QPalette::Text);
    s.secondary = cheatAlpha(s.text, 0.6);
    s.accent = ThemePalette::current().accent.color();
    s.box = cheatAlpha(s.text, 0.06);
    s.tableBox = cheatAlpha(s.text, 0.04);
    s.frame = cheatAlpha(s.text, 0.15);
    MarkdownRender::build(document, MarkdownBlock::parse(syntax), s);
    return document.toHtml();
}

}

CheatSheetRow::CheatSheetRow(const MarkdownCheatSheet::Entry &entry, QWidget *parent) : QFrame(parent), m_entry(entry)
{
    setAttribute(Qt::WA_Hover);
    setAccessibleName(entry.syntax);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 7, 6, 7);
    layout->setSpacing(6);
    auto *top = new QHBoxLayout;
    top->setSpacing(6);
    auto *chip = new QLabel(entry.syntax, this);
    chip->setTextFormat(Qt::PlainText);
    chip->setWordWrap(true);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // 11.5 * 0.75 gives 8.625 points, which is 11.5 pixels at 96 dots per inch.
    mono.setPointSizeF(11.5 * 0.75); // points used as logical pixels
    chip->setFont(mono);
    chip->setContentsMargins(6, 3, 6, 3);
    chip->setObjectName(QStringLiteral("cheatChip"));
    chip->setStyleSheet(QStringLiteral("QLabel#cheatChip { background: rgba(128,128,128,40); border-radius: 5px; }"));
    // Chip, sample and note let mouse events through, so a click on them lands on the row and runs
    // its put; the button keeps its own clicks.
    chip->setAttribute(Qt::WA_TransparentForMouseEvents);
    top->addWidget(chip, 0, Qt::AlignTop);
    top->addStretch(1);
    m_copy = new QToolButton(this);
    m_copy->setAutoRaise(true);
    m_copy->setFixedSize(24, 22);
    m_copy->setAccessibleName(cheatTr("Copy ") + entry.syntax);
    // The callback is looked up at click time, because the view assigns it only after this
    // constructor has returned.
    connect(m_copy, &QToolButton::clicked, this, [this] {
        if (copy)
            copy();
    });
    top->addWidget(m_copy, 0, Qt::AlignTop);
    layout->addLayout(top);
    auto *sample = new QLabel(this);
    sample->setTextFormat(Qt::RichText);
    sample->setText(sampleHtml(entry.syntax, palette()));
    sample->setWordWrap(true);
    sample->setAttribute(Qt::WA_TransparentForMouseEvents);
    sample->setAccessibleName(QString()); // hidden from accessibility: the chip says it
    layout->addWidget(sample);
    if (entry.note) {
        auto *note = new QLabel(*entry.note, this);
        note->setWordWrap(true);
        note->setFont(themedFont(10.5));
        note->setForegroundRole(QPalette::PlaceholderText);
        note->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(note);
    }
    // Both calls give the button and the row their first icon, tooltips and description; setCopied
    // needs m_copy to exist.
    setCopied(false);
    setCanPut(false);
}

void CheatSheetRow::setCopied(bool copied)
{
    m_copied = copied;
    const QColor tint = copied ? ThemePalette::current().accent.color() : palette().color(QPalette::PlaceholderText);
    m_copy->setIcon(Symbols::icon(copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"), tint));
    m_copy->setToolTip(copied ? cheatTr("Copied") : cheatTr("Copy"));
}

void CheatSheetRow::setCanPut(bool canPut)
{
    m_canPut = canPut;
    // Only the wording changes here; what a click does is decided in the view's putOrCopy.
    setToolTip(canPut ? cheatTr("Click to put it in at the cursor") : cheatTr("Click to copy it"));
    setAccessibleDescription(canPut ? cheatTr("Put It In") : cheatTr("Copy"));
}

void CheatSheetRow::mousePressEvent(QMouseEvent *event)
{
    // Acts on the press, not the release. Other buttons, or a row without a put callback, take the
    // base class's handling.
    if (event->button() == Qt::LeftButton && put) {
        put();
        event->accept();
        return;
    }
    QFrame::mousePressEvent(event);
}

void CheatSheetRow::enterEvent(QEnterEvent *event)
{
    m_hovering = true;
    update();
    QFrame::enterEvent(event);
}

void CheatSheetRow::leaveEvent(QEvent *event)
{
    m_hovering = false;
    update();
    QFrame::leaveEvent(event);
}

void CheatSheetRow::paintEvent(QPaintEvent *event)
{
    // The painter lives only inside this block, so it has ended before the base class paints on
    // the same widget. The tint goes down first and the frame and child widgets come over it.
    if (m_hovering) {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 7, 7);
        p.fillPath(path, cheatAlpha(ThemePalette::current().accent.color(), 0.10));
    }
    QFrame::paintEvent(event);
}

MarkdownCheatSheetView::MarkdownCheatSheetView(bool canPut, std::function<void(const MarkdownCheatSheet::Entry &)> put,
                                               QWidget *parent)
    : QWidget(parent), m_canPut(canPut), m_put(std::move(put))
{
    setAccessibleName(cheatTr("Markdown Cheat Sheet"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const MarkdownCheatSheet::Group &group : MarkdownCheatSheet::groups()) {
        auto *header = new QLabel(group.title.toUpper(), this);
        header->setFont(themedFont(10.5, QFont::DemiBold));
        header->setForegroundRole(QPalette::PlaceholderText);
        header->setContentsMargins(6, 14, 6, 4);
        header->setAccessibleName(group.title);
        layout->addWidget(header);
        for (const MarkdownCheatSheet::Entry &entry : group.entries) {
            auto *row = new CheatSheetRow(entry, this);
            // The closures hold their own copies of the entry and its syntax, since they outlive
            // the loop's references.
            row->put = [this, entry] { putOrCopy(entry); };
            row->copy = [this, syntax = entry.syntax] { copy(syntax); };
            row->setCanPut(canPut);
            m_rows.append(row);
            layout->addWidget(row);
        }
    }
    m_hint = new QLabel(this);
    m_hint->setWordWrap(true);
    m_hint->setFont(themedFont(11));
    m_hint->setForegroundRole(QPalette::PlaceholderText);
    m_hint->setContentsMargins(6, 14, 6, 0);
    layout->addWidget(m_hint);
    auto *pictures = new QLabel(
        cheatTr("Pictures beside the file show; pictures on the web aren't loaded. The preview pane and "
                "Peek show a file's plain text: open it (Ctrl+↓) to see it as a page."),
        this);
    pictures->setWordWrap(true);
    pictures->setFont(themedFont(11));
    pictures->setForegroundRole(QPalette::PlaceholderText);
    pictures->setContentsMargins(6, 6, 6, 0);
    layout->addWidget(pictures);
    layout->addStretch(1);
    // Comes last because it writes the text of m_hint and walks m_rows, which must both be
    // complete.
    setCanPut(canPut);
}

void MarkdownCheatSheetView::setCanPut(bool canPut)
{
    m_canPut = canPut;
    for (CheatSheetRow *row : m_rows)
        row->setCanPut(canPut);
    m_hint->setText(canPut ? cheatTr("Click a line to put it in at the cursor.")
                           : cheatTr("Click a line to copy it; in Edit or Split it goes in at the cursor."));
}

void MarkdownCheatSheetView::putOrCopy(const MarkdownCheatSheet::Entry &entry)
{
    // The flag is read at each click, so switching modes needs no new callbacks on the rows.
    // Without a put function the line is copied even when putting in is allowed.
    if (m_canPut && m_put)
        m_put(entry);
    else
        copy(entry.syntax);
}

void MarkdownCheatSheetView::copy(const QString &syntax)
{
    QApplication::clipboard()->setText(syntax);
    setCopied(syntax);
    QPointer<MarkdownCheatSheetView> self(this);
    Clock::shared().after(kCopiedSeconds, this, [self, syntax] {
        // A timer clears only the mark it was started for: copy A at 0 s and B at 1 s, and A's
        // timer at 1.4 s finds B and leaves it, then B's clears it at 2.4 s. The guarded pointer
        // is null if the view has gone by then.
        if (self && self->m_copied == syntax)
            self->setCopied(QString());
    });
}

void MarkdownCheatSheetView::setCopied(const QString &syntax)
{
    m_copied = syntax;
    // Rows are matched by syntax text, so setting one clears the others in the same pass, and an
    // empty text clears them all.
    for (CheatSheetRow *row : m_rows)
        row->setCopied(!syntax.isEmpty() && row->entry().syntax == syntax);
}
