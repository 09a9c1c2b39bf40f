/*
 * Supplies the texts of the news list, the guide and the shortcut overview, and makes the guide
 * searchable. The wording sits in the code as marked source strings and is translated each time a
 * list is asked for, so a list built earlier keeps the language it was built in. Guide steps keep
 * shortcut names in braces until they are filled in with the current shortcuts and settings, which
 * is a separate call. Searching works on the steps as stored, and compares texts without regard to
 * case or accents.
 */
#include "about/AboutCatalogues.h"

#include "settings/AppSettings.h"
#include "settings/HotKey.h"
#include "settings/Shortcuts.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>

namespace {

// The context must be the one given to QT_TRANSLATE_NOOP in the tables, or the lookup finds
// nothing and the English text comes back. The marks in the tables are what the translation tools
// read, as they can't see the text behind a variable here.
QString catalogueText(const char *text)
{
    return QCoreApplication::translate("AboutCatalogue", text);
}

}

// The list comes back in the order of the rows, so moving a row moves the item.
QList<NewsItem> NewsItem::all()
{
    // Holds plain pointers to the source strings, so that the static table doesn't depend on the
    // language.
    struct Row {
        const char *title, *line, *symbol;
        quint32 colour;
    };
    static const Row kRows[] = {
        {QT_TRANSLATE_NOOP("AboutCatalogue", "Smart Downloads"),
         QT_TRANSLATE_NOOP("AboutCatalogue", "Your Downloads, sorted by kind, with a preview before anything moves."),
         "tray.and.arrow.down.fill", 0x6B56DC},
        {QT_TRANSLATE_NOOP("AboutCatalogue", "Workspaces"),
         QT_TRANSLATE_NOOP("AboutCatalogue", "Folders, files and links from anywhere, together; added from Quendo’s own picker."),
         "square.stack.3d.up.fill", 0x0F9D8A},
        {QT_TRANSLATE_NOOP("AboutCatalogue", "Smart Clean"),
         QT_TRANSLATE_NOOP("AboutCatalogue", "How full your computer is, and what’s safe to clear, with Undo."), "sparkles", 0xD97706},
        {QT_TRANSLATE_NOOP("AboutCatalogue", "Bookmarks"),
         QT_TRANSLATE_NOOP("AboutCatalogue", "Links kept beside your files, in collections or in a workspace."), "bookmark.fill", 0xD9467A},
        {QT_TRANSLATE_NOOP("AboutCatalogue", "Drop Shelf"),
         QT_TRANSLATE_NOOP("AboutCatalogue", "Pinned folders and Holding, at the top of the screen."), "tray.full.fill", 0x2F6FDB},
        {QT_TRANSLATE_NOOP("AboutCatalogue", "Dual pane"),
         QT_TRANSLATE_NOOP("AboutCatalogue", "Two folders side by side; F5 copies, F6 moves."), "rectangle.split.2x1.fill", 0x2E9E5B},
        {QT_TRANSLATE_NOOP("AboutCatalogue", "Peek and Markdown"),
         QT_TRANSLATE_NOOP("AboutCatalogue", "Look inside files; read and edit Markdown in the window."), "eye.fill", 0xE5484D},
        {QT_TRANSLATE_NOOP("AboutCatalogue", "For developers"),
         QT_TRANSLATE_NOOP("AboutCatalogue", "Git branches, AI agents and installed packages, at a glance."),
         "chevron.left.forwardslash.chevron.right", 0x6B7280},
    };
    QList<NewsItem> items;
    // Titles and lines go through the translation, which reads them as UTF-8, and some hold
    // characters such as ’. Symbol names are identifiers: they stay untranslated and must be plain
    // Latin-1.
    for (const Row &row : kRows)
        items << NewsItem{catalogueText(row.title), catalogueText(row.line), QLatin1String(row.symbol), row.colour};
    return items;
}

