/*
 * Ties the parts of a pane together and holds the small state they share. The constructor joins
 * the parts' signals to the pane's own, loads the stored choices and then asks for the first
 * listing. Setters that go through PaneModel::assign use its result to tell whether the value
 * changed, and only then reset rows or drop caches in m_shown. Lookups go through the listing, the
 * folders opened in place and, while a search is open, the found items. The PaneModel functions at
 * the end keep no state: default services, path rules and text helpers.
 */
#include "browser/model/DirectoryModel.h"

#include "browser/model/DirectoryModelPrivate.h"
#include "browser/model/PaneUndo.h"
#include "browser/model/ViewChoices.h"
#include "platform/Defaults.h"
#include "settings/InterfaceSounds.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QUndoStack>

#include <numeric>

// Members are built in the order the class declares them, so a part given *this gets a pane whose
// later members do not exist yet. A part's constructor may keep the reference but must not reach
// through it to a later part.
DirectoryModel::DirectoryModel(const QString &folder, Defaults *everywhere, const QString &home, QObject *parent)
    : QObject(parent)
    , m_everywhere(everywhere)
    , m_home(QDir::cleanPath(home))
    , m_history(folder)
    , m_actions(*this)
    , m_sortOrder(SortOrders::byName())
    , m_listing(*this)
    , m_shown(*this)
    , m_inPlace(*this)
    , m_opening(*this)
    , m_screenshots(*this)
{
    // The listing's and the arrangement's signals are the pane's own.
    connect(&m_listing, &PaneListing::itemsChanged, this, &DirectoryModel::itemsChanged);
    connect(&m_listing, &PaneListing::folderFiguresArrived, this, &DirectoryModel::folderFiguresArrived);
    connect(&m_listing, &PaneListing::stateChanged, this, &DirectoryModel::stateChanged);
    connect(&m_listing, &PaneListing::arrivalChanged, this, &DirectoryModel::arrivalChanged);
    connect(&m_listing, &PaneListing::lending, this, &DirectoryModel::shownItemsLending);
    connect(&m_listing, &PaneListing::returned, this, &DirectoryModel::shownItemsReturned);
    connect(&m_listing, &PaneListing::applied, this, &DirectoryModel::followListing);
    connect(&m_shown, &PaneShown::shownItemsReset, this, &DirectoryModel::shownItemsReset);
    // Filtering can leave selected items out of the rows, so the selection is pruned on this
    // signal as well as in setSearchText.
    connect(&m_shown, &PaneShown::searchFiltered, this, &DirectoryModel::pruneHiddenSelection);
    connect(&m_shown, &PaneShown::shownItemsPatched, this, &DirectoryModel::shownItemsPatched);
    connect(&m_shown, &PaneShown::displayRowsReset, this, &DirectoryModel::displayRowsReset);
    connect(&m_shown, &PaneShown::displayRowsPatched, this, &DirectoryModel::displayRowsPatched);
    connect(&m_shown, &PaneShown::groupedRowsChanged, this, &DirectoryModel::groupedRowsChanged);
    connect(&m_shown, &PaneShown::lending, this, &DirectoryModel::shownItemsLending);
    connect(&m_shown, &PaneShown::returned, this, &DirectoryModel::shownItemsReturned);
    m_services = PaneModel::defaultServices();
    connect(&m_selection, &PaneSelection::settled, this, &DirectoryModel::selectionDidChange);
    // Whatever the selected total adds up changing: the selection, the items, the shown rows,
    // the folders opened in place, the found items.
    const auto forgetTotal = [this] { m_selectedTotal.reset(); };
    // Each source the total depends on needs its own connection here: one left out would let
    // selectedTotalSize() answer from a stale m_selectedTotal.
    connect(&m_selection, &PaneSelection::changed, this, forgetTotal);
    connect(&m_listing, &PaneListing::itemsChanged, this, forgetTotal);
    connect(&m_listing, &PaneListing::lending, this, forgetTotal);
    connect(&m_listing, &PaneListing::returned, this, forgetTotal);
    connect(&m_shown, &PaneShown::shownItemsReset, this, forgetTotal);
    connect(&m_shown, &PaneShown::shownItemsPatched, this, forgetTotal);
    connect(&m_inPlace, &PaneInPlace::nestedChanged, this, forgetTotal);
    connect(&m_inPlace, &PaneInPlace::rowsChanged, this, forgetTotal);
    connect(this, &DirectoryModel::foundChanged, this, forgetTotal);
    connect(this, &DirectoryModel::openedChanged, this, forgetTotal);
    // Connected after forgetTotal on the same signal. Qt calls slots in the order of connection,
    // so the old total is gone before the reset makes views read again.
    connect(&m_inPlace, &PaneInPlace::rowsChanged, this, [this] { m_shown.resetRows(PaneShown::Rows::display); });
    connect(&m_screenshots, &PaneScreenshots::found, &m_listing, &PaneListing::markScreenshots);
    connect(&m_screenshots, &PaneScreenshots::captureMarked, this, [this] { reload(false); });
    m_statistics.setSink([this](const PaneStatistics::Results &batch, bool urgent, quint64 batchId) {
        return m_listing.takeStats(batch, urgent, batchId);
    });

    bool filesFirst = false;
    if (m_everywhere) {
        connect(&ViewChoicesNotifier::shared(), &ViewChoicesNotifier::changed, this, [this](Defaults *store) {
            // The notifier is shared by the program, so announcements for another store, or for
            // none, are passed over.
            if (store && store == m_everywhere)
                applyEverywhereChoices();
        });
        loadFolderChoices();
        filesFirst = m_everywhere->boolean(QLatin1String(ViewChoices::kFilesFirst)).value_or(false);
    } else {
        loadFolderChoices();
    }
    // m_filesFirst starts out false, so this runs only when the store holds true. Without a store
    // nothing is announced.
    if (filesFirst != m_filesFirst) {
        m_filesFirst = filesFirst;
        Q_EMIT filesFirstChanged();
        m_shown.dropListedCache();
    }

    // The in-place and folded choices are read from the shared defaults, not from m_everywhere, so
    // they load for a pane without a store too.
    const Defaults &standard = Defaults::shared();
    m_inPlace.setOpenInPlace(PaneInPlace::storedOpenInPlace(currentFolder(), standard));
    m_inPlace.setOpenGroupsInPlace(PaneInPlace::storedOpenGroupsInPlace(currentFolder(), standard));
    PaneModel::assign(this, m_foldersFolded, standard.boolean(PaneModel::foldedKey(currentFolder())).value_or(false),
           &DirectoryModel::foldersFoldedChanged);

    // Comes last, so that the signal connections and the view choices are in place before the
    // first listing is asked for.
    reload(false);
}

