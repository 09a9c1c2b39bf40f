/*
 * Pins down where a link in a note may lead and how headings are named so that links can reach
 * them. Each link goes through MarkdownLinks::classify together with the note's folder, and the
 * action that comes back is compared by its kind and then by the field that kind uses. Headings go
 * through headingAnchors as one whole list, and headingOf then looks anchors up in the list it
 * returned.
 */
#include "tools/markdown/MarkdownLinks.h"

#include <gtest/gtest.h>

namespace {

using Kind = MarkdownLinks::Action::Kind;

TEST(MarkdownLinks, OnlyWebAndMailOpenLocalItemsAreRevealed)
{
    // Written without a slash at the end, yet relative links start inside it: "../run.sh" becomes
    // /home/u/run.sh, one level up from notes.
    const QString folder = QStringLiteral("/home/u/notes");
    struct Case {
        const char *href;
        Kind kind;
        const char *target; // the address opened or the path revealed
    };
    // The last suffix decides, whatever the case of its letters: Guide.MARKDOWN is a note, while
    // notes.md.sh is a file to reveal.
    const Case cases[] = {
        {"https://example.com/a?b=1", Kind::open, "https://example.com/a?b=1"},
        {"HTTP://example.com", Kind::open, "http://example.com"},
        {"mailto:someone@example.com", Kind::open, "mailto:someone@example.com"},
        {"file:///etc/passwd", Kind::reveal, "/etc/passwd"},
        {"file://otherhost/etc/passwd", Kind::nothing, ""},
        // Another note opens here to be read; any other file is only shown in its folder.
        {"other.md", Kind::note, "/home/u/notes/other.md"},
        {"../Guide.MARKDOWN", Kind::note, "/home/u/Guide.MARKDOWN"},
        {"file:///home/u/plan.md", Kind::note, "/home/u/plan.md"},
        {"../run.sh", Kind::reveal, "/home/u/run.sh"},
        {"sub%20dir/a.md", Kind::note, "/home/u/notes/sub dir/a.md"},
        {"notes.md.sh", Kind::reveal, "/home/u/notes/notes.md.sh"},
        {"/usr/bin/env", Kind::reveal, "/usr/bin/env"},
        {"quendo://open?path=/", Kind::nothing, ""},
        {"javascript:alert(1)", Kind::nothing, ""},
        {"data:text/html,<script>", Kind::nothing, ""},
        {"//example.com/x", Kind::nothing, ""},
        {"https:///nohost", Kind::nothing, ""},
        {"#section", Kind::heading, "section"},
        {"#caf%C3%A9-menu", Kind::heading, "café-menu"},
        {"#", Kind::nothing, ""},
        {"", Kind::nothing, ""},
    };
    for (const Case &c : cases) {
        const MarkdownLinks::Action a = MarkdownLinks::classify(QString::fromUtf8(c.href), folder);
        EXPECT_EQ(a.kind, c.kind) << c.href;
        if (c.kind == Kind::open) {
            EXPECT_EQ(a.url.toString(), QString::fromUtf8(c.target)) << c.href;
        }
        if (c.kind == Kind::reveal || c.kind == Kind::note) {
            EXPECT_EQ(a.path, QString::fromUtf8(c.target)) << c.href;
        }
        if (c.kind == Kind::heading) {
            EXPECT_EQ(a.anchor, QString::fromUtf8(c.target)) << c.href;
        }
    }
}

TEST(MarkdownLinks, HeadingsTakeTheAnchorsOtherReadersGiveThem)
{
    struct Case {
        const char *shown;
        const char *anchor;
    };
    // Punctuation is dropped and each space becomes a hyphen, without joining neighbours: "C++ &
    // Qt" loses "++" and "&", and its two spaces remain as "c--qt".
    const Case cases[] = {
        {"Getting started", "getting-started"},
        {"What's new in 2.0?", "whats-new-in-20"},
        {"C++ & Qt", "c--qt"},
        {"snake_case and kebab-case", "snake_case-and-kebab-case"},
        {"Café Menü", "café-menü"},
        {"Getting started", "getting-started-1"}, // the second of that name
        {"Getting started", "getting-started-2"},
        {"", ""},
    };
    QStringList shown;
    for (const Case &c : cases)
        shown.append(QString::fromUtf8(c.shown));
    const QStringList anchors = MarkdownLinks::headingAnchors(shown);
    // Stops the test here on a mismatch, because the loop below uses the same index for anchors
    // and cases.
    ASSERT_EQ(anchors.size(), shown.size());
    for (qsizetype i = 0; i < anchors.size(); ++i)
        EXPECT_EQ(anchors.at(i), QString::fromUtf8(cases[i].anchor)) << cases[i].shown;
    EXPECT_EQ(MarkdownLinks::headingOf(QStringLiteral("getting-started-1"), anchors), 5);
    // The case of the letters does not matter in a lookup, and the first of several equal headings
    // has the plain anchor, hence index 0.
    EXPECT_EQ(MarkdownLinks::headingOf(QStringLiteral("Getting-Started"), anchors), 0);
    EXPECT_EQ(MarkdownLinks::headingOf(QStringLiteral("nowhere"), anchors), -1);
}

}
