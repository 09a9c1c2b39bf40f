#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

struct statx;

// The one walker under the program's moves, its trashing and its removals: an item by its
// name in a folder that was opened once, from "/", one component at a time with
// O_DIRECTORY (and O_NOFOLLOW where links are not to be followed). Every later step on the
// item — its stat, the rename, the copy across file systems, the removal, the Trash's
// $topdir — goes through that folder's descriptor, so a folder on the way swapped for a link
// or for another folder after the opening cannot send a step elsewhere: it can only make the
// step fail. Names are the disk's bytes. Blocking (it opens folders); any thread.
class ItemPlace {
public:
    // Which links on the way to the item's folder are followed: every one (a path as a pane
    // shows it, which may lead through the user's links), or only those on the way to the
    // home (the user's own set-up, /home → /data/home); a link further down refuses the
    // opening (ELOOP): for items a search listed by their real paths.
    enum class Links : quint8 { followed, onlyToHome };

    // The item itself and its folder as one saw them (device and inode), for a caller that
    // must act only on what it listed.
    struct Identity {
        quint64 device = 0;
        quint64 inode = 0;
        friend bool operator==(const Identity &, const Identity &) = default;
    };

    ItemPlace() = default;
    ~ItemPlace();
    ItemPlace(ItemPlace &&other) noexcept;
    ItemPlace &operator=(ItemPlace &&other) noexcept;
    ItemPlace(const ItemPlace &) = delete;
    ItemPlace &operator=(const ItemPlace &) = delete;

    // Opens the folder holding `path` (cleaned; "." and ".." refused, as is a path whose last
    // part is none). error() says why it could not be opened.
    static ItemPlace open(const QByteArray &path, Links links = Links::followed);
    static ItemPlace open(const QString &path, Links links = Links::followed);
    // The item `name` of a folder already open (its descriptor is duplicated); `path` is what
    // it is called in texts and notes.
    static ItemPlace inFolder(int folderFd, const QByteArray &name, const QByteArray &path);

    bool ok() const { return m_folder >= 0; }
    int error() const { return m_error; }
    int folder() const { return m_folder; }
    const QByteArray &name() const { return m_name; }
    // The path it was opened by (cleaned), and its folder's.
    const QByteArray &path() const { return m_path; }
    QByteArray folderPath() const;
    // Where the folder is now, by the kernel's account of the open descriptor.
    QByteArray folderPathNow() const;

    // The item's stat, links not followed; none when there is nothing by its name (errno set).
    bool stat(struct statx *status, unsigned mask) const;
    std::optional<Identity> identity() const;
    std::optional<Identity> folderIdentity() const;

    // For tests: `hook` is called between the steps of a move, trash or removal, with the
    // step's name and the item's path, so a test can swap a folder on the way for a link
    // exactly there. None clears it. Set it before the work under test starts.
    static void setStepHookForTests(std::function<void(const char *step, const QByteArray &path)> hook);
    // Called by the steps.
    static void step(const char *name, const QByteArray &path);

private:
    int m_folder = -1;
    int m_error = 0;
    QByteArray m_name;
    QByteArray m_path;
};
