/*
 * Supplies the made-up content the tour's pictures draw: clean-up suggestions, token usage,
 * servers, projects, packages, workspaces, features and links. Most lists are built once on first
 * use and handed out by reference, so their translated texts keep the language of that first call.
 * Totals are summed from the lists and not written down a second time, so a changed sample carries
 * through to its sum. Some lists name the same things, such as a project and its port, and those
 * entries have to be edited together.
 */
#include "tour/TourSamples.h"

#include "tour/WorkspacesDemo.h"

#include "platform/Clock.h"

#include <QCoreApplication>

#include <algorithm>
#include <numeric>

// Every picture reads entry i of both lists with the same index.
static_assert(TourSamples::kWorkspaceContentCount == WorkspacesDemo::kExampleCount);

namespace TourSamples {

namespace {
// Puts the file's texts in the Tour context. The comment is part of what Qt looks a translation up
// by, so the same text with another comment is a separate entry.
QString tr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("Tour", text, comment);
}
}

qint64 CleanSuggestion::bytes() const
{
    // The start value sets the type of the sum, so it has to be qint64: the developer caches alone
    // come to 6,700,000,000 bytes, more than a 32-bit int holds. No items gives 0.
    return std::accumulate(items.begin(), items.end(), qint64(0),
                           [](qint64 sum, const CleanItem &item) { return sum + item.bytes; });
}

bool CleanSuggestion::safe() const
{
    // Decides which of the two sections a suggestion falls in. Old downloads and big files give
    // false, and so does a kind added later until it is named here.
    return kind == CleanKind::developerCaches || kind == CleanKind::installers || kind == CleanKind::duplicates;
}

const QList<CleanSuggestion> &cleanSuggestions()
{
    // Sizes are decimal bytes, with 1 GB as 1,000,000,000. The five suggestions come to 6.7 GB,
    // 508 MB, 3.4 GB, 5.5 MB and 9.1 GB.
    static const QList<CleanSuggestion> list{
        {CleanKind::developerCaches, tr("Developer caches"),
         {{QStringLiteral("ccache"), 4'200'000'000}, {QStringLiteral("npm cache"), 1'600'000'000},
          {QStringLiteral("pip cache"), 900'000'000}}},
        {CleanKind::installers, tr("Installers"),
         {{QStringLiteral("Figma-124.0.AppImage"), 412'000'000}, {QStringLiteral("zoom_amd64.deb"), 96'000'000}}},
        {CleanKind::oldDownloads, tr("Old downloads"),
         {{QStringLiteral("Wedding video.mov"), 2'300'000'000}, {QStringLiteral("Archive 2024.zip"), 1'100'000'000}}},
        {CleanKind::duplicates, tr("Duplicates"),
         {{QStringLiteral("Passport scan.pdf"), 2'400'000}, {QStringLiteral("IMG_2041.HEIC"), 3'100'000}}},
        {CleanKind::bigFiles, tr("Big files"),
         {{QStringLiteral("Ubuntu.iso"), 5'700'000'000}, {QStringLiteral("Screen recording.mov"), 3'400'000'000}}},
    };
    return list;
}

qint64 cleanCouldFree()
{
    // Adds up to 19,713,500,000 bytes with the samples above.
    qint64 sum = 0;
    for (const auto &s : cleanSuggestions())
        sum += s.bytes();
    return sum;
}

qint64 cleanSectionBytes(bool safe)
{
    qint64 sum = 0;
    // Each suggestion answers safe() one way, so the two sections never overlap and together equal
    // cleanCouldFree(): 7,213,500,000 for true and 12,500,000,000 for false.
    for (const auto &s : cleanSuggestions())
        if (s.safe() == safe)
            sum += s.bytes();
    return sum;
}

const std::array<UsageDay, 7> &usageDays()
{
    // Oldest day first; usageSlots() gives the last entry today's date. The last day is the
    // tallest by far, 759,000 tokens against fewer than 460,000 on each of the others.
    static const std::array<UsageDay, 7> days{{{430000, 18000},
                                               {436000, 21000},
                                               {441000, 16000},
                                               {428000, 20000},
                                               {433000, 19000},
                                               {427000, 22000},
                                               {505000, 254000}}};
    return days;
}

qint64 usageTotal()
{
    // Built from the two per-agent sums, so the total can't drift from its parts: 3,470,000 tokens
    // over the seven days.
    return usageClaude() + usageCodex();
}

