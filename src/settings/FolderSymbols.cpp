/*
 * Chooses a folder's symbol from its place, its name and its contents, and words the reason for
 * the choice. automaticFolderSymbol runs the rules in that order and stops at the first that
 * decides, with specialFolderSymbol, symbolFromName and dominantCategory as its steps. It returns
 * the reason as a kind and a category, which SymbolReason::text turns into translated words only
 * when asked. The word sets and the home path sit in one shared table filled at first use.
 */
#include "settings/FolderSymbols.h"

#include "platform/FolderContents.h"
#include "platform/SharedInstances.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QStringList>

#include <array>

namespace {

// name must equal the last path part exactly, case included. ~/documents misses this table and
// gets "doc.text" from the name words instead of "doc".
struct SpecialFolder {
    const char *name;
    const char *symbol;
};

// Standard folders directly inside the home folder.
constexpr std::array<SpecialFolder, 8> kSpecialFolders{{
    {"Desktop", "menubar.dock.rectangle"},
    {"Documents", "doc"},
    {"Downloads", "arrow.down.circle"},
    {"Movies", "film"},
    {"Music", "music.note"},
    {"Pictures", "photo"},
    {"Public", "person.2"},
    {"Library", "building.columns"},
}};

// Words must be lower case and hold only letters and digits, because symbolFromName lowers the
// name and splits it at everything else. An entry such as "to-do" would never match.
struct NameWords {
    const char *words; // space-separated
    const char *symbol;
};

// Earlier rows win: "work photos" is a photo folder.
constexpr std::array<NameWords, 19> kNameWords{{
    {"invoice invoices receipt receipts bill bills", "receipt"},
    {"tax taxes finance finances bank banking money budget", "dollarsign.circle"},
    {"school class classes course courses uni university college study homework lectures", "graduationcap"},
    {"travel trip trips vacation vacations holiday holidays", "airplane"},
    {"photo photos pictures pics screenshot screenshots wallpaper wallpapers images", "photo"},
    {"music songs audio recordings", "music.note"},
    {"podcast podcasts", "mic"},
    {"video videos movies films clips", "film"},
    {"design designs art artwork sketches mockups", "paintbrush"},
    {"work job jobs office client clients", "briefcase"},
    {"backup backups archive archives", "archivebox"},
    {"notes journal diary writing", "note.text"},
    {"book books reading ebooks", "books.vertical"},
    {"code dev project projects src source repos", "chevron.left.forwardslash.chevron.right"},
    {"game games", "gamecontroller"},
    {"recipe recipes cooking", "fork.knife"},
    {"family kids", "person.2"},
    {"health medical", "heart"},
    {"docs documents papers", "doc.text"},
}};

// words[i] holds the words of kNameWords[i], and symbolFromName uses one index for both, so the
// order must stay the same.
struct Tables {
    QString home; // standardised, at first use
    std::vector<QSet<QString>> words;
};

Tables &tables()
{
    static Tables made = [] {
        Tables t;
        for (const NameWords &row : kNameWords) {
            const QStringList list = QString::fromLatin1(row.words).split(QLatin1Char(' '));
            t.words.emplace_back(list.begin(), list.end());
        }
        return t;
    }();
    // The home folder is taken at first use and kept; a test home starts afresh.
    if (made.home.isEmpty()) {
        // Registering in this branch ties one registration to each filling of the home: a reset
        // empties it, and the next call comes through here again.
        made.home = QDir::cleanPath(QDir::homePath());
        SharedInstances::registerReset([] { made.home.clear(); });
    }
    return made;
}

// Works on the text alone: "/home/u/Downloads/" becomes "/home/u/Downloads", but symbolic links
// are not resolved, so a link elsewhere that points to Downloads is not recognised as it.
QString standardised(const QUrl &url)
{
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.path();
    return path.isEmpty() ? QString() : QDir::cleanPath(path);
}

// Texts for the kinds that have their own wording; other kinds use the category's title.
struct KindTexts {
    FileCategory category;
    const char *mostly;
    const char *more;
};

// The count must follow the rows: one too high leaves a row with null texts, one too low does not
// compile.
constexpr std::array<KindTexts, 8> kKindTexts{{
    {FileCategory::pdfs, QT_TRANSLATE_NOOP("SymbolReason", "Mostly PDFs"),
     QT_TRANSLATE_NOOP("SymbolReason", "More PDFs than anything")},
    {FileCategory::images, QT_TRANSLATE_NOOP("SymbolReason", "Mostly images"),
     QT_TRANSLATE_NOOP("SymbolReason", "More images than anything")},
    {FileCategory::screenshots, QT_TRANSLATE_NOOP("SymbolReason", "Mostly screenshots"),
     QT_TRANSLATE_NOOP("SymbolReason", "More screenshots than anything")},
    {FileCategory::installers, QT_TRANSLATE_NOOP("SymbolReason", "Mostly installers"),
     QT_TRANSLATE_NOOP("SymbolReason", "More installers than anything")},
    {FileCategory::archives, QT_TRANSLATE_NOOP("SymbolReason", "Mostly archives"),
     QT_TRANSLATE_NOOP("SymbolReason", "More archives than anything")},
    {FileCategory::videos, QT_TRANSLATE_NOOP("SymbolReason", "Mostly videos"),
     QT_TRANSLATE_NOOP("SymbolReason", "More videos than anything")},
    {FileCategory::audio, QT_TRANSLATE_NOOP("SymbolReason", "Mostly audio"),
     QT_TRANSLATE_NOOP("SymbolReason", "More audio than anything")},
    {FileCategory::documents, QT_TRANSLATE_NOOP("SymbolReason", "Mostly documents"),
     QT_TRANSLATE_NOOP("SymbolReason", "More documents than anything")},
}};

const char *const kReasonComment = "Choose Symbol: shown after Automatic, why the folder got its symbol";

QString translated(const char *text)
{
    return QCoreApplication::translate("SymbolReason", text, kReasonComment);
}

// Kinds that tell nothing about a folder's purpose. When one of them is the largest, no file-kind
// symbol is chosen.
bool isNoKind(FileCategory category)
{
    return category == FileCategory::other || category == FileCategory::downloading;
}

}