DirectoryModel::~DirectoryModel()
{
    // The shared clock outlives the pane, so a look still waiting is cancelled here; 0 means that
    // none is.
    if (m_lookTimer)
        Clock::shared().cancel(m_lookTimer);
}

// ---- Wiring ----

void DirectoryModel::setServices(PaneServices services)
{
    // Replaces the whole set, the defaults from the constructor included: a service left empty in
    // the new set is not filled in from the old one.
    m_services = std::move(services);
    Q_EMIT servicesChanged();
}

void DirectoryModel::setSiblingPanes(const QList<DirectoryModel *> &panes)
{
    // Kept as QPointers, which turn null when a pane is destroyed; siblingPanes() leaves those
    // out, so callers get no null entries.
    m_siblingPanes.clear();
    for (DirectoryModel *pane : panes)
        m_siblingPanes.append(pane);
}

QList<DirectoryModel *> DirectoryModel::siblingPanes() const
{
    QList<DirectoryModel *> panes;
    for (const QPointer<DirectoryModel> &pane : m_siblingPanes)
        if (pane)
            panes.append(pane);
    return panes;
}

// ---- Plain properties ----

void DirectoryModel::setViewMode(ViewMode mode)
{
    if (PaneModel::assign(this, m_viewMode, mode, &DirectoryModel::viewModeChanged))
        m_shown.resetRows(PaneShown::Rows::display);
}

