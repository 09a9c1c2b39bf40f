#include "support/Eventually.h"

#include "tools/markdown/views/MarkdownEditorFeed.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Large enough that the feed makes its own copies on a worker and fills piece by piece.
QString bigText()
{
    QString text;
    for (int i = 0; text.size() < 400'000; ++i)
        text += QStringLiteral("Line %1 with some words in it\n").arg(i);
    return text;
}

QString shown(const QPlainTextEdit &editor)
{
    return MarkdownEditorFeed::editorForm(editor.document()->toRawText());
}

void press(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString &text = {})
{
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &up);
}

void type(QWidget *target, const QString &text)
{
    for (QChar c : text)
        press(target, Qt::Key_A, Qt::NoModifier, QString(c));
}

void caretAt(QPlainTextEdit &editor, int position, int anchor = -1)
{
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(anchor < 0 ? position : anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    editor.setTextCursor(cursor);
}

struct Step {
    const char *name;
    std::function<void(QPlainTextEdit &)> act;
};

TEST(MarkdownEditorFeed, FollowsEveryKindOfEditWhileItsCopyIsRenewed)
{
    QPlainTextEdit editor;
    editor.resize(500, 400);
    editor.show();
    MarkdownEditorFeed feed(&editor);
    int edits = 0;
    QObject::connect(&feed, &MarkdownEditorFeed::edited, [&edits] { ++edits; });
    const QString text = bigText();
    feed.show(text);
    ASSERT_TRUE(feed.isFilling());
    // Typing works in the part shown while the rest is still going in.
    caretAt(editor, 0);
    type(&editor, QStringLiteral("Hi "));
    EXPECT_EQ(edits, 3);
    // A change at the end from outside (a line put in) goes on with the fill.
    const qsizetype inEditor = editor.document()->characterCount();
    feed.show(QStringLiteral("Hi ") + text + QStringLiteral("- put in\n"));
    EXPECT_TRUE(feed.isFilling());
    EXPECT_EQ(editor.document()->characterCount(), inEditor);
    feed.finishFill();
    EXPECT_EQ(shown(editor), QStringLiteral("Hi ") + text + QStringLiteral("- put in\n"));
    EXPECT_EQ(feed.text(), shown(editor));
    EXPECT_EQ(editor.textCursor().position(), 3); // the fill did not carry the caret away

    const int middle = int(text.size() / 2);
    const Step steps[] = {
        {"type in the middle", [middle](QPlainTextEdit &e) { caretAt(e, middle); type(&e, QStringLiteral("xyz")); }},
        {"a new line", [](QPlainTextEdit &e) { press(&e, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")); }},
        {"delete a selection across lines",
         [middle](QPlainTextEdit &e) { caretAt(e, middle + 200, middle - 100); press(&e, Qt::Key_Backspace); }},
        {"paste text with other line ends",
         [](QPlainTextEdit &e) { e.insertPlainText(QStringLiteral("one\r\ntwo\rthree\u2029four")); }},
        {"a line break inside a paragraph",
         [](QPlainTextEdit &e) { press(&e, Qt::Key_Return, Qt::ShiftModifier, QStringLiteral("\r")); }},
        {"undo", [](QPlainTextEdit &e) { e.undo(); }},
        {"type at the very end", [](QPlainTextEdit &e) { e.moveCursor(QTextCursor::End); type(&e, QStringLiteral("!")); }},
        {"type at the very start", [](QPlainTextEdit &e) { caretAt(e, 0); type(&e, QStringLiteral("#")); }},
    };
    for (const Step &step : steps) {
        // Handed out, the text's own copy is made again on a worker; the edit comes
        // before or after it arrives, and must be kept either way.
        const QString handed = feed.handOut();
        EXPECT_EQ(handed, shown(editor)) << step.name;
        step.act(editor);
        EXPECT_EQ(feed.text(), shown(editor)) << step.name;
        const QString again = feed.handOut();
        step.act(editor);
        QApplication::processEvents();
        EXPECT_EQ(feed.size(), shown(editor).size()) << step.name;
        EXPECT_EQ(feed.text(), shown(editor)) << step.name;
        EXPECT_NE(again, feed.text()) << step.name << ": the text handed out changed afterwards";
    }
}

// Every edit made while the editor fills is kept and can be taken back, then and after:
// the feed takes Undo and Redo while the editor's own undo is off, and at the end of the
// fill hands the edits to it; the fill itself is never a step to undo.
TEST(MarkdownEditorFeed, EditsWhileTheEditorFillsAreKeptAndCanBeUndone)
{
    QPlainTextEdit editor;
    editor.resize(500, 400);
    editor.show();
    MarkdownEditorFeed feed(&editor);
    const QString text = bigText();
    feed.show(text);
    ASSERT_TRUE(feed.isFilling());
    const auto undoKey = [&editor] { press(&editor, Qt::Key_Z, Qt::ControlModifier); };
    const auto redoKey = [&editor] { press(&editor, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); };

    undoKey(); // nothing typed yet: the text shown so far stays
    EXPECT_TRUE(text.startsWith(shown(editor)));
    EXPECT_GT(shown(editor).size(), 0);

    caretAt(editor, 0);
    type(&editor, QStringLiteral("Hi "));
    const int shownEnd = editor.document()->characterCount() - 1;
    caretAt(editor, shownEnd);
    type(&editor, QStringLiteral("!"));
    caretAt(editor, 40, 10);
    press(&editor, Qt::Key_Backspace);
    QString expected = text;
    expected.insert(shownEnd - 3, QLatin1Char('!'));
    expected.insert(0, QStringLiteral("Hi "));
    QString deleted = expected;
    deleted.remove(10, 30);
    ASSERT_TRUE(feed.isFilling()) << "the edits are to be made while the editor fills";
    EXPECT_EQ(feed.text(), deleted);

    // Undo and Redo while it fills: the deletion comes back, goes again, comes back.
    undoKey();
    EXPECT_EQ(feed.text(), expected);
    EXPECT_TRUE(expected.startsWith(shown(editor)));
    redoKey();
    EXPECT_EQ(feed.text(), deleted);
    undoKey();
    EXPECT_EQ(feed.text(), expected);

    ASSERT_EVENTUALLY(!feed.isFilling());
    EXPECT_EQ(shown(editor), expected) << "nothing typed while it filled is lost";
    EXPECT_EQ(feed.text(), expected);

    // Now the editor's own undo takes back every edit, and stops at the text as read.
    ASSERT_TRUE(editor.document()->isUndoAvailable());
    for (int step = 0; step < 10 && editor.document()->isUndoAvailable(); ++step)
        undoKey();
    EXPECT_FALSE(editor.document()->isUndoAvailable());
    EXPECT_EQ(shown(editor), text);
    EXPECT_EQ(feed.text(), text);
}

TEST(MarkdownEditorFeed, AChangeFromOutsideIsOneEditOrAFill)
{
    QPlainTextEdit editor;
    editor.resize(500, 400);
    editor.show();
    MarkdownEditorFeed feed(&editor);
    int edits = 0;
    QObject::connect(&feed, &MarkdownEditorFeed::edited, [&edits] { ++edits; });

    // Line ends of every kind become the editor's own.
    feed.show(QStringLiteral("a\r\nb\rc\n"));
    feed.finishFill();
    EXPECT_EQ(editor.document()->blockCount(), 4);
    EXPECT_EQ(feed.text(), QStringLiteral("a\nb\nc\n"));

    const QString text = bigText();
    feed.show(text);
    feed.finishFill();
    EXPECT_FALSE(editor.document()->isUndoAvailable()); // a fill is no step to undo
    EXPECT_EQ(shown(editor), text);

    // A small change goes in as one edit: the caret stays, and one undo takes it back.
    const int caret = 1000;
    caretAt(editor, caret);
    QString changed = text;
    changed.replace(QStringLiteral("Line 5000 "), QStringLiteral("Line five thousand\n\n"));
    feed.show(changed);
    EXPECT_FALSE(feed.isFilling());
    EXPECT_EQ(shown(editor), changed);
    EXPECT_EQ(feed.text(), changed);
    EXPECT_EQ(editor.textCursor().position(), caret);
    editor.undo();
    EXPECT_EQ(shown(editor), text);
    EXPECT_EQ(feed.text(), text); // the undo is the person's edit, followed as any other
    EXPECT_EQ(edits, 1);

    // A wholly different text fills the editor anew.
    const QString other = QStringLiteral("Other\n").repeated(50'000);
    feed.show(other);
    EXPECT_TRUE(feed.isFilling());
    EXPECT_EQ(feed.text(), other); // the whole text, before it is all in the editor
    EXPECT_LT(editor.document()->characterCount(), other.size());
    ASSERT_EVENTUALLY(!feed.isFilling());
    EXPECT_EQ(shown(editor), other);
}

// The turn that shows a large text puts in one piece, a screen and more; the rest goes in
// on later turns, whether the editor is on screen and painted or not.
TEST(MarkdownEditorFeed, AFillPutsInOnePieceAtOnceAndTheRestLaterPaintedOrNot)
{
    const QString text = bigText();
    for (const bool onScreen : {true, false}) {
        QPlainTextEdit editor;
        editor.resize(500, 400);
        if (onScreen)
            editor.show();
        MarkdownEditorFeed feed(&editor);
        feed.show(text);
        ASSERT_TRUE(feed.isFilling()) << onScreen;
        EXPECT_GT(editor.document()->blockCount(), 100) << onScreen;
        EXPECT_LT(editor.document()->characterCount(), 20'000) << onScreen;
        ASSERT_EVENTUALLY(!feed.isFilling()) << onScreen;
        EXPECT_EQ(shown(editor), text) << onScreen;
    }
}

// While the text's own copy is on its way, a keystroke makes handing out copy the whole
// text here; once the copy is back, handing out is a share again.
TEST(MarkdownEditorFeed, TellsWhenHandingOutWouldCopyTheText)
{
    QPlainTextEdit editor;
    editor.resize(500, 400);
    editor.show();
    MarkdownEditorFeed feed(&editor);
    const QString text = bigText();
    feed.show(text);
    feed.finishFill();
    ASSERT_EVENTUALLY(!feed.handOutCopies());
    const QString handed = feed.handOut();
    EXPECT_FALSE(feed.handOutCopies()) << "no keystroke waits yet";
    caretAt(editor, 10);
    type(&editor, QStringLiteral("x")); // the copy comes back on the main thread's next turns
    EXPECT_TRUE(feed.handOutCopies());
    ASSERT_EVENTUALLY(!feed.handOutCopies());
    QString want = text;
    want.insert(10, QLatin1Char('x'));
    EXPECT_EQ(feed.handOut(), want);
    EXPECT_EQ(handed, text);
}

}

// Every kind of break becomes one "\n", wherever in a long text the first of them lies.
TEST(MarkdownEditorFeed, EditorFormTurnsEveryBreakIntoOneLineEnd)
{
    const struct {
        const char16_t *name;
        QString breakText;
    } breaks[] = {
        {u"carriage return", QStringLiteral("\r")},
        {u"carriage return and line feed", QStringLiteral("\r\n")},
        {u"line separator", QString(QChar(0x2028))},
        {u"paragraph separator", QString(QChar(0x2029))},
        {u"frame mark", QString(QChar(0xFDD0))},
        {u"frame end mark", QString(QChar(0xFDD1))},
    };
    const QString filler(300, QLatin1Char('w'));
    for (const auto &b : breaks) {
        for (const qsizetype at : {qsizetype(0), qsizetype(1), qsizetype(63), qsizetype(64), qsizetype(65),
                                   qsizetype(200), qsizetype(299)}) {
            QString text = filler;
            text.insert(at, b.breakText);
            QString expected = filler;
            expected.insert(at, QLatin1Char('\n'));
            EXPECT_EQ(MarkdownEditorFeed::editorForm(text), expected)
                << QString::fromUtf16(b.name).toStdString() << " at " << at;
        }
    }
    // Plain line ends and look-alike characters stay as they are.
    const QString plain = filler + QStringLiteral("\n") + QChar(0x2027) + QChar(0x202A) + QChar(0xFDCF) + QChar(0xFDD2)
        + QChar(0x0C) + QChar(0x0E) + filler;
    EXPECT_EQ(MarkdownEditorFeed::editorForm(plain), plain);
}