// Gives the topics with their placeholders still in the steps; filledSteps() makes them fit to
// show.
QList<GuideTopic> GuideTopic::all()
{
    using A = ShortcutAction;
    struct Row {
        const char *id, *title, *line, *symbol;
        quint32 colour;
        // Holds which shortcut is meant, not its current keys; those are looked up through
        // keyText() with the shortcuts and settings of the moment, so this static table needn't
        // change when the user picks other keys.
        std::optional<GuideKey> key;
        // Every topic has three steps. The loop below walks the whole array, so a row with fewer
        // would still yield three entries; a fourth step needs a larger array.
        const char *steps[3];
        // Empty for topics that have no place to show, such as the one on two panes.
        std::optional<ShowMe> showMe;
    };
    // A name in braces must be "shelf" or one that ShortcutActions::fromName() knows, in the
    // translations as well as here. Any other name is shown as a bare word, or goes when it stands
    // as " ({name})".
    static const Row kRows[] = {
        {"tidy", QT_TRANSLATE_NOOP("AboutCatalogue", "Tidy a messy folder"),
         QT_TRANSLATE_NOOP("AboutCatalogue", "Sort files into kind folders, with a preview first"), "tray.and.arrow.down.fill", 0x6B56DC,
         GuideKey::of(A::tidy),
         {QT_TRANSLATE_NOOP("AboutCatalogue", "Open Downloads, or any folder."),
          //: Keep {tidy} as it is, and " ({tidy})" with its space and brackets: it goes when there is no shortcut
          QT_TRANSLATE_NOOP("AboutCatalogue", "Choose Tidy Folder… ({tidy}): Quendo shows where each file would go."),
          QT_TRANSLATE_NOOP("AboutCatalogue", "Untick what should stay, then Tidy. Ctrl+Z puts everything back.")},
         ShowMe::downloads},
        {"workspace", QT_TRANSLATE_NOOP("AboutCatalogue", "Gather a project"),
         QT_TRANSLATE_NOOP("AboutCatalogue", "Folders, files and links from anywhere, in one place"), "square.stack.3d.up.fill", 0x0F9D8A,
         GuideKey::of(A::newWorkspace),
         {QT_TRANSLATE_NOOP("AboutCatalogue", "New Workspace ({newWorkspace}): name it and pick a colour."),
          QT_TRANSLATE_NOOP("AboutCatalogue", "Add: tick folders, files, images and links, or search your whole computer."),
          QT_TRANSLATE_NOOP("AboutCatalogue", "Nothing moves: a workspace only points at things. Alt+1 to Alt+9 opens one.")},
         ShowMe::newWorkspace},
        {"clean", QT_TRANSLATE_NOOP("AboutCatalogue", "Free up space"),
         QT_TRANSLATE_NOOP("AboutCatalogue", "See what fills your computer, clear what’s safe"), "sparkles", 0xD97706, GuideKey::of(A::smartClean),
         {QT_TRANSLATE_NOOP("AboutCatalogue", "Click Free Up Space in the sidebar ({smartClean})."),
          QT_TRANSLATE_NOOP("AboutCatalogue", "Open a suggestion to see its files, and why they’re safe or your call."),
          QT_TRANSLATE_NOOP("AboutCatalogue", "Tick what to clear, then Move to Trash. Undo puts them back.")},
         ShowMe::smartClean},
        {"links", QT_TRANSLATE_NOOP("AboutCatalogue", "Keep links"), QT_TRANSLATE_NOOP("AboutCatalogue", "Save web pages beside your files"),
         "bookmark.fill", 0xD9467A, GuideKey::fixed(QStringLiteral("Ctrl+V")),
         {QT_TRANSLATE_NOOP("AboutCatalogue", "Copy a link in your browser."),
          QT_TRANSLATE_NOOP("AboutCatalogue", "Press Ctrl+V on Bookmarks or on a workspace’s page."),
          QT_TRANSLATE_NOOP("AboutCatalogue", "Sort links into collections, or add them to a workspace.")},
         ShowMe::bookmarks},
        {"shelf", QT_TRANSLATE_NOOP("AboutCatalogue", "Hold files for a moment"),
         QT_TRANSLATE_NOOP("AboutCatalogue", "The Drop Shelf, at the top of the screen"), "tray.full.fill", 0x2F6FDB, GuideKey::shelf(),
         {QT_TRANSLATE_NOOP("AboutCatalogue", "Drag a file up to the top of the screen, or press {shelf}."),
          QT_TRANSLATE_NOOP("AboutCatalogue", "Drop it on Holding to keep it, or on a pinned folder to move it there."),
          QT_TRANSLATE_NOOP("AboutCatalogue", "Later, drag it out into a mail, a chat or any app.")},
         ShowMe::dropShelf},
        {"panes", QT_TRANSLATE_NOOP("AboutCatalogue", "Work in two folders"),
         QT_TRANSLATE_NOOP("AboutCatalogue", "Side by side; copy and move between them"), "rectangle.split.2x1.fill", 0x2E9E5B,
         GuideKey::of(A::dualPane),
         {QT_TRANSLATE_NOOP("AboutCatalogue", "{dualPane}: a second pane, beside the first."),
          QT_TRANSLATE_NOOP("AboutCatalogue", "Select files: {copyToOtherPane} copies them to the other pane, {moveToOtherPane} moves them."),
          QT_TRANSLATE_NOOP("AboutCatalogue", "Tab switches panes; {dualPane} again closes the second.")},
         std::nullopt},
        {"find", QT_TRANSLATE_NOOP("AboutCatalogue", "Find anything fast"),
         QT_TRANSLATE_NOOP("AboutCatalogue", "Jump to a workspace, a folder or a path"), "magnifyingglass", 0xE5484D, GuideKey::of(A::quickSwitch),
         {QT_TRANSLATE_NOOP("AboutCatalogue", "{quickSwitch}: type a workspace’s or a folder’s name."),
          QT_TRANSLATE_NOOP("AboutCatalogue", "{typePath}: type a path, like ~/Documents/Taxes."),
          QT_TRANSLATE_NOOP("AboutCatalogue", "{search}: search the folder or workspace you’re in.")},
         std::nullopt},
        {"peek", QT_TRANSLATE_NOOP("AboutCatalogue", "Look inside a file"), QT_TRANSLATE_NOOP("AboutCatalogue", "Peek, and Markdown in the window"),
         "eye.fill", 0x6B7280, GuideKey::fixed(QStringLiteral("Space")),
         {QT_TRANSLATE_NOOP("AboutCatalogue", "Select a file and press Space."),
          QT_TRANSLATE_NOOP("AboutCatalogue", "← and → move through the folder; Space or Esc closes."),
          QT_TRANSLATE_NOOP("AboutCatalogue", "Open a .md file to read and edit it in Quendo.")},
         std::nullopt},
    };
    QList<GuideTopic> topics;
    for (const Row &row : kRows) {
        // The steps start out empty here and are added in the loop that follows, in the order of
        // the table.
        GuideTopic topic{QLatin1String(row.id), catalogueText(row.title), catalogueText(row.line), QLatin1String(row.symbol),
                         row.colour, row.key, {}, row.showMe};
        for (const char *step : row.steps)
            topic.steps << catalogueText(step);
        topics << topic;
    }
    return topics;
}

