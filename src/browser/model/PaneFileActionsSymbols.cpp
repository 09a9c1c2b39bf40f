// Folder symbol and colour changes: several folders at once, one Undo for all of them, an
// alert naming the folders that could not be changed, a toast, and a fresh listing.
#include "browser/model/PaneFileActions.h"

#include "browser/model/DirectoryModel.h"
#include "platform/PathText.h"

#include "browser/model/DirectoryModelPrivate.h"
#include "browser/model/PaneUndo.h"
#include "platform/FolderAttributes.h"

#include <QPointer>

namespace {

// The picked values live on the folder (the settings' folder attributes). An empty symbol or
// no colour removes the attribute; removing an absent one succeeds.
int writeSymbol(const QString &path, const QString &symbol)
{
    return FolderAttributes::writeSymbol(path, symbol.isEmpty() ? std::nullopt : std::optional<QString>(symbol));
}

int writeColour(const QString &path, std::optional<quint32> colour)
{
    // No colour arrives here as an absent optional and is passed straight on, so 0 stays an
    // ordinary colour value rather than a mark for none.
    return FolderAttributes::writeColour(path, colour);
}

// A previous value: the symbol text (empty: none) or the colour encoded as text.
std::optional<QString> encodeColour(std::optional<quint32> colour)
{
    if (!colour)
        return std::nullopt;
    // Decimal text lets one map type carry the old values of both kinds to registerValuesUndo. For
    // example, 0xFF0000 becomes "16711680", and decodeColour turns it back for the undo.
    return QString::number(*colour);
}

// The inverse of encodeColour, used when an undo writes the old colours back. An absent text stays
// absent, so writeColour then removes the attribute.
std::optional<quint32> decodeColour(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    return text->toUInt();
}

QString directoryModelSymbolsDisplayName(const QString &path)
{
    // When the path yields no file name, the whole path is shown, so the message does not end up
    // with empty quotes.
    const QString name = PaneModel::fileName(path);
    return PathText::shown(name.isEmpty() ? path : name);
}

} // namespace

// Narrows a selection to the folders among the rows now shown, in row order rather than in the
// unspecified order of the set. A path with no shown row, or whose row is not a folder, is dropped
// without notice.
QStringList PaneFileActions::folderPaths(const QSet<QString> &paths) const
{
    QStringList folders;
    if (paths.isEmpty())
        return folders;
    // Includes rows of folders opened in place, so a folder picked a level down is found as well
    // as a direct child of the pane's folder.
    const QList<FileItem> rows = m_pane.inPlace().expandedRows(m_pane.shownItems());
    for (const FileItem &row : rows)
        if (row.isFolder && paths.contains(row.path()))
            folders.append(row.path());
    return folders;
}

void PaneFileActions::pickSymbol(const QSet<QString> &paths)
{
    const QStringList folders = folderPaths(paths);
    if (folders.isEmpty())
        return;
    // The new id makes each request a distinct value, even when the same folders are asked about
    // twice in a row.
    setSymbolPickerRequest(SymbolPickerRequest{QUuid::createUuid(), folders});
}

// Goes through folderPaths first, so the answer keeps row order and leaves out files. A folder
// whose item can't be found is skipped.
QStringList PaneFileActions::foldersWithPickedSymbol(const QSet<QString> &paths) const
{
    QStringList picked;
    const QStringList folders = folderPaths(paths);
    for (const QString &folder : folders) {
        const FileItem *item = m_pane.findItem(folder);
        if (item && !item->pickedSymbol().isEmpty())
            picked.append(folder);
    }
    return picked;
}

// Collects the distinct colours of the folders and looks at how many there are. Two folders with
// 0xFF0000 and one without a colour give {16711680, -1}: two values, so mixed. Files and unknown
// paths add nothing.
SharedColour PaneFileActions::sharedPickedColour(const QSet<QString> &paths) const
{
    // 64 bits wide so that -1 can't collide with a colour, which may take any unsigned 32-bit
    // value.
    QSet<qint64> values; // -1: no colour
    for (const QString &path : paths) {
        const FileItem *item = m_pane.findItem(path);
        if (item && item->isFolder)
            values.insert(item->pickedColour() ? qint64(*item->pickedColour()) : -1);
    }
    // An empty set counts as mixed too, so a selection without folders claims no shared colour.
    if (values.size() != 1)
        return {SharedColour::Kind::mixed, 0};
    const qint64 value = *values.cbegin();
    if (value < 0)
        return {SharedColour::Kind::none, 0};
    return {SharedColour::Kind::colour, quint32(value)};
}

