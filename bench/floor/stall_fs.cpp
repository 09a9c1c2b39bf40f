// A tiny FUSE file system whose calls hang, as a dead network mount's do: each call that
// stalls waits until the gate file exists (or the caller is interrupted).
//   stall_fs MOUNTPOINT --gate=FILE [--mode=all|read] [fuse options]
// mode all: every call waits (the mount does not answer at all).
// mode read: listing and looking up answer; reading blocking.txt or pic.jpg, and listing
// slow/, wait.
#define FUSE_USE_VERSION 31

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <fuse.h>
#include <sys/stat.h>
#include <unistd.h>

// Filled by fuse_opt_parse through the offsets in kOptions. A mode left null counts as "all"; a
// gate left null ends main before anything is mounted.
static struct {
    const char *gate = nullptr;
    const char *mode = nullptr;
} options;

static const struct fuse_opt kOptions[] = {
    {"--gate=%s", offsetof(decltype(options), gate), 1},
    {"--mode=%s", offsetof(decltype(options), mode), 1},
    FUSE_OPT_END,
};

// One node of the fixed tree. The path is absolute from the mount point and has no trailing slash
// except for the root; text is null for folders, and its strlen serves as the file size, so it
// must not hold a zero byte.
struct Entry {
    const char *path;
    int folder;
    const char *text;
};

// The root must stay first: stallReaddir starts at index 1 to leave it out of its own listing.
static const struct Entry kEntries[] = {
    {"/", 1, nullptr},
    {"/blocking.txt", 0, "These bytes wait for the gate.\n"},
    {"/pic.jpg", 0, "\xff\xd8\xff\xe0 not really a picture\n"},
    {"/notes.txt", 0, "Answers at once in read mode.\n"},
    {"/slow", 1, nullptr},
    {"/slow/inside.txt", 0, "inside\n"},
};

static const struct Entry *find(const char *path)
{
    for (size_t i = 0; i < sizeof kEntries / sizeof kEntries[0]; ++i) {
        if (strcmp(kEntries[i].path, path) == 0)
            return &kEntries[i];
    }
    return nullptr;
}

// Any mode other than "all" leaves only the paths that stallReaddir and stallRead name themselves
// waiting.
static int allStall(void)
{
    return options.mode == nullptr || strcmp(options.mode, "all") == 0;
}

// 0 once the gate is open; -EINTR when the caller gave up first.
static int waitForGate(void)
{
    // Polls every 20 ms (20,000,000 ns). The gate is looked up afresh by each call, so removing
    // the file makes later calls stall again. It must lie outside this mount: in mode all,
    // checking it there would itself wait for the gate. Going to the background moves the process
    // to /, so a relative gate path would be looked up from there.
    const struct timespec step = {0, 20 * 1000 * 1000};
    while (access(options.gate, F_OK) != 0) {
        if (fuse_interrupted())
            return -EINTR;
        nanosleep(&step, nullptr);
    }
    return 0;
}

static int stallGetattr(const char *path, struct stat *status, struct fuse_file_info *file)
{
    (void)file;
    if (allStall()) {
        const int waited = waitForGate();
        if (waited)
            return waited;
    }
    const struct Entry *entry = find(path);
    if (!entry)
        return -ENOENT;
    memset(status, 0, sizeof *status);
    status->st_mode = entry->folder ? S_IFDIR | 0755 : S_IFREG | 0644;
    status->st_nlink = entry->folder ? 2 : 1;
    // The size matches what stallRead can deliver, so a reader that trusts it gets the whole text.
    status->st_size = entry->text ? (off_t)strlen(entry->text) : 0;
    status->st_uid = getuid();
    status->st_gid = getgid();
    // A fixed time, so a file never seems to have changed between two looks.
    status->st_mtime = status->st_ctime = status->st_atime = 1700000000;
    return 0;
}

