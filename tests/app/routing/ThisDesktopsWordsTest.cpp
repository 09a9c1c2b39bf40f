/*
 * Searches the program's texts for words that belong to another desktop platform, in three places:
 * string literals in the sources, translation tables, and the widgets of a running window. One
 * regular expression decides what counts as such a word, and firstOtherWord() applies it for all
 * the tests. The first test proves the expression and the literal scanner on small samples, since
 * the later ones would pass for nothing if either found too little. Those later tests gather their
 * hits in a list and report them together at the end, so one run shows them all.
 */
#include "app/routing/RoutingFixture.h"

#include "settings/SettingsNavigation.h"
#include "shelf/views/ShelfParts.h"
#include "settings/window/SettingsWindow.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>

namespace {

// Words of the other desktop platform that this desktop says otherwise: its computer's and
// system's names, its file manager, settings, search, preview, archive programs and browser, the key
// glyphs of its keyboard, the status area called the menu bar, its dock and screen notch.
// "iCloud Drive" stays: it names a service that is absent here. "The menu bar's menus" are a
// window's menus, which this desktop has too.
const QRegularExpression &otherPlatformWords()
{
    // The lookbehind and lookahead keep a name from matching inside a longer word: "MacBook" fails
    // because a letter follows "Mac". The key glyphs stand outside that group, so "⌘C" matches
    // although a letter follows. Case counts everywhere but in "menu bar". The expression is
    // static because it runs on every literal and table line, and compiling it each time would be
    // slow.
    static const QRegularExpression words(QStringLiteral(
        "(?<![\\w.])(?:Macs?|macOS|Mac OS|OS X|Finder|System Settings|System Preferences|iCloud(?! Drive)|"
        "Option key|Option-click|Dock|Spotlight|Launchpad|Quick Look|Archive Utility|notch|Mission Control|"
        "Command key|Safari)(?!\\w)|[⌘⌥⌃]|(?i:menu bar)(?!'s menus)"));
    return words;
}

// Returns an empty string when nothing matches, which callers use as their test. Only the first
// hit in a text is given, so a text with two such words shows the second once the first is gone.
QString firstOtherWord(const QString &text)
{
    const QRegularExpressionMatch match = otherPlatformWords().match(text);
    return match.hasMatch() ? match.captured() : QString();
}

// The sources this test was built from, as the build tree's cache names them (the build
// keeps no source path in the program itself).
QString repository()
{
    // Climbs from the program's folder towards the root and takes the first cache that names a
    // source folder. A folder without a readable cache is passed over. If none is found the result
    // is empty, and the caller's check for a file under it fails.
    for (QDir dir(QCoreApplication::applicationDirPath()); !dir.isRoot(); dir.cdUp()) {
        QFile cache(dir.filePath(QStringLiteral("CMakeCache.txt")));
        if (!cache.open(QIODevice::ReadOnly))
            continue;
        // CMake stores the top source folder on this line:
        // "CMAKE_HOME_DIRECTORY:INTERNAL=/work/app" gives "/work/app".
        for (const QByteArray &line : cache.readAll().split('\n'))
            if (line.startsWith("CMAKE_HOME_DIRECTORY:INTERNAL="))
                return QString::fromUtf8(line.mid(line.indexOf('=') + 1).trimmed());
    }
    return {};
}

// Every string literal of a C++ source, adjacent pieces joined, with the line it starts on.
struct Literal {
    QString text;
    int line;
};
// A single pass forward, not a C++ parser. At each position it tries comments, raw strings,
// character literals and plain strings, and each branch skips what it recognised. A quote inside a
// comment therefore never opens a string. Spaces and comments leave `joining` as it is, so pieces
// with only those between them still become one text.
QList<Literal> literalsOf(const QString &source)
{
    QList<Literal> found;
    bool joining = false;
    int line = 1;
    const qsizetype n = source.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = source.at(i);
        // A line comment stops in front of its newline so that it is counted here. Block comments
        // and raw strings jump past their newlines and count them themselves.
        if (c == u'\n')
            ++line;
        if (source.mid(i, 2) == QLatin1String("//")) {
            while (i < n && source.at(i) != u'\n')
                ++i;
            continue;
        }
        if (source.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = source.indexOf(QLatin1String("*/"), i + 2);
            // A comment that is never closed runs to the end of the source, which also ends the
            // loop.
            const qsizetype stop = end < 0 ? n : end + 2;
            line += int(QStringView(source).mid(i, stop - i).count(u'\n'));
            i = stop;
            continue;
        }
        // An R straight after a letter or digit is taken as the end of a name, not as the mark of
        // a raw string.
        if (c == u'R' && i + 1 < n && source.at(i + 1) == u'"' && (i == 0 || !source.at(i - 1).isLetterOrNumber())) {
            const qsizetype open = source.indexOf(u'(', i + 2);
            // The closing mark repeats the delimiter between the quote and the bracket: R"x(Mac)x"
            // is closed by )x" and yields Mac. A bare quote inside the raw text doesn't end it.
            const QString close = u')' + source.mid(i + 2, open - i - 2) + u'"';
            const qsizetype end = source.indexOf(close, open);
            const qsizetype stop = end < 0 ? n : end + close.size();
            found.append({source.mid(open + 1, end - open - 1), line});
            line += int(QStringView(source).mid(i, stop - i).count(u'\n'));
            i = stop;
            joining = false;
            continue;
        }
        // An apostrophe after a letter or digit is a digit separator, as in 1'000, unless that
        // letter is u, U or L, which may prefix a character. Taken for an opening quote, the one
        // in 1'000 would swallow the code up to the next apostrophe. Character literals are
        // skipped so that a '"' doesn't open a string.
        if (c == u'\'' && !(i > 0 && source.at(i - 1).isLetterOrNumber() && source.at(i - 1) != u'u'
                             && source.at(i - 1) != u'U' && source.at(i - 1) != u'L')) {
            ++i;
            // A backslash takes the next character with it, so the escaped quote in '\'' isn't
            // taken for the closing one.
            while (i < n && source.at(i) != u'\'')
                i += source.at(i) == u'\\' ? 2 : 1;
            ++i;
            joining = false;
            continue;
        }
        if (c == u'"') {
            QString text;
            ++i;
            while (i < n && source.at(i) != u'"') {
                if (source.at(i) == u'\\' && i + 1 < n) {
                    const QChar escaped = source.at(i + 1);
                    // Only \n and \t are translated; after any other backslash the next character
                    // stands for itself, which is enough for \" and \\.
                    text += escaped == u'n' ? QChar(u'\n') : escaped == u't' ? QChar(u'\t') : escaped;
                    i += 2;
                    continue;
                }
                text += source.at(i++);
            }
            ++i;
            // `joining` is set only after a plain literal has been stored, so found.last() exists
            // here. The joined text keeps the line of its first piece. Without joining, a name
            // split as "Quick " and "Look" would go unseen.
            if (joining)
                found.last().text += text;
            else
                found.append({text, line});
            joining = true;
            continue;
        }
        // Any code between two literals, even a comma, keeps them apart.
        if (!c.isSpace())
            joining = false;
        ++i;
    }
    return found;
}