void PaneFileActions::setFolderSymbol(const QString &symbol, const QStringList &folders)
{
    setFolderValues(true, symbol, std::nullopt, folders);
}

void PaneFileActions::setFolderColour(std::optional<quint32> colour, const QStringList &folders)
{
    setFolderValues(false, QString(), colour, folders);
}

// Shared worker for symbols and colours; `symbol` says which of the two values counts. Each folder
// is read, written and sorted into failed, changed or unchanged. One folder failing does not stop
// the rest, so an alert and a toast can both come out of one call.
void PaneFileActions::setFolderValues(bool symbol, const QString &symbolValue, std::optional<quint32> colour,
                                     const QStringList &folders)
{
    QStringList failed;
    QHash<QString, std::optional<QString>> previous;
    QStringList changedInOrder;
    for (const QString &folder : folders) {
        std::optional<QString> old;
        int status = 0;
        bool changed = false;
        if (symbol) {
            // Read before the write, which replaces the value the undo needs. A missing symbol and
            // an empty one are treated alike, both as none.
            const QString before = FolderAttributes::readSymbol(folder).value_or(QString());
            old = before.isEmpty() ? std::nullopt : std::optional<QString>(before);
            status = writeSymbol(folder, symbolValue);
            // Picking the symbol a folder already has still writes it, but the folder then stays
            // out of the undo and out of the toast's count.
            changed = before != symbolValue;
        } else {
            const std::optional<quint32> before = FolderAttributes::readColour(folder);
            old = encodeColour(before);
            status = writeColour(folder, colour);
            // The picked colour is cut to its low 24 bits before it is compared with the one read.
            // For example, 0xFF336699 compares as 0x336699, so a folder already holding that
            // colour counts as unchanged.
            changed = before != (colour ? std::optional<quint32>(*colour & 0xFFFFFF) : std::nullopt);
        }
        if (status != 0) {
            failed.append(PaneModel::fileName(folder));
        } else if (changed) {
            // The two containers are filled together: the hash gives the undo its old values, the
            // list keeps the order in which the folders were given.
            previous.insert(folder, old);
            changedInOrder.append(folder);
        }
    }

    if (!failed.isEmpty()) {
        setAlertMessage(
            symbol ? tr("Couldn't save the symbol on %1. The folder may be read-only.",
                        "Alert after picking a folder symbol; the value is the folders' names, each in quotes, with "
                        "commas between")
                         .arg(PaneModel::quotedNames(failed))
                   : tr("Couldn't save the colour on %1. The folder may be read-only.",
                        "Alert after picking a folder colour; the value is the folders' names, each in quotes, with "
                        "commas between")
                         .arg(PaneModel::quotedNames(failed)));
    }

    // Skipped when nothing changed, which avoids an undo step without effect. The undo has to be
    // registered before the toast, because showToast binds to the change registered last.
    if (!previous.isEmpty()) {
        registerValuesUndo(symbol, previous);
        const bool one = changedInOrder.size() == 1;
        // There is a first entry here, since changedInOrder grows whenever `previous` does. The
        // count below covers changed folders alone: of five folders with one failed and one
        // unchanged, the toast says 3.
        const QString name = directoryModelSymbolsDisplayName(changedInOrder.first());
        const qsizetype count = changedInOrder.size();
        QString message;
        if (symbol && !symbolValue.isEmpty())
            message = one ? tr("Changed the symbol of “%1”",
                               "Toast after picking a symbol for one folder; the value is its name")
                                .arg(name)
                          : tr("Changed the symbol of %1 folders",
                               "Toast after picking a symbol for several folders; the value is how many (always more "
                               "than one)")
                                .arg(count);
        else if (symbol)
            message = one ? tr("“%1” back to its automatic symbol",
                               "Toast after Back to Automatic Symbol on one folder; the value is its name")
                                .arg(name)
                          : tr("%1 folders back to their automatic symbols",
                               "Toast after Back to Automatic Symbol on several folders; the value is how many "
                               "(always more than one)")
                                .arg(count);
        else if (colour)
            message = one ? tr("Changed the colour of “%1”",
                               "Toast after picking a colour for one folder; the value is its name")
                                .arg(name)
                          : tr("Changed the colour of %1 folders",
                               "Toast after picking a colour for several folders; the value is how many (always more "
                               "than one)")
                                .arg(count);
        else
            message = one ? tr("“%1” back to every folder's colour",
                               "Toast after putting one folder back to the colour all folders have; the value is its "
                               "name")
                                .arg(name)
                          : tr("%1 folders back to every folder's colour",
                               "Toast after putting several folders back to the colour all folders have; the value is "
                               "how many (always more than one)")
                                .arg(count);
        showToast(PaneToast::make(message, std::nullopt, true));
    }
    // Runs after failures as well, so the rows are read afresh whatever part of the change went
    // through.
    m_pane.reload(false);
}