qint64 usageClaude()
{
    qint64 sum = 0;
    for (const auto &d : usageDays())
        sum += d.claude;
    return sum;
}

qint64 usageCodex()
{
    qint64 sum = 0;
    for (const auto &d : usageDays())
        sum += d.codex;
    return sum;
}

QDateTime usageNow()
{
    // Read once and then kept, so everything that asks for the time of the usage sample gets the
    // same moment. Without this, a tour left open past midnight could set a new day against slots
    // built for the old one.
    static const QDateTime now = Clock::shared().now();
    return now;
}

const QList<UsageSlot> &usageSlots()
{
    static const QList<UsageSlot> slots = [] {
        QList<UsageSlot> list;
        // Local time comes first because the date is taken from it; near midnight the UTC date can
        // be a different day.
        const QDateTime now = usageNow().toLocalTime();
        const QDateTime today = now.date().startOfDay();
        for (int i = 0; i < 7; ++i) {
            const UsageDay &day = usageDays().at(std::size_t(i));
            UsageSlot slot;
            // i runs from 0 to 6, so the offset runs from -6 to 0: six days ago first, today last.
            // This matches the order of usageDays().
            const QDate date = now.date().addDays(i - 6);
            // An invalid date can't give a start of day, so today's stands in and the slot still
            // has a usable start.
            slot.start = date.isValid() ? date.startOfDay() : today;
            const QDate next = slot.start.date().addDays(1);
            // The end is the start of the next date and not the start plus 24 hours, since a day
            // on which the clocks change lasts 23 or 25 hours. Each slot therefore ends exactly
            // where the following one starts. If there is no next date, the slot is empty, with
            // its end at its start.
            slot.end = next.isValid() ? next.startOfDay() : slot.start;
            slot.tokens = {{UsageSource::claude, day.claude}, {UsageSource::codex, day.codex}};
            // The same sample cost for each day, whatever its tokens: 3.5 over the seven slots.
            slot.dollars = 0.5;
            list.append(slot);
        }
        return list;
    }();
    return slots;
}

const QList<LocalServer> &localServers()
{
    // Ports 5173 and 3000 appear again in agentProjects(), beside the same project names, so a
    // change to either has to be made in both lists. The ollama entry belongs to no project and
    // gives no running time, so whoever draws a row has to cope with both being absent.
    static const QList<LocalServer> servers{
        {5173, QStringLiteral("vite"), QStringLiteral("landing-page"), tr("running 25 min")},
        {3000, QStringLiteral("next dev"), QStringLiteral("dashboard"), tr("running 2 h")},
        {11434, QStringLiteral("ollama serve"), std::nullopt, std::nullopt},
    };
    return servers;
}

const QList<AgentProject> &agentProjects()
{
    using A = AgentKind;
    // The first entry stands for the whole computer and is the only one with true at its end.
    // web-app has no port because no entry in localServers() runs from it.
    static const QList<AgentProject> projects{
        {tr("Your computer"), tr("What every project gets"), {A::claude, A::codex}, tr("2 files · 1 MCP"),
         std::nullopt, true},
        {QStringLiteral("web-app"), QStringLiteral("~/Code/web-app · main"), {A::claude, A::cursor},
         tr("4 files · 2 MCP · 1.2M tokens"), std::nullopt, false},
        {QStringLiteral("landing-page"), QStringLiteral("~/Code/landing-page · main"), {A::claude, A::cursor},
         tr("3 files · 1 MCP · 2.1M tokens"), 5173, false},
        {QStringLiteral("dashboard"), QStringLiteral("~/Code/dashboard · develop"), {A::codex, A::copilot},
         tr("2 files · 1 MCP"), 3000, false},
    };
    return projects;
}

const QList<McpCard> &mcpCards()
{
    using A = AgentKind;
    // Both labels are made before the cards that use them, and each is translated once for all its
    // uses. The project name inside the second must stay the one used in agentProjects().
    static const QString everywhere = tr("everywhere");
    static const QString inLanding = tr("in landing-page");
    // The flag is true for the server reached at a web address and false for the two started by a
    // command, so it has to change along with the text after it.
    static const QList<McpCard> cards{
        {QStringLiteral("github"), true, QStringLiteral("https://api.githubcopilot.com/mcp/"),
         {{A::claude, everywhere}, {A::codex, everywhere}, {A::cursor, everywhere}}},
        {QStringLiteral("playwright"), false, QStringLiteral("npx @playwright/mcp@latest"),
         {{A::claude, inLanding}, {A::cursor, inLanding}}},
        {QStringLiteral("sentry"), false, QStringLiteral("uvx mcp-server-sentry"), {{A::codex, everywhere}}},
    };
    return cards;
}