// The topic itself isn't changed, so the same topic can be filled again after a shortcut was
// changed and then shows the new keys.
QStringList GuideTopic::filledSteps(const Shortcuts &shortcuts, const AppSettings &settings) const
{
    QStringList filled;
    for (const QString &step : steps)
        filled << GuideKeys::fillShortcutPlaceholders(step, shortcuts, settings);
    return filled;
}

// A topic is kept when every word of the query occurs somewhere in its title, line or steps, in
// whatever order and also inside a longer word. In English "PANES side" finds "Work in two
// folders": "side" is in its line and "panes" in a step. The order of the topics is kept.
QList<GuideTopic> GuideTopic::matching(const QList<GuideTopic> &topics, const QString &query)
{
    // The query is folded just as the topics are below; folding only one of them would lose
    // matches on capitals and accents.
    const QStringList words = GuideKeys::folded(query).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    // An empty query, or one of spaces only, filters nothing and gives all topics back.
    if (words.isEmpty())
        return topics;
    QList<GuideTopic> kept;
    for (const GuideTopic &topic : topics) {
        // The spaces keep a word from matching across the end of one part and the start of the
        // next. The steps are searched as stored, so a placeholder's name counts here while the
        // keys it stands for don't.
        const QString text = GuideKeys::folded(topic.title + u' ' + topic.line + u' ' + topic.steps.join(u' '));
        if (std::all_of(words.cbegin(), words.cend(), [&text](const QString &word) { return text.contains(word); }))
            kept << topic;
    }
    return kept;
}

