#include "browser/fileops/BatchRename.h"
#include "browser/fileops/OperationNames.h"

#include "platform/FileItem.h"
#include "platform/Mover.h"
#include "platform/PathText.h"
#include "platform/PlatformWords.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QTextBoundaryFinder>
#include <QUuid>

#include <limits>

namespace {

QString tr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("BatchRename", text, comment);
}

QString parentOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

QString nameOf(const QString &path)
{
    return path.section(QLatin1Char('/'), -1);
}

using OperationNames::join;

// A folder's whole name is its stem; else the last "." that is not the first character
// starts the extension (the dot included).
std::pair<QStringView, QStringView> split(const QString &name, bool isFolder)
{
    if (isFolder)
        return {QStringView(name), QStringView()};
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return {QStringView(name), QStringView()};
    return {QStringView(name).left(dot), QStringView(name).mid(dot)};
}

// Characters as the user sees them.
qsizetype graphemes(QStringView text)
{
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii)
        return text.size();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.toString());
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

// `text` without its last `count` user-perceived characters.
QStringView dropLast(QStringView text, qsizetype count)
{
    if (count <= 0)
        return text;
    if (graphemes(text) <= count)
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.toString());
    finder.toEnd();
    for (qsizetype i = 0; i < count; ++i)
        finder.toPreviousBoundary();
    return text.left(finder.position());
}

QString padded(qint64 number, int width)
{
    const QString digits = QString::number(number);
    if (number < 0) {
        const QString magnitude = digits.mid(1);
        return QLatin1Char('-') + magnitude.rightJustified(width - 1, QLatin1Char('0'));
    }
    return digits.rightJustified(width, QLatin1Char('0'));
}

QString temporaryName()
{
    return QStringLiteral(".quendo-rename-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

}

QString batchRenameModeTitle(BatchRenameMode mode)
{
    switch (mode) {
    case BatchRenameMode::replace: return tr("Replace Text");
    case BatchRenameMode::add: return tr("Add Text");
    case BatchRenameMode::number: return tr("Name and Number");
    }
    return {};
}

QList<BatchRenameItem> BatchRename::itemsOf(const QList<FileItem> &items)
{
    QList<BatchRenameItem> list;
    list.reserve(items.size());
    for (const FileItem &item : items)
        list.append({item.path(), item.isFolder});
    return list;
}

QList<BatchRenameRow> BatchRename::rows(const BatchRenameRule &rule, const QList<BatchRenameItem> &items,
                                        const QSet<QString> &listedNames)
{
    QList<BatchRenameRow> rows;
    rows.reserve(items.size());
    const qint64 count = items.size();
    // The last number must fit: refused rather than wrapped round.
    const bool overflows = rule.mode == BatchRenameMode::number && count > 0
        && rule.start > std::numeric_limits<qint64>::max() - (count - 1);
    const qint64 last = overflows ? rule.start : rule.start + std::max<qint64>(count - 1, 0);
    const int width = std::max<int>(2, int(QString::number(last).size()));
    const QString numberName = rule.name.trimmed();

    QHash<QString, int> newCounts;
    newCounts.reserve(items.size());
    QSet<QString> ownNames;
    ownNames.reserve(items.size());
    QList<QString> lowerNew;
    lowerNew.reserve(items.size());
    QList<qsizetype> extensionLengths;
    extensionLengths.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        const BatchRenameItem &item = items.at(i);
        const QString old = nameOf(item.path);
        const auto [stem, extension] = split(old, item.isFolder);
        QString newStem;
        switch (rule.mode) {
        case BatchRenameMode::replace:
            newStem = stem.toString();
            if (!rule.find.isEmpty())
                newStem.replace(rule.find, rule.replaceWith, Qt::CaseSensitive);
            break;
        case BatchRenameMode::add:
            newStem = rule.before ? QString(rule.text + stem) : QString(stem + rule.text);
            break;
        case BatchRenameMode::number: {
            const QString number = padded(overflows ? rule.start : rule.start + i, width);
            newStem = numberName.isEmpty() ? number : numberName + QLatin1Char(' ') + number;
            break;
        }
        }
        QString fresh = newStem + extension;
        const QString lower = fresh.toLower();
        newCounts[lower] += 1;
        ownNames.insert(old.toLower());
        lowerNew.append(lower);
        extensionLengths.append(extension.isEmpty() ? 0 : graphemes(extension));
        rows.append({item.path, old, std::move(fresh), std::nullopt});
    }

    QSet<QString> others;
    others.reserve(listedNames.size());
    for (const QString &name : listedNames) {
        const QString lower = name.toLower();
        if (!ownNames.contains(lower))
            others.insert(lower);
    }

    const QString typeName = tr("Type a name.");
    const QString slash = tr("A name can't contain “/”.");
    const QString hidden = PlatformWords::adapt(tr("Names starting with “.” are hidden on a Mac."));
    const QString tooLong = tr("That name is too long.");
    const QString tooBig = tr("The numbers would be too big. Start lower.");
    for (qsizetype i = 0; i < rows.size(); ++i) {
        BatchRenameRow &row = rows[i];
        if (overflows) {
            row.problem = tooBig;
            continue;
        }
        const QString &fresh = row.newName;
        if (fresh.trimmed().isEmpty() || dropLast(QStringView(fresh), extensionLengths.at(i)).trimmed().isEmpty())
            row.problem = typeName;
        else if (fresh.contains(QLatin1Char('/')) || fresh.contains(QChar(0)))
            row.problem = slash;
        else if (fresh.startsWith(QLatin1Char('.')) && !row.oldName.startsWith(QLatin1Char('.')))
            row.problem = hidden;
        else if (fresh.toUtf8().size() >= 256)
            row.problem = tooLong;
        else if (newCounts.value(lowerNew.at(i)) > 1)
            row.problem = duplicateProblem(fresh);
        else if (row.changes() && others.contains(lowerNew.at(i)))
            row.problem = tr("“%1” is already in this folder.").arg(fresh);
    }
    return rows;
}