QString toolName(PackageTool tool)
{
    // Passed on to PackageTools, as is the colour below, so the tour keeps no second table of
    // names and colours to hold in step.
    return PackageTools::title(tool);
}

quint32 toolColour(PackageTool tool)
{
    return PackageTools::colour(tool);
}

const QList<ToolTotal> &toolTotals()
{
    // These are totals for a whole made-up computer, far more than packageRows() lists: Homebrew
    // counts 29 packages here and has four rows there.
    static const QList<ToolTotal> list{{PackageTool::homebrew, 29, 2'200'000'000},
                                       {PackageTool::npm, 16, 930'000'000},
                                       {PackageTool::pip, 10, 590'000'000},
                                       {PackageTool::cargo, 4, 340'000'000},
                                       {PackageTool::go, 2, 160'000'000}};
    return list;
}

int packageCount()
{
    // Counts packages from the totals, 29 + 16 + 10 + 4 + 2 = 61, not the seven rows of the sample
    // table.
    int sum = 0;
    for (const auto &t : toolTotals())
        sum += t.count;
    return sum;
}

qint64 packageBytes()
{
    // Summed in 64 bits, since the total of 4,220,000,000 bytes is past the range of a 32-bit int.
    qint64 sum = 0;
    for (const auto &t : toolTotals())
        sum += t.size;
    return sum;
}

const QList<PackageRow> &packageRows()
{
    static const QList<PackageRow> rows{
        {QStringLiteral("node"), QStringLiteral("24.11.0"), tr("JavaScript, outside the browser"), PackageTool::homebrew,
         Package::Reason{PackageWhy::askedFor, {}}, tr("3 Mar"), 182'000'000},
        {QStringLiteral("python@3.12"), QStringLiteral("3.12.7"), tr("The Python language"), PackageTool::homebrew,
         Package::Reason{PackageWhy::cameWith,
                         {QStringLiteral("ffmpeg"), QStringLiteral("black"), QStringLiteral("gh"), QStringLiteral("llvm"),
                          QStringLiteral("vim"), QStringLiteral("glib")}},
         tr("14 Jan"), 96'000'000},
        {QStringLiteral("ffmpeg"), QStringLiteral("7.1"), tr("Converts and streams audio and video"), PackageTool::homebrew,
         Package::Reason{PackageWhy::askedFor, {}}, tr("2 Feb"), 74'000'000},
        {QStringLiteral("gh"), QStringLiteral("2.62.0"), tr("GitHub on the command line"), PackageTool::homebrew,
         Package::Reason{PackageWhy::askedFor, {}}, tr("18 Feb"), 41'000'000},
        {QStringLiteral("typescript"), QStringLiteral("5.6.3"), tr("TypeScript, compiled to JavaScript"), PackageTool::npm,
         Package::Reason{PackageWhy::askedFor, {}}, tr("10 Apr"), 23'000'000},
        {QStringLiteral("ripgrep"), QStringLiteral("14.1.1"), tr("Searches folders for a pattern, fast"), PackageTool::cargo,
         Package::Reason{PackageWhy::askedFor, {}}, tr("5 May"), 6'000'000},
        {QStringLiteral("black"), QStringLiteral("24.10.0"), tr("Formats Python code"), PackageTool::pipx,
         Package::Reason{PackageWhy::askedFor, {}}, tr("21 Jun"), 4'000'000},
    };
    return rows;
}

double sizeBarWidth(qint64 size, qint64 largest)
{
    // A largest size of 0 or less is replaced by 1, which avoids a division by zero when there is
    // nothing to compare with.
    const double scale = largest > 0 ? double(largest) : 1.0;
    return std::max(2.0, double(size) * 56 / scale);
}

const std::array<WsContents, kWorkspaceContentCount> &workspaceContents()
{
    // Entry i belongs to example i of WorkspacesDemo. The static_assert above compares only how
    // many there are, so a changed order compiles and pairs a workspace with the wrong contents.
    static const std::array<WsContents, kWorkspaceContentCount> list = [] {
        const QString documents = tr("Documents"), pictures = tr("Pictures"), desktop = tr("Desktop"),
                      downloads = tr("Downloads"), today = tr("today"), yesterday = tr("yesterday"),
                      lastWeek = tr("last wk"), threeDays = tr("3 days ago"), fourDays = tr("4 days ago"),
                      threeWeeks = tr("3 wks ago");
        // The same separator that detailParts() splits on. If one changes without the other, a
        // detail comes back as a single part.
        const QString dot = QStringLiteral(" · ");
        // Names, file types, symbols and sizes go through s and stay as written; only the folder
        // and time words above are translated.
        auto s = [](const char *text) { return QString::fromUtf8(text); };
        std::array<WsContents, kWorkspaceContentCount> c;
        // Four groups, in the same order for each workspace: folders, pictures, files and links. A
        // picture keeps its size inside the detail, after the folder, while a file has folder and
        // time there and its size apart.
        c[0] = {{{s("Travel documents"), documents, s("doc"), 8, s("24 MB")},
                 {s("Japan photos"), pictures, s("photo"), 214, s("1.8 GB")}},
                {{s("Kyoto.jpg"), pictures + dot + s("3.1 MB"), s("building.columns.fill"), 236, 0xF6C1A8, 0xC2557A},
                 {s("Fuji at dawn.jpg"), pictures + dot + s("4.4 MB"), s("mountain.2.fill"), 268, 0xF7B989, 0x4A5C8E},
                 {s("Shibuya.heic"), pictures + dot + s("2.7 MB"), s("building.2.fill"), 168, 0x2B2E6B, 0xE0679A}},
                {{s("Flight tickets.pdf"), s("pdf"), downloads + dot + yesterday, s("420 KB")},
                 {s("Hotel booking.pdf"), s("pdf"), downloads + dot + threeDays, s("310 KB")},
                 {s("Itinerary.odt"), s("odt"), documents + dot + lastWeek, s("2.4 MB")}},
                {{s("Hotel in Kyoto"), s("stays.example.com"), yesterday, s("B"), 0x1F4FA8},
                 {s("Japan Rail Pass"), s("railpass.example.jp"), lastWeek, s("J"), 0xC42F25}}};
        c[1] = {{{s("Cover letters"), documents, s("doc"), 12, s("3 MB")},
                 {s("Interview notes"), desktop, s("menubar.dock.rectangle"), 9, s("1 MB")}},
                {{s("Portfolio cover.png"), desktop + dot + s("2.2 MB"), s("square.grid.2x2.fill"), 268, 0xC8B8F4, 0x4D79C7},
                 {s("Case study.png"), desktop + dot + s("1.6 MB"), s("chart.bar.fill"), 236, 0xA8E6CF, 0x2E9E5B},
                 {s("Headshot.jpg"), pictures + dot + s("0.9 MB"), s("person.fill"), 168, 0xF2D29B, 0xC9733E}},
                {{s("Resume 2026.pdf"), s("pdf"), desktop + dot + today, s("180 KB")},
                 {s("References.docx"), s("docx"), documents + dot + fourDays, s("64 KB")},
                 {s("Offer letter.pdf"), s("pdf"), downloads + dot + yesterday, s("96 KB")}},
                {{s("Product Designer, Figma"), s("jobs.example.com"), today, s("in"), 0x0A66C2},
                 {s("My portfolio"), s("portfolio.example.net"), lastWeek, s("R"), 0x1D1D1F}}};
        c[2] = {{{s("Bank statements"), documents, s("doc"), 12, s("6 MB")},
                 {s("Receipts 2025"), documents, s("doc"), 38, s("52 MB")}},
                {{s("Receipt, laptop.jpg"), downloads + dot + s("1.2 MB"), s("doc.text.fill"), 168, 0xF4D9A2, 0xC98A1D},
                 {s("Donation slip.jpg"), downloads + dot + s("0.8 MB"), s("heart.fill"), 236, 0xCFE6D6, 0x2E9E5B},
                 {s("Invoice scan.png"), documents + dot + s("1.9 MB"), s("doc.richtext.fill"), 236, 0xDDE6F0, 0x6B7280}},
                {{s("Payslip March.pdf"), s("pdf"), downloads + dot + lastWeek, s("120 KB")},
                 {s("Tax return 2024.pdf"), s("pdf"), documents + dot + threeWeeks, s("1.1 MB")},
                 {s("Expenses.ods"), s("ods"), documents + dot + yesterday, s("640 KB")}},
                {{s("Self Assessment checklist"), s("tax.example.gov"), lastWeek, s("G"), 0x1D1D1F},
                 {s("Filing deadlines"), s("filing.example.com"), yesterday, s("T"), 0x1E8E3E}}};
        return c;
    }();
    return list;
}

QStringList detailParts(const QString &detail)
{
    // There is always at least one part, so a caller can take the first without checking. A detail
    // made of a folder and a time gives two parts, in that order.
    if (detail.isEmpty())
        return {QString()};
    return detail.split(QStringLiteral(" · "));
}

const QList<Feature> &features()
{
    // The first text of each entry is an identifier and stays the same in all languages, unlike
    // the title and line after it. The last value takes one of three forms: a key tied to a
    // ShortcutAction, a fixed key text, or none where the feature has no key to show.
    static const QList<Feature> list{
        {QStringLiteral("dual"), tr("Dual pane"), tr("Two folders side by side. F5 copies, F6 moves."), GuideKey::of(ShortcutAction::dualPane)},
        {QStringLiteral("git"), tr("Git, at a glance"), tr("The branch and what changed, on the path bar."), std::nullopt},
        {QStringLiteral("markdown"), tr("Markdown"), tr("Read, edit or split a .md, its headings down the side."), GuideKey::fixed(QStringLiteral("Ctrl+S"))},
        {QStringLiteral("spotlight"), tr("Desktop search"), tr("Find workspaces, collections and links from anywhere."), std::nullopt},
        {QStringLiteral("peek"), tr("Peek"), tr("A big preview: PDFs, photos, videos, text."), GuideKey::fixed(QStringLiteral("Space"))},
        {QStringLiteral("switcher"), tr("Quick switcher"), tr("Type a few letters to go to any workspace or folder."),
         GuideKey::of(ShortcutAction::quickSwitch)},
        {QStringLiteral("columns"), tr("Column view"), tr("A column per folder, the preview at the end."),
         GuideKey::of(ShortcutAction::asColumns)},
        {QStringLiteral("rename"), tr("Batch rename"), tr("Replace text, add text or number many at once."), GuideKey::fixed(QStringLiteral("Enter"))},
        {QStringLiteral("terminal"), tr("Open in Terminal"), tr("Terminal or your code editor, from any folder."),
         GuideKey::of(ShortcutAction::openInTerminal)},
        {QStringLiteral("path"), tr("Editable path bar"), tr("Type a path; Tab completes it."), GuideKey::of(ShortcutAction::typePath)},
        {QStringLiteral("colours"), tr("Folder colours"), tr("A colour or a symbol for any folder."), std::nullopt},
        {QStringLiteral("insights"), tr("Insights"), tr("What takes the space, at a glance."), GuideKey::of(ShortcutAction::insights)},
    };
    return list;
}

const QList<TourLink> &bookmarkLinks()
{
    // Launch plan alone has -1 where the other links hold 0, 1 or 2, so code that uses this number
    // as an index has to test for the negative value first.
    static const QList<TourLink> list{
        {QStringLiteral("Acme logo, round 3"), QStringLiteral("design.example.com"), QStringLiteral("paintpalette"), 0, 0x7C5CE0, true},
        {QStringLiteral("Ryokans in Kyoto"), QStringLiteral("japan-guide.example"), QStringLiteral("building.columns"), 2, 0xD9467A, false},
        {QStringLiteral("How to price an app"), QStringLiteral("founders.example.org"), QStringLiteral("text.book.closed"), 1, 0x2F6FDB, false},
        {QStringLiteral("Launch plan"), QStringLiteral("notes.example.com"), QStringLiteral("list.bullet.rectangle"), -1, 0x0F9D8A, false},
        {QStringLiteral("Type pairings for 2026"), QStringLiteral("fonts.example.net"), QStringLiteral("textformat"), 0, 0x5B46D0, false},
        {QStringLiteral("Laying out adaptive windows"), QStringLiteral("developer.example.org"), QStringLiteral("rectangle.split.3x1"), 1, 0xE5484D, true},
        {QStringLiteral("Cheap flights to Tokyo"), QStringLiteral("flights.example.com"), QStringLiteral("airplane"), 2, 0x2E9E5B, false},
    };
    return list;
}

const TourLink &pastedLink()
{
    // Kept apart from bookmarkLinks(), so the list can be drawn without it until the paste
    // happens.
    static const TourLink link{QStringLiteral("Packaging ideas"), QStringLiteral("shots.example.com"),
                               QStringLiteral("shippingbox"), 0, 0xD97706, false};
    return link;
}

QString pastedAddress()
{
    // Taken from the link's own site, so the address being pasted and the link that appears for it
    // name the same host. It has no scheme in front.
    return pastedLink().site + QStringLiteral("/shots/packaging");
}

}