TEST(ThisDesktopsWords, TheCheckFindsTheOtherPlatformsWordsAndOnlyThem)
{
    const struct {
        const char *text;
        const char *found;
    } cases[] = {
        {"Show in Finder", "Finder"},
        {"About This Mac", "Mac"},
        {"Requires macOS 14", "macOS"},
        {"new Macs refuse it", "Macs"},
        {"Open System Settings › Privacy", "System Settings"},
        {"Press ⌘C", "⌘"},
        {"⌥Space shows the shelf", "⌥"},
        {"It's in Quendo's menu in the menu bar", "menu bar"},
        {"The Menu Bar page", "Menu Bar"},
        {"Space for Quick Look", "Quick Look"},
        {"Turn Spotlight on", "Spotlight"},
        {"Keep it in the Dock", "Dock"},
        {"Sync with iCloud", "iCloud"},
        {"No page open in Safari", "Safari"},
        // This desktop's own words, and the other platform's names inside other words.
        {"Open Item Location", ""},
        {"About This Computer", ""},
        {"Machine and MacBook stay, file.mac too", ""},
        {"iCloud Drive", ""},
        {"A hidden item stays in the menu bar's menus", ""},
        {"Show Quendo in the system tray", ""},
        {"Ctrl+Alt+Space", ""},
        {"dockable panel and a docked bar", ""},
    };
    // Comparing the word itself, not just whether there was one, shows which alternative matched:
    // "new Macs" has to give "Macs", not "Mac".
    for (const auto &c : cases)
        EXPECT_EQ(firstOtherWord(QString::fromUtf8(c.text)), QString::fromUtf8(c.found)) << c.text;

    const QList<Literal> literals = literalsOf(QStringLiteral(
        "// Finder in a comment\n"
        "tr(\"Open in \"\n   \"Finder\"); char c = 'x'; int n = 1'000;\n"
        "/* Mac */ QStringLiteral(\"a\\\"b\"); auto s = u\"x\"; QString(R\"(raw Mac)\");\n"));
    // An ASSERT, because the lines below index into the list.
    ASSERT_EQ(literals.size(), 4);
    EXPECT_EQ(literals.at(0).text, QStringLiteral("Open in Finder"));
    EXPECT_EQ(literals.at(0).line, 2);
    EXPECT_EQ(literals.at(1).text, QStringLiteral("a\"b"));
    EXPECT_EQ(literals.at(3).text, QStringLiteral("raw Mac"));
    EXPECT_EQ(literals.at(3).line, 4);
}