// Builds one undo entry for the whole batch, makes it the latest symbol or colour change, and
// pushes it on the undo stack. The entry holds its own copy of the old values.
void PaneFileActions::registerValuesUndo(bool symbol, const QHash<QString, std::optional<QString>> &previous)
{
    auto entry = std::make_shared<PaneUndoEntry>();
    // The entry is shared with the undo stack, so its closure may run when this object no longer
    // exists. The folders are then still restored, and the alert, toast and reload are skipped.
    QPointer<PaneFileActions> guard(this);
    entry->undo = [guard, symbol, previous] {
        QStringList failed;
        bool restored = false;
        for (auto it = previous.cbegin(); it != previous.cend(); ++it) {
            // A folder that had no value gets an empty symbol or an absent colour, which removes
            // the attribute again.
            const int status = symbol ? writeSymbol(it.key(), it.value().value_or(QString()))
                                      : writeColour(it.key(), decodeColour(it.value()));
            if (status != 0)
                failed.append(PaneModel::fileName(it.key()));
            else
                restored = true;
        }
        if (!guard)
            return;
        // The change has been used up, so a later toast that offers Undo must not bind to it.
        guard->m_lastSymbolUndo.reset();
        if (!failed.isEmpty()) {
            // The names were gathered in hash order, which is unspecified; sorting gives the alert
            // a steady order.
            std::sort(failed.begin(), failed.end());
            guard->setAlertMessage(
                symbol ? tr("Couldn't put back the symbol on %1. The folder may be read-only.",
                            "Alert after undoing a folder symbol change; the value is the folders' names that could "
                            "not be changed back, each in quotes, with commas between")
                             .arg(PaneModel::quotedNames(failed))
                       : tr("Couldn't put back the colour on %1. The folder may be read-only.",
                            "Alert after undoing a folder colour change; the value is the folders' names that could "
                            "not be changed back, each in quotes, with commas between")
                             .arg(PaneModel::quotedNames(failed)));
        }
        // One restored folder is enough for the toast. If two go back and one fails, both the
        // alert and the toast appear.
        if (restored)
            guard->showToast(PaneToast::make(
                symbol ? tr("Undid Change Symbol", "Toast after undoing a folder symbol change")
                       : tr("Undid Change Colour", "Toast after undoing a folder colour change")));
        guard->m_pane.reload(false);
    };
    entry->name = symbol ? tr("Change Symbol", "Undo action name (Edit › Undo Change Symbol) after picking a folder's symbol")
                         : tr("Change Colour", "Undo action name (Edit › Undo Change Colour) after picking a folder's colour");
    // The pane says what its undo did.
    entry->report = PaneUndoEntry::Report::pane;
    entry->reporter = &m_pane;
    // showToast prefers m_lastRecord over m_lastSymbolUndo. An older record left here would make
    // this change's toast undo that earlier one.
    m_lastRecord.reset();
    m_lastSymbolUndo = entry;
    PaneUndo::push(m_undoStack, entry);
}