// Built anew on each call, texts translated on the way. Entries with GuideKey::of() name an action
// whose keys are looked up later; those with GuideKey::fixed() carry their key text as it stands.
QList<ShortcutGroup> ShortcutGroup::all()
{
    using A = ShortcutAction;
    // QT_TRANSLATE_NOOP only marks a text and gives it back unchanged, so each marked text below
    // still has to pass through this call to be translated.
    const auto t = [](const char *text) { return catalogueText(text); };
    return {
        {t(QT_TRANSLATE_NOOP("AboutCatalogue", "Files")),
         {{t(QT_TRANSLATE_NOOP("AboutCatalogue", "Peek inside a file")), GuideKey::fixed(QStringLiteral("Space"))},
          {t(QT_TRANSLATE_NOOP("AboutCatalogue", "Tidy Folder…")), GuideKey::of(A::tidy)},
          {t(QT_TRANSLATE_NOOP("AboutCatalogue", "Move to Trash")), GuideKey::of(A::moveToTrash)},
          {t(QT_TRANSLATE_NOOP("AboutCatalogue", "Undo")), GuideKey::fixed(QStringLiteral("Ctrl+Z"))}}},
        {t(QT_TRANSLATE_NOOP("AboutCatalogue", "Go")),
         {{t(QT_TRANSLATE_NOOP("AboutCatalogue", "A workspace or folder")), GuideKey::of(A::quickSwitch)},
          {t(QT_TRANSLATE_NOOP("AboutCatalogue", "Type a path")), GuideKey::of(A::typePath)},
          {t(QT_TRANSLATE_NOOP("AboutCatalogue", "Search")), GuideKey::of(A::search)},
          {t(QT_TRANSLATE_NOOP("AboutCatalogue", "Back")), GuideKey::of(A::back)}}},
        {t(QT_TRANSLATE_NOOP("AboutCatalogue", "Workspaces")),
         {{t(QT_TRANSLATE_NOOP("AboutCatalogue", "New workspace")), GuideKey::of(A::newWorkspace)},
          {t(QT_TRANSLATE_NOOP("AboutCatalogue", "Workspace 1 to 9")), GuideKey::fixed(FixedShortcut::of(FixedShortcut::Key::workspaces).keys)},
          {t(QT_TRANSLATE_NOOP("AboutCatalogue", "Add a link")), GuideKey::of(A::addLink)}}},
        {t(QT_TRANSLATE_NOOP("AboutCatalogue", "Two panes")),
         {{t(QT_TRANSLATE_NOOP("AboutCatalogue", "Dual pane")), GuideKey::of(A::dualPane)},
          {t(QT_TRANSLATE_NOOP("AboutCatalogue", "Copy to the other pane")), GuideKey::of(A::copyToOtherPane)},
          {t(QT_TRANSLATE_NOOP("AboutCatalogue", "Move to the other pane")), GuideKey::of(A::moveToOtherPane)},
          {t(QT_TRANSLATE_NOOP("AboutCatalogue", "Switch pane")), GuideKey::fixed(QStringLiteral("Tab"))}}},
        {t(QT_TRANSLATE_NOOP("AboutCatalogue", "Around your computer")),
         {{t(QT_TRANSLATE_NOOP("AboutCatalogue", "The Drop Shelf")), GuideKey::shelf()},
          {t(QT_TRANSLATE_NOOP("AboutCatalogue", "Free Up Space")), GuideKey::of(A::smartClean)},
          {t(QT_TRANSLATE_NOOP("AboutCatalogue", "Settings")), GuideKey::fixed(QStringLiteral("Ctrl+,"))}}},
    };
}