// The source's texts (what tr() and the translation helpers take, and every other literal, so
// a painted text counts too) and every translation table say this desktop's words.
TEST(ThisDesktopsWords, NoSourceTextOrTranslationSaysTheOtherPlatformsWords)
{
    const QString root = repository();
    ASSERT_TRUE(QFileInfo::exists(root + QStringLiteral("/src/CMakeLists.txt"))) << root.toStdString();
    QStringList found;
    int files = 0;
    // Only src is searched, so the word list and the samples in this test don't report themselves.
    QDirIterator sources(root + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                         QDirIterator::Subdirectories);
    while (sources.hasNext()) {
        QFile file(sources.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        ++files;
        for (const Literal &literal : literalsOf(QString::fromUtf8(file.readAll())))
            if (const QString word = firstOtherWord(literal.text); !word.isEmpty())
                found << QStringLiteral("%1:%2: “%3” in “%4”")
                             .arg(file.fileName().mid(root.size() + 1)).arg(literal.line).arg(word, literal.text.left(160));
    }
    // A floor on the count keeps an almost empty search from passing as a clean result.
    EXPECT_GT(files, 500) << "the sources were not found";
    // The translation tables: their sources, and what is built from them beside the program.
    QStringList tables;
    for (const QString &folder : QStringList{root + QStringLiteral("/resources/translations"),
                                  QCoreApplication::applicationDirPath() + QStringLiteral("/../share/quendo/translations")}) {
        QDirIterator it(folder, {QStringLiteral("*.ts"), QStringLiteral("*.qm")}, QDir::Files);
        while (it.hasNext())
            tables << it.next();
    }
    for (const QString &table : std::as_const(tables)) {
        QFile file(table);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << table.toStdString();
        const QByteArray bytes = file.readAll();
        // A built table keeps its translations in UTF-16 and its source texts in UTF-8.
        QString text = QString::fromUtf8(bytes);
        if (table.endsWith(QLatin1String(".qm"))) {
            QString utf16;
            // Each pair is read high byte first, so the bytes 00 4D become U+004D, the letter M.
            // The bound leaves out a single byte left over at the end.
            for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
                utf16 += QChar(char16_t((uchar(bytes.at(i)) << 8) | uchar(bytes.at(i + 1))));
            text += u'\n' + utf16;
        }
        // Searching line by line lets the report quote the line around the word instead of the
        // whole table.
        for (const QString &line : text.split(u'\n'))
            if (const QString word = firstOtherWord(line); !word.isEmpty())
                found << QStringLiteral("%1: “%2” in “%3”").arg(table, word, line.trimmed().left(160));
    }
    EXPECT_TRUE(found.isEmpty()) << found.size() << " texts:\n" << found.join(u'\n').toStdString();
}

// What the window's widgets show and tell a screen reader, page by page.
class ThisDesktopsWordsWindow : public RoutingFixture {
protected:
    void SetUp() override
    {
        RoutingFixture::SetUp();
        // The Drop Shelf's and the tray's settings pages, as main() registers them.
        static bool registered = false;
        // SetUp runs for each test, but the flag lasts as long as the process, so these parts are
        // registered once, like the guarded ones in the base.
        if (!registered) {
            registered = true;
            registerShelfParts();
        }
    }
    // Reads the texts of `top` and every widget below it, hidden ones included, because
    // findChildren doesn't ask what is visible. A part that stays hidden in the window is thus
    // read again with each page, and `where` names the page shown at the time, not necessarily the
    // one that owns the text.
    void collect(QWidget *top, const QString &where)
    {
        // Handling one event may post others, so the queue is worked through several times before
        // the widgets are listed.
        for (int pass = 0; pass < 3; ++pass) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        QList<QWidget *> widgets = top->findChildren<QWidget *>();
        // findChildren leaves out the widget it is called on, and `top` has a window title of its
        // own.
        widgets.prepend(top);
        // Counts widgets, not texts; the settings loop compares it before and after a page to see
        // that the page had content.
        seen += int(widgets.size());
        for (QWidget *widget : std::as_const(widgets)) {
            QStringList texts{widget->accessibleName(), widget->accessibleDescription(), widget->toolTip(),
                              widget->statusTip(), widget->whatsThis(), widget->windowTitle()};
            if (auto *label = qobject_cast<QLabel *>(widget))
                texts << label->text();
            if (auto *button = qobject_cast<QAbstractButton *>(widget))
                texts << button->text();
            if (auto *field = qobject_cast<QLineEdit *>(widget))
                texts << field->placeholderText();
            if (auto *box = qobject_cast<QComboBox *>(widget))
                for (int i = 0; i < box->count(); ++i)
                    texts << box->itemText(i);
            for (QAction *action : widget->actions())
                texts << action->text() << action->toolTip() << action->statusTip();
            // Accessible children without an object of their own, such as the items of a view,
            // can't be found as widgets, so they are read through their parent. The limit of 200
            // keeps a long list from slowing the test.
            if (QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget)) {
                texts << face->text(QAccessible::Name) << face->text(QAccessible::Description);
                for (int i = 0; i < face->childCount() && i < 200; ++i)
                    if (QAccessibleInterface *child = face->child(i); child && !child->object())
                        texts << child->text(QAccessible::Name) << child->text(QAccessible::Description);
            }
            for (const QString &text : std::as_const(texts))
                if (const QString word = firstOtherWord(text); !word.isEmpty())
                    found << QStringLiteral("%1, %2#%3: “%4” in “%5”")
                                 .arg(where, QString::fromLatin1(widget->metaObject()->className()), widget->objectName(),
                                      word, text.left(160));
        }
    }
    QStringList found;
    int seen = 0;
};

