#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QThreadPool;

// Every thread pool the program runs its work on, made in one place and listed in one table
// (WorkerPools.cpp) with its size and the reason it is a pool apart. Qt's global pool is
// never used: a dead mount, a FIFO or a child process that never answers would fill it, and
// everything else queued there (Qt's own work among it) would wait for good.
//
// Work is handed over with start(), which never waits: when a pool's threads are all busy
// the work waits in the pool's queue. Work that touches the disk names the path it touches:
// the mount that holds the path (the longest mount point above it, a lookup in the mount
// table that never touches the path) gets a small share of the pool, so a dead mount holds
// at most that share while other mounts' work runs on. Work that has run for long (a call
// stuck on a dead mount, a long walk) stops counting against its pool's size, so it holds
// only its mount's share and never the pool.
//
// Every pool is drained as the application object goes: a worker that outlived it would run
// on into the libraries' globals while the process tears them down.
namespace WorkerPools {

// One row each in WorkerPools.cpp, with its size and the reason it is apart.
enum class Pool {
    // Platform
    Checks,            // callers waiting on PathProbe checks
    Probes,            // the PathProbe checks themselves
    SettingsWriter,    // the settings file's writes, in order
    CopyHelpers,       // the helpers of one tree copy
    DesktopEntries,    // reading desktop entries and the package database
    Sounds,            // interface sounds made ready to play
    RecentlyUsedNotes, // opened files noted in the desktop's recently used list, in order
    MimeAppsWriter,    // the desktop's default applications written, in order
    DefaultFileManager, // the desktop's default file manager read and set, in order
    Fonts,             // the font configuration read at the start, beside the first window's making
    Buses,             // the session and system buses connected at the start, beside the first window's making
    Links,             // web and mail links handed to the desktop's opener, in order
    // Panes
    PaneDisk,          // a pane's listings, free space, Trash and Undo, picture checks
    PaneArranging,     // a pane's sorting, grouping and patching of a listing in memory
    PaneRelease,       // freeing long lists a pane let go
    StatsRuns,         // a pane's folder measurement, waiting on StatsWork
    StatsWork,         // one folder's summary or size walk
    ItemActions,       // a pane's aliases and such small file actions
    Transfers,         // copies, moves, Move to Trash and file work with progress
    Archives,          // unpacking archives, copying an archive's entry out
    Drives,            // ejecting: flushing and finding who holds a drive
    PartialsAtStart,   // copies and renames left unfinished, cleared at the start
    Git,               // git status of the folders panes show
    PathField,         // what a typed path finds
    OpenIn,            // the applications Open In offers
    FileOpening,       // an item's record read before a double-click's opening
    Services,          // the desktop's file actions
    Insights,          // the insights panel's tallies and disk use
    DesktopBookmarks,  // the desktop's shared folder bookmarks read and written, in order
    // Search
    Search,            // searches by name and content, the switcher's lookups
    ContentReads,      // the files one content search reads side by side
    RecentFiles,       // recently used files, read and noted
    // Preview
    Peek,              // Peek's reading and drawing ahead, folder previews
    MediaFacts,        // a sound's or film's length and facts
    Thumbnails,        // pictures decoded into thumbnails
    // Pages
    WorkspaceReaders,  // a workspace page's load, search and pins
    PickerListing,     // the workspace picker's long listings, in slices side by side
    PickerWork,        // the workspace picker's reads, searches and counts
    Shelf,             // the shelf's drops and checks
    AccessChecks,      // which folders the program may read
    Integration,       // the desktop's search provider and the program's bus objects
    Bookmarks,         // bookmark pages parsed, pictures saved, read and pruned
    HomeWidgets,       // the Home page's widgets' reads
    HomeShortcuts,     // the Home page's shortcuts checked
    HomeFinder,        // the Home page's search
    StickerSweep,      // the Home collage's leftover pictures removed
    StickerPicker,     // the sticker picker's pictures read and saved
    StickerDecode,     // stickers decoded for the collage
    MarkdownFiles,     // Markdown files read and written
    MarkdownFeed,      // the Markdown editor's text fed in slices
    MarkdownParse,     // Markdown parsed, and parses let go
    MarkdownPictures,  // pictures a Markdown text shows
    MarkdownDrafts,    // unsaved Markdown text kept on disk and read back at the start
    ArchivePage,       // the archive page's listing
    // Tools
    PackagesScan,      // the package caches found
    PackagesRelease,   // package reports let go
    PackagesParts,     // a package report's parts digested
    NpmReads,          // package.json files read side by side
    PackageMeasure,    // package folders measured side by side
    AgentsScan,        // AI agents' setups found in projects
    AgentsServers,     // AI agents' servers looked at
    AgentsStops,       // AI agents' servers stopped
    AgentsUsage,       // AI agents' usage read
    AgentWrites,       // AI agents' set-up files saved, copied, added to and put back, in order
    AgentReads,        // AI agents' set-up files read, and what an add or a copy would write looked at
    ProjectFinder,     // projects found side by side
    UsageReads,        // usage logs read side by side
    CleanScan,         // Smart Clean's finders
    DuplicateHashes,   // files read and hashed for duplicates
    EmailPortal,       // files handed to the email portal
    Apps,              // the Applications page's facts, uninstall and put back
    Phone,             // a phone's pictures and files
};

// The pool `which` (for QtConcurrent::run and the blocking maps of a worker). Prefer start().
QThreadPool *pool(Pool which);

// Runs `work` on `which` and returns at once, whatever the pool is doing. Any thread.
void start(Pool which, std::function<void()> work);
// The same for work that reads or writes at or below `path`: it runs within the share of
// the mount that holds `path`, after that mount's work handed over before it.
void start(Pool which, const QString &path, std::function<void()> work);
// The share that work at or below `path` runs in: its mount point. Any thread.
QString laneOf(const QString &path);

// The mount point that holds `path` as written (links are not resolved): the longest mount
// point of the mount table at or above it. Reads the table (procfs, never a disk) at most
// every few seconds and never touches `path`. Any thread.
QString mountOf(const QString &path);
// The mount points of that table, longest first. Any thread.
QStringList mountPoints();
// Whether work of the mount at `mountPoint` has been running for long in some pool without
// returning: the mount does not answer (or is very slow).
bool isStalled(const QString &mountPoint);
// Whether a call on `path` may wait on something other than this computer's memory and disks:
// its mount is a network share, a FUSE file system or of a type not known here, or is
// stalled now. Reads only the mount table. Any thread.
bool mayStopAnswering(const QString &path);
// Reads mounts from `mountInfoPath` from now on, in the format of /proc/self/mountinfo (a
// test gives a fixture table; empty: the system's again).
void useMountTable(const QString &mountInfoPath);

// The pool for work that waits on disk checks through PathProbe (favourites, drives,
// workspace items, sizes of mounts): pool(Pool::Checks).
QThreadPool *checks();

// Waits for the work of every pool, at most `msecs` in all; false when some work was still
// running or waiting then (a call stuck on a dead mount).
bool drainAll(int msecs);

}