namespace GuideKeys {

// Gives the key text for a name between braces, or no value when the name is unknown or its
// shortcut has no key text. The caller has to tell those two apart itself, as it does by asking
// fromName() again.
std::optional<QString> placeholderKeyText(const QString &name, const Shortcuts &shortcuts, const AppSettings &settings)
{
    // The shelf has its own kind of key, so its name is handled before the action names and would
    // win over an action called the same.
    if (name == QLatin1String("shelf"))
        return GuideKey::shelf().keyText(shortcuts, settings);
    if (const std::optional<ShortcutAction> action = ShortcutActions::fromName(name))
        return GuideKey::of(*action).keyText(shortcuts, settings);
    return std::nullopt;
}

// With Ctrl+T as the key for tidy, "Choose Tidy Folder… ({tidy}): Quendo" becomes "Choose Tidy
// Folder… (Ctrl+T): Quendo"; with no key it becomes "Choose Tidy Folder…: Quendo". A placeholder
// without brackets can't just go, as the sentence needs a word there, so "{dualPane}: a second
// pane" then starts with the action's title.
QString fillShortcutPlaceholders(const QString &step, const Shortcuts &shortcuts, const AppSettings &settings)
{
    QString text = step;
    // Each pass deals with one placeholder and then searches from the start again, as the
    // positions have shifted. Text that was put in is searched too, so key texts and titles are
    // expected to hold no braces.
    for (;;) {
        const qsizetype open = text.indexOf(u'{');
        if (open < 0)
            break;
        // An opening brace with no closing one after it ends the work, and the rest of the text
        // stays as it is.
        const qsizetype close = text.indexOf(u'}', open + 1);
        if (close < 0)
            break;
        const QString name = text.mid(open + 1, close - open - 1);
        const std::optional<QString> key = placeholderKeyText(name, shortcuts, settings);
        // The space and both brackets must match exactly, which is why translators are asked to
        // keep them. In a translation with other brackets the placeholder isn't removed but
        // replaced by the action's title.
        const QString bracketed = QStringLiteral(" ({") + name + QStringLiteral("})");
        // The bracketed form goes first, wherever it stands in the text. If the same name also
        // stands there without brackets, a later pass replaces it.
        if (!key && text.contains(bracketed)) {
            text.remove(text.indexOf(bracketed), bracketed.size());
            continue;
        }
        // The name without its braces is the last resort, for a name that is neither the shelf nor
        // an action.
        QString replacement = name;
        if (key)
            replacement = *key;
        else if (const std::optional<ShortcutAction> action = ShortcutActions::fromName(name))
            replacement = ShortcutActions::title(*action);
        // The length takes in both braces: for "{tidy}" at position 0, `close` is 5 and six
        // characters are replaced.
        text.replace(open, close - open + 1, replacement);
    }
    return text;
}

// Makes texts comparable without case and accents: "Résumé" becomes "resume". A letter that
// Unicode doesn't split into a base and a mark, such as ø, stays as it is.
QString folded(const QString &text)
{
    // Form D splits é into e and a combining accent; without that step the loop below would find
    // no separate mark to drop.
    const QString decomposed = text.toCaseFolded().normalized(QString::NormalizationForm_D);
    QString plain;
    plain.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing)
            plain += c;
    return plain;
}

}