TEST_F(ThisDesktopsWordsWindow, NoPageOfTheWindowOrSettingsSaysTheOtherPlatformsWords)
{
    open(documents);
    window->resize(1280, 800);
    // The rows run in this order on one window, and each starts from the state the last one left.
    // That is why "installed" turns Smart Clean off before it sets its page.
    const struct {
        const char *name;
        std::function<void()> show;
    } pages[] = {
        {"folder as icons", [&] { pane()->setViewMode(ViewMode::icons); AppSettings::shared().setShowsInsights(true); }},
        {"folder as a list with the preview", [&] {
             pane()->setViewMode(ViewMode::list);
             // A selected file gives the preview something to show.
             pane()->selection().set({report});
             pane()->setShowPreview(true);
         }},
        {"home", [&] { state().panes().setPage(PanesPage::of(PanesPage::Kind::home)); }},
        {"bookmarks", [&] { state().panes().setPage(PanesPage::bookmarks(BookmarkScope::all())); }},
        {"smart clean", [&] { state().setSmartClean(true); }},
        {"installed", [&] { state().setSmartClean(false); state().panes().setPage(PanesPage::of(PanesPage::Kind::packages)); }},
        {"agents", [&] { state().panes().setPage(PanesPage::of(PanesPage::Kind::agents)); }},
        {"applications", [&] { state().panes().setPage(PanesPage::of(PanesPage::Kind::apps)); }},
        {"about this computer", [&] { state().panes().setPage(PanesPage::of(PanesPage::Kind::aboutComputer)); }},
    };
    for (const auto &page : pages) {
        page.show();
        collect(window.get(), QString::fromLatin1(page.name));
    }
    int settingsPages = 0;
    for (const SettingsPage page : SettingsPages::all()) {
        if (!SettingsWindow::hasPage(page))
            continue;
        SettingsWindow *settings = SettingsWindow::go(page);
        const int before = seen;
        collect(settings, QStringLiteral("settings › ") + SettingsPages::rawValue(page));
        // A page that came up nearly empty would have no wrong words either, so more than ten
        // widgets must have been read.
        EXPECT_GT(seen - before, 10) << "settings › " << SettingsPages::rawValue(page).toStdString() << " showed nothing";
        ++settingsPages;
    }
    // The loop skips pages that have no view, so a tray page that was never registered would
    // otherwise go unnoticed.
    EXPECT_TRUE(SettingsWindow::hasPage(SettingsPage::tray)) << "the tray's page is checked too";
    EXPECT_GE(settingsPages, 10);
    // The fixture's TearDown destroys only the browser window, so the settings window is closed
    // here.
    if (SettingsWindow *settings = SettingsWindow::existing())
        settings->close();
    // Widgets of the same class and object name on one page can give identical entries; one of
    // each is enough for the report.
    found.removeDuplicates();
    EXPECT_TRUE(found.isEmpty()) << found.size() << " texts:\n" << found.join(u'\n').toStdString();
}

}