QString SymbolReason::text() const
{
    switch (kind) {
    case Kind::specialFolder: {
        return translated(QT_TRANSLATE_NOOP("SymbolReason", "File manager's own for this folder"));
    }
    case Kind::fromName:
        return translated(QT_TRANSLATE_NOOP("SymbolReason", "From its name"));
    case Kind::codeProject:
        return translated(QT_TRANSLATE_NOOP("SymbolReason", "A code project"));
    case Kind::onlyFolders:
        return translated(QT_TRANSLATE_NOOP("SymbolReason", "Folders inside"));
    case Kind::emptyFolder:
        return translated(QT_TRANSLATE_NOOP("SymbolReason", "Empty"));
    case Kind::mixedFiles:
        return translated(QT_TRANSLATE_NOOP("SymbolReason", "Mixed files"));
    case Kind::cannotOpen:
        return translated(QT_TRANSLATE_NOOP("SymbolReason", "Quendo can't open it"));
    case Kind::mostly:
    case Kind::more:
        break;
    }
    // These wordings come before the general one, which lowers the title and would turn a word
    // such as "PDFs" into "pdfs".
    for (const KindTexts &row : kKindTexts) {
        if (row.category == category)
            return translated(kind == Kind::mostly ? row.mostly : row.more);
    }
    const QString title = FileCategories::title(category).toLower();
    // The whole sentence is translated with %1 in it, so a translation can place the kind where
    // its grammar needs it.
    if (kind == Kind::mostly)
        return QCoreApplication::translate("SymbolReason", "Mostly %1", kReasonComment).arg(title);
    return QCoreApplication::translate("SymbolReason", "More %1 than anything", kReasonComment).arg(title);
}