static int stallReaddir(const char *path, void *buffer, fuse_fill_dir_t fill, off_t offset,
                        struct fuse_file_info *file, enum fuse_readdir_flags flags)
{
    (void)offset;
    (void)file;
    (void)flags;
    // In read mode /slow can still be looked up, since stallGetattr answers; only listing it
    // hangs.
    if (allStall() || strcmp(path, "/slow") == 0) {
        const int waited = waitForGate();
        if (waited)
            return waited;
    }
    const struct Entry *folder = find(path);
    if (!folder || !folder->folder)
        return -ENOTDIR;
    fill(buffer, ".", nullptr, 0, fuse_fill_dir_flags(0));
    fill(buffer, "..", nullptr, 0, fuse_fill_dir_flags(0));
    // The root counts as length 0 because its path is nothing but the separator; for /slow the
    // length is 5, and the separator is then expected at index 5.
    const size_t length = strcmp(path, "/") == 0 ? 0 : strlen(path);
    for (size_t i = 1; i < sizeof kEntries / sizeof kEntries[0]; ++i) {
        const char *name = kEntries[i].path;
        // Keeps what lies below the folder. For /slow, the entry "/slow" itself has its end at
        // index 5 rather than a slash and is passed over, while "/slow/inside.txt" goes on as
        // "inside.txt".
        if (strncmp(name, path, length) != 0 || name[length] != '/')
            continue;
        name += length + 1;
        // A slash left in the name means a deeper level: listing the root turns "/slow/inside.txt"
        // into "slow/inside.txt", which belongs to /slow.
        if (strchr(name, '/'))
            continue;
        fill(buffer, name, nullptr, 0, fuse_fill_dir_flags(0));
    }
    return 0;
}

static int stallOpen(const char *path, struct fuse_file_info *file)
{
    (void)file;
    // In read mode opening blocking.txt answers at once, so the caller hangs later, in its read.
    if (allStall()) {
        const int waited = waitForGate();
        if (waited)
            return waited;
    }
    const struct Entry *entry = find(path);
    if (!entry)
        return -ENOENT;
    return entry->folder ? -EISDIR : 0;
}

static int stallRead(const char *path, char *buffer, size_t size, off_t offset, struct fuse_file_info *file)
{
    (void)file;
    if (allStall() || strcmp(path, "/blocking.txt") == 0 || strcmp(path, "/pic.jpg") == 0) {
        const int waited = waitForGate();
        if (waited)
            return waited;
    }
    const struct Entry *entry = find(path);
    if (!entry || !entry->text)
        return -ENOENT;
    const size_t length = strlen(entry->text);
    // Must come before the subtraction below, which is unsigned and would wrap for an offset past
    // the end. Returning 0 tells the reader the file has ended.
    if ((size_t)offset >= length)
        return 0;
    // For the 7 bytes of "inside\n", a read of 4096 at offset 4 is cut to 3.
    if (size > length - (size_t)offset)
        size = length - (size_t)offset;
    memcpy(buffer, entry->text + offset, size);
    return (int)size;
}

static int stallStatfs(const char *path, struct statvfs *status)
{
    (void)path;
    if (allStall()) {
        const int waited = waitForGate();
        if (waited)
            return waited;
    }
    memset(status, 0, sizeof *status);
    status->f_bsize = status->f_frsize = 4096;
    status->f_blocks = 1024;
    status->f_bfree = status->f_bavail = 512;
    status->f_namemax = 255;
    return 0;
}

static void *stallInit(struct fuse_conn_info *connection, struct fuse_config *config)
{
    (void)connection;
    // Nothing is cached: every look goes to the file system, as over a network.
    config->entry_timeout = 0;
    config->attr_timeout = 0;
    config->negative_timeout = 0;
    // Reads bypass the kernel's page cache, so a second read of the same file reaches stallRead
    // again instead of being answered from memory.
    config->direct_io = 1;
    return nullptr;
}

static fuse_operations operations()
{
    fuse_operations made{};
    made.getattr = stallGetattr;
    made.open = stallOpen;
    made.read = stallRead;
    made.statfs = stallStatfs;
    made.readdir = stallReaddir;
    made.init = stallInit;
    return made;
}

int main(int argc, char *argv[])
{
    struct fuse_args args = FUSE_ARGS_INIT(argc, argv);
    // Parsing takes --gate and --mode out of args; what remains, the mount point and FUSE's own
    // options, goes to fuse_main, which would refuse options it does not know.
    if (fuse_opt_parse(&args, &options, kOptions, nullptr) == -1 || !options.gate)
        return 2;
    const fuse_operations made = operations();
    const int code = fuse_main(args.argc, args.argv, &made, nullptr);
    fuse_opt_free_args(&args);
    return code;
}