void DirectoryModel::setShowHidden(bool show)
{
    if (!PaneModel::assign(this, m_showHidden, show, &DirectoryModel::showHiddenChanged))
        return;
    // Pruned before the reset, so that views reading again do not find items selected that have
    // just been hidden.
    pruneHiddenSelection();
    m_shown.resetRows(PaneShown::Rows::shown);
}

void DirectoryModel::setSearchText(const QString &text)
{
    if (!PaneModel::assign(this, m_searchText, text, &DirectoryModel::searchTextChanged))
        return;
    pruneHiddenSelection();
    m_shown.resetRows(PaneShown::Rows::shown);
}

void DirectoryModel::setShowPreview(bool show)
{
    PaneModel::assign(this, m_showPreview, show, &DirectoryModel::showPreviewChanged);
}

void DirectoryModel::setOpened(const std::optional<OpenedPlace> &place)
{
    if (PaneModel::assign(this, m_opened, place, &DirectoryModel::openedChanged))
        m_shown.resetRows(PaneShown::Rows::shown);
}

void DirectoryModel::setDismissedSuggestions(const QSet<DownloadSuggestion::Kind> &kinds)
{
    PaneModel::assign(this, m_dismissedSuggestions, kinds, &DirectoryModel::dismissedSuggestionsChanged);
}

void DirectoryModel::wantKeys()
{
    // A counter rather than a flag: asking twice in a row gives two changes, so the second request
    // is noticed too.
    ++m_keysWanted;
    Q_EMIT keysWantedChanged();
}

void DirectoryModel::setFound(const QList<FileItem> &found)
{
    if (!PaneModel::assign(this, m_found, found, &DirectoryModel::foundChanged))
        return;
    // Found items are shown only while a search is open; otherwise the new list is kept without
    // disturbing the rows.
    if (m_opened && m_opened->kind == OpenedPlace::Kind::search)
        m_shown.resetRows(PaneShown::Rows::shown);
}

void DirectoryModel::setFinding(bool finding)
{
    PaneModel::assign(this, m_isFinding, finding, &DirectoryModel::isFindingChanged);
}

void DirectoryModel::setSearchesContents(bool contents)
{
    PaneModel::assign(this, m_searchesContents, contents, &DirectoryModel::searchesContentsChanged);
}

void DirectoryModel::cancelFind()
{
    // The service is optional. The finding flag is cleared either way, so the pane does not go on
    // showing a search as running.
    if (m_services.cancelFind)
        m_services.cancelFind();
    setFinding(false);
}

void DirectoryModel::closeOpened()
{
    if (!m_opened)
        return;
    // The selection may hold items that only the opened place shows, so it is emptied before that
    // place goes.
    m_selection.set({});
    // The kind has to be read before setOpened clears m_opened. The found items are not emptied
    // here; findItem and allItems skip them once no search is open.
    if (m_opened->kind == OpenedPlace::Kind::search)
        cancelFind();
    setOpened(std::nullopt);
}

// ---- Lookups ----

const FileItem *DirectoryModel::findItem(const QString &path) const
{
    if (path.isEmpty())
        return nullptr;
    // The index lookup comes first, then the nested listings, and last a walk through the found
    // items, comparing each path. The pointer returned leads into one of these lists, so it must
    // not be kept across a change.
    const int index = positionOf(path);
    if (index >= 0)
        return &m_listing.items().at(index);
    if (const FileItem *nested = m_inPlace.findNested(path))
        return nested;
    if (m_opened && m_opened->kind == OpenedPlace::Kind::search) {
        for (const FileItem &item : m_found)
            if (item.path() == path)
                return &item;
    }
    return nullptr;
}