namespace FolderSymbols {

std::optional<QString> specialFolderSymbol(const QUrl &url, const std::optional<QString> &home)
{
    const QString path = standardised(url);
    if (path.isEmpty())
        return std::nullopt;
    // A home passed in is cleaned in the same way as the url's path, since a trailing slash on one
    // side alone would make equal folders differ.
    const QString homePath = home ? QDir::cleanPath(*home) : tables().home;
    if (path == homePath)
        return QStringLiteral("house");
    if (path == QLatin1String("/Applications") || path == homePath + QLatin1String("/Applications"))
        return QStringLiteral("app.dashed");
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    // A folder directly under the root, such as "/Music", has its only slash at 0. Its parent is
    // written as "/" because left(0) would be empty.
    const QString parent = slash <= 0 ? QStringLiteral("/") : path.left(slash);
    // Only direct children of the home count: /home/u/Work/Downloads has the parent /home/u/Work
    // and gets nothing here.
    if (parent != homePath)
        return std::nullopt;
    const QString last = path.mid(slash + 1);
    for (const SpecialFolder &folder : kSpecialFolders) {
        if (last == QLatin1String(folder.name))
            return QString::fromLatin1(folder.symbol);
    }
    return std::nullopt;
}

// Matches whole words only, so "artist" does not match "art", and "MyMusic" is the single word
// "mymusic" and matches nothing, while "my_music" splits and matches.
std::optional<QString> symbolFromName(const QString &name)
{
    QStringList words;
    QString word;
    for (const QChar c : name.toLower()) {
        if (c.isLetterOrNumber()) {
            word += c;
        } else if (!word.isEmpty()) {
            words.append(word);
            word.clear();
        }
    }
    // The loop stores a word when it meets a separator, so a name that ends in a letter or digit
    // still has its last word waiting here.
    if (!word.isEmpty())
        words.append(word);
    const Tables &t = tables();
    // Rows are the outer loop, so their order decides and not the order of words in the name.
    // "Photos Tax" gives "dollarsign.circle", because the tax row stands above the photo row.
    for (size_t row = 0; row < kNameWords.size(); ++row) {
        for (const QString &each : words) {
            if (t.words[row].contains(each))
                return QString::fromLatin1(kNameWords[row].symbol);
        }
    }
    return std::nullopt;
}

std::optional<FileCategory> dominantCategory(const FolderContents &contents)
{
    const int total = contents.fileCount();
    // Two PDFs alone are too few to be dominant here; automaticFolderSymbol then gives them the
    // PDF symbol with the reason "more".
    if (total < 3)
        return std::nullopt;
    FileCategory largest = FileCategory::other;
    int most = 0;
    for (FileCategory category : FileCategories::all()) {
        if (contents.count(category) > most) {
            most = contents.count(category);
            largest = category;
        }
    }
    // Of three files two of a kind are enough (2 against 1.8), while of four three are needed (2
    // is below 2.4).
    if (most < 0.6 * total || isNoKind(largest))
        return std::nullopt;
    return largest;
}

// The place is tried before the name: ~/Documents gets "doc", although its name alone would give
// "doc.text".
std::pair<std::optional<QString>, SymbolReason> automaticFolderSymbol(const std::optional<QUrl> &url,
                                                                     const QString &name,
                                                                     const std::optional<FolderContents> &contents)
{
    using Kind = SymbolReason::Kind;
    if (url) {
        if (auto symbol = specialFolderSymbol(*url))
            return {symbol, {Kind::specialFolder}};
    }
    if (auto symbol = symbolFromName(name))
        return {symbol, {Kind::fromName}};
    // The reason is only a filler here. The missing symbol tells this case from a folder known to
    // be empty, which gets "tray" below.
    if (!contents)
        return {std::nullopt, {Kind::emptyFolder}};
    // Tested before any count, so a folder that cannot be opened is not reported as empty.
    if (contents->unreadable)
        return {QStringLiteral("lock"), {Kind::cannotOpen}};
    // Comes before the file kinds, so a project that holds mostly images still shows as code.
    if (contents->isProject)
        return {QStringLiteral("chevron.left.forwardslash.chevron.right"), {Kind::codeProject}};
    if (const auto dominant = dominantCategory(*contents))
        return {FileCategories::symbol(*dominant), {Kind::mostly, *dominant}};
    // Reached when dominantCategory gave nothing. Only a strictly larger count replaces the
    // leader, so two images and two PDFs go to whichever kind FileCategories::all() lists first.
    std::optional<FileCategory> largest;
    for (FileCategory category : FileCategories::all()) {
        if (contents->count(category) > 0 && (!largest || contents->count(category) > contents->count(*largest)))
            largest = category;
    }
    // When the largest kind is other or downloading, the runner-up is not tried: three other files
    // and two images end as mixed files.
    if (largest && !isNoKind(*largest))
        return {FileCategories::symbol(*largest), {Kind::more, *largest}};
    if (contents->fileCount() > 0)
        return {QStringLiteral("square.stack.3d.up"), {Kind::mixedFiles}};
    if (contents->folders > 0)
        return {QStringLiteral("rectangle.stack"), {Kind::onlyFolders}};
    return {QStringLiteral("tray"), {Kind::emptyFolder}};
}

}