QString BatchRename::duplicateProblem(const QString &newName)
{
    return tr("Two would be called “%1”.").arg(newName);
}

BatchRename::Outcome BatchRename::perform(const QList<BatchRenameRow> &rows,
                                          const std::function<void(const TransferProgress &)> &progress)
{
    Outcome outcome;
    TransferProgress done;
    done.itemsTotal = int(std::count_if(rows.cbegin(), rows.cend(),
                                        [](const BatchRenameRow &row) { return row.changes() && !row.problem; }));
    struct Moved {
        QString from;
        QString temporary;
        QString to;
    };
    QList<Moved> moved;
    for (const BatchRenameRow &row : rows) {
        if (!row.changes() || row.problem)
            continue;
        const QString from = QDir::cleanPath(row.path);
        const QString folder = parentOf(from);
        const QString temporary = join(folder, temporaryName());
        if (const int error = Mover::move(from, temporary)) {
            // Out of the way failed: everything moved so far goes back, last first.
            for (auto it = moved.crbegin(); it != moved.crend(); ++it)
                Mover::move(it->temporary, it->from);
            outcome.error = error;
            return outcome;
        }
        moved.append({from, temporary, join(folder, row.newName)});
    }
    QList<FileMove> intoPlace;
    for (const Moved &item : std::as_const(moved)) {
        if (progress) {
            done.currentName = PathText::shown(nameOf(item.to));
            progress(done);
        }
        ++done.itemsDone;
        if (Mover::move(item.temporary, item.to) == 0) {
            outcome.moves.append({item.from, item.to});
            outcome.record.moves.append({item.from, item.temporary});
            intoPlace.append({item.temporary, item.to});
        } else {
            Mover::move(item.temporary, item.from); // the name was taken meanwhile: its old name back
        }
    }
    outcome.record.moves += intoPlace;
    if (progress)
        progress(done);
    return outcome;
}

QStringList BatchRename::revert(const QList<FileMove> &moves)
{
    QStringList failed;
    struct Aside {
        FileMove move;
        QString temporary;
    };
    QList<Aside> aside;
    for (const FileMove &move : moves) {
        const QString temporary = join(parentOf(move.to), temporaryName());
        if (Mover::move(move.to, temporary) != 0)
            failed.append(nameOf(move.to));
        else
            aside.append({move, temporary});
    }
    QStringList notBack;
    for (const Aside &item : std::as_const(aside)) {
        if (Mover::move(item.temporary, item.move.from) != 0) {
            Mover::move(item.temporary, item.move.to);
            notBack.append(nameOf(item.move.to));
        }
    }
    return failed + notBack;
}