QList<FileItem> DirectoryModel::allItems() const
{
    // Nothing is taken out twice over: an item both listed and found appears two times in the
    // result.
    QList<FileItem> all = m_listing.items();
    for (const QList<FileItem> &listing : m_inPlace.nested())
        all.append(listing);
    if (m_opened && m_opened->kind == OpenedPlace::Kind::search)
        all.append(m_found);
    return all;
}

namespace PaneModel {

PaneServices defaultServices()
{
    PaneServices services;
    services.sound = [](PaneSound sound) {
        switch (sound) {
        case PaneSound::movedToTrash:
            SoundEffects::play(SoundEffects::Effect::movedToTrash);
            break;
        case PaneSound::moved:
            SoundEffects::play(SoundEffects::Effect::moved);
            break;
        case PaneSound::tidied:
            SoundEffects::play(SoundEffects::Effect::tidied);
            break;
        }
    };
    services.openClick = [] { ClickSounds::playOnOpen(); };
    services.setClipboardText = [](const QString &text) {
        if (QClipboard *clipboard = QGuiApplication::clipboard())
            clipboard->setText(text);
    };
    // Runs after the services above are set, on the same object, so it sees them and can add to
    // them.
    addPlatformServices(services);
    return services;
}

QString parentPath(const QString &path)
{
    // "/a/b" gives "/a". "/a" has its slash at 0 and gives "/", as do the root itself and a text
    // without a slash (-1).
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash <= 0)
        return QStringLiteral("/");
    return path.left(slash);
}

QString fileName(const QString &path)
{
    // Without a slash, lastIndexOf gives -1 and the whole text is returned; the root gives an
    // empty name.
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString joinPath(const QString &folder, const QString &name)
{
    // The root already ends in a slash, so "/" and "a" give "/a", not "//a".
    return folder == QLatin1String("/") ? QString(folder + name) : QString(folder + u'/' + name);
}

bool isInside(const QString &path, const QString &folder)
{
    // The root needs its own case: the test below would look for a slash at index 1, which "/a"
    // does not have.
    if (folder == QLatin1String("/"))
        return path.size() > 1 && path.startsWith(u'/');
    // The size test keeps at() in range, and the slash test keeps siblings apart: "/a/bc" starts
    // with "/a/b" but has "c" at index 4, so it is not inside. A folder is not inside itself.
    return path.size() > folder.size() && path.startsWith(folder) && path.at(folder.size()) == u'/';
}

bool isAtOrInside(const QString &path, const QString &folder)
{
    return path == folder || isInside(path, folder);
}

QString foldedKey(const QString &folder)
{
    // Cleaning the path gives "/a/b/" and "/a/b" the same key.
    return QStringLiteral("foldersFolded:") + QDir::cleanPath(folder);
}

void makeUnique(QList<FileItem> &items)
{
    // A list that shares its data with no other is left as it is. Otherwise it is gathered anew by
    // the indices 0, 1, 2 and so on, which keeps the order.
    if (items.isDetached())
        return;
    std::vector<int> all(size_t(items.size()));
    std::iota(all.begin(), all.end(), 0);
    items = SortOrders::gathered(items, all);
}

NameIndex positionsByName(const QList<FileItem> &items, const QString &folder)
{
    return NameIndex::of(items, folder);
}

QString trimmedQuery(const QString &text)
{
    // Narrower than QString::trimmed(): tabs and space separators go, while line breaks stay part
    // of the query.
    auto isTrimmed = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isTrimmed(text.at(start)))
        ++start;
    // Stopping at start keeps the length from going negative: a text of blanks only ends with
    // start equal to end and gives an empty query.
    while (end > start && isTrimmed(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

QString quotedNames(const QStringList &names)
{
    // The names a and b give “a”, “b”; an empty list gives an empty text.
    QStringList quoted;
    for (const QString &name : names)
        quoted.append(u'“' + name + u'”');
    return quoted.join(QStringLiteral(", "));
}

}
