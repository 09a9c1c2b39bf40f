/*
 * Checks which stage a file is given, from a table of names and content types. The items are
 * filled in by hand and no file is created, so the answers rest on the items' own fields.
 */
#include "platform/FileItem.h"
#include "browser/preview/PeekStageKind.h"

#include <gtest/gtest.h>

namespace {

// The folder "/f" is only a placeholder; an empty type stands for a file whose type is not known.
FileItem file(const char *name, const char *type)
{
    FileItem item;
    item.folder = QStringLiteral("/f");
    item.name = QString::fromUtf8(name);
    item.contentType = QString::fromUtf8(type);
    return item;
}

}

TEST(PeekStageKind, EachTypeGetsItsStage)
{
    using K = PeekStageKind;
    struct Case {
        const char *name;
        const char *type;
        K expected;
    };
    // Name and type both count. "notes.txt" and the first "Info.plist" share the type text/plain,
    // yet one is shown as text and the other as monospaced code. In the other direction,
    // "Prefs.plist" has the same extension as "Info.plist", but its binary type sends it to the
    // card.
    const Case cases[] = {
        {"photo.jpg", "image/jpeg", K::image},
        {"shot.png", "image/png", K::image},
        {"drawing.svg", "image/svg+xml", K::other},        // SVG is not decoded as a picture, and is XML
        {"manual.pdf", "application/pdf", K::pdf},
        {"song.wav", "audio/x-wav", K::media},
        {"clip.mp4", "video/mp4", K::media},
        {"notes.txt", "text/plain", K::text},
        {"readme.md", "text/markdown", K::text},
        {"app.log", "text/x-log", K::text},
        {"main.cpp", "text/x-c++src", K::monospacedText},
        {"tool.py", "text/x-python", K::monospacedText},
        {"data.json", "application/json", K::monospacedText},
        {"run.sh", "application/x-shellscript", K::monospacedText},
        {"page.html", "text/html", K::other},
        {"feed.xml", "application/xml", K::other},
        {"letter.rtf", "application/rtf", K::other},
        {"blob.bin", "application/octet-stream", K::other},
        {"unknown", "", K::other},
        {"backup.TGZ", "application/x-compressed-tar", K::archive}, // the extension's case does not matter
        {"bundle.zip", "application/zip", K::archive},
        // A property list reads as code, whatever type its name or first bytes gave it; a
        // binary one known as such gets the card.
        {"Info.plist", "text/plain", K::monospacedText},
        {"Info.plist", "application/xml", K::monospacedText},
        {"Info.plist", "", K::monospacedText},
        {"Prefs.plist", "application/x-bplist", K::other},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PeekStages::kind(file(c.name, c.type)), c.expected);
    }
}

TEST(PeekStageKind, AFolderIsAFolderWhateverItsName)
{
    // The name ends like an archive's, so this fails if the extension is looked at before the
    // folder flag.
    FileItem folder = file("Photos.zip", "inode/directory");
    folder.isFolder = true;
    EXPECT_EQ(PeekStages::kind(folder), PeekStageKind::folder);
}
