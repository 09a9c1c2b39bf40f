#include "tour/views/TourPictures.h"

#include "browser/views/SizeText.h"
#include "platform/PlatformWords.h"
#include "tour/TourSamples.h"
#include "tour/TourTimelines.h"
#include "tour/views/TourPaint.h"
#include "tools/packages/views/PackageLook.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>

using namespace TourPaint;

namespace TourPictures {

namespace {

// No other maker's mark ships: every agent is a two-letter tile on a gradient.
void agentTile(QPainter &p, const QRectF &r, const QString &letters, quint32 top, quint32 bottom)
{
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, rgb(top));
    g.setColorAt(1, rgb(bottom));
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(r, r.width() * 0.26, r.width() * 0.26);
    p.restore();
    text(p, r, letters, font(r.width() * 0.38, QFont::Bold), Qt::white, Qt::AlignCenter);
}

void panel(QPainter &p, const QRectF &r, bool dark)
{
    roundRect(p, r, 14, primary(dark, 0.03), primary(dark, 0.08));
}

QString tokens(qint64 n)
{
    return QLocale().toString(n);
}

// A region rises in whole; what it shows does not change, so it is drawn once and kept.
void region(QPainter &p, const QRectF &r, double local, double start, const QString &key,
            const std::function<void(QPainter &)> &draw)
{
    popIn(p, r, TourTimelines::regionProgress(local, start), [&] {
        layer(p, key, r.adjusted(-2, -2, 2, 2), [&](QPainter &lp, const QRectF &) {
            lp.translate(-r.topLeft() + QPointF(2, 2));
            draw(lp);
        });
    });
}

}

void paintAgents(QPainter &p, const QSizeF &canvas, double local, int marks, bool dark)
{
    const double left = 40, width = canvas.width() - 80;
    const double half = (width - 14) / 2;
    const QRectF usage(left, 28, half, 250), servers(left + half + 14, 28, half, 250);
    region(p, usage, local, 0, QStringLiteral("agents-usage|%1|%2").arg(dark).arg(accent().rgb()), [&](QPainter &p) {
        panel(p, usage, dark);
        symbol(p, QStringLiteral("chart.bar.fill"), QRectF(usage.left() + 16, usage.top() + 16, 14, 14), accent());
        text(p, QRectF(usage.left() + 37, usage.top() + 12, 200, 22), tr("Usage"), font(13.5, QFont::Bold), ink(dark));
        const QStringList spans{tr("Today"), tr("Week"), tr("Month")};
        double sx = usage.right() - 16 - 3 * 58;
        for (int i = 0; i < 3; ++i) {
            const QRectF seg(sx + i * 58, usage.top() + 12, 56, 22);
            if (i == 1)
                capsule(p, seg, primary(dark, 0.1));
            text(p, seg, spans[i], font(11.5), ink(dark), Qt::AlignCenter);
        }
        text(p, QRectF(usage.left() + 16, usage.top() + 44, half - 32, 30),
             tr("%1 tokens this week").arg(tokens(TourSamples::usageTotal())), font(20, QFont::Bold), ink(dark));
        text(p, QRectF(usage.left() + 16, usage.top() + 74, half - 32, 18), tr("About $3.50 at API rates"), font(12),
             secondaryInk(dark));
        const auto &days = TourSamples::usageDays();
        qint64 largest = 1;
        for (const auto &d : days)
            largest = std::max(largest, d.total());
        const double barWidth = (half - 32 - 6 * 10) / 7;
        for (int i = 0; i < 7; ++i) {
            const double h = 100.0 * double(days[std::size_t(i)].total()) / double(largest);
            const double codexH = 100.0 * double(days[std::size_t(i)].codex) / double(largest);
            const double x = usage.left() + 16 + i * (barWidth + 10);
            const double base = usage.top() + 210;
            roundRect(p, QRectF(x, base - h, barWidth, h - codexH), 3, accent());
            roundRect(p, QRectF(x, base - codexH, barWidth, codexH), 3, rgb(0x10A37F));
        }
        agentTile(p, QRectF(usage.left() + 16, usage.top() + 222, 16, 16), QStringLiteral("Cc"), 0xE07A5F, 0xC2553A);
        text(p, QRectF(usage.left() + 38, usage.top() + 220, 200, 20),
             QStringLiteral("Claude Code %1").arg(tokens(TourSamples::usageClaude())), font(11.5), secondaryInk(dark));
        agentTile(p, QRectF(usage.left() + 230, usage.top() + 222, 16, 16), QStringLiteral("Cx"), 0x3A3A3C, 0x10A37F);
        text(p, QRectF(usage.left() + 252, usage.top() + 220, 200, 20),
             QStringLiteral("Codex %1").arg(tokens(TourSamples::usageCodex())), font(11.5), secondaryInk(dark));
    });
    region(p, servers, local, 0.08, QStringLiteral("agents-servers|%1|%2").arg(dark).arg(accent().rgb()), [&](QPainter &p) {
        panel(p, servers, dark);
        symbol(p, QStringLiteral("network"), QRectF(servers.left() + 16, servers.top() + 16, 14, 14), accent());
        text(p, QRectF(servers.left() + 37, servers.top() + 12, 300, 22), tr("On localhost"), font(13.5, QFont::Bold), ink(dark));
        const struct {
            const char *name;
            int port;
        } rows[] = {{"landing-page", 5173}, {"dashboard", 3000}, {"api", 8080}};
        for (int i = 0; i < 3; ++i) {
            const double y = servers.top() + 50 + i * 56;
            roundRect(p, QRectF(servers.left() + 16, y, half - 32, 46), 10, primary(dark, 0.04));
            p.setPen(Qt::NoPen);
            p.setBrush(rgb(0x2E9E5B));
            p.drawEllipse(QRectF(servers.left() + 28, y + 19, 8, 8));
            text(p, QRectF(servers.left() + 46, y, 300, 46), QString::fromLatin1(rows[i].name), font(13, QFont::DemiBold), ink(dark));
            text(p, QRectF(servers.left() + 200, y, 120, 46), QStringLiteral(":%1").arg(rows[i].port), font(12, QFont::Normal, false, true),
                 secondaryInk(dark));
            const QRectF stop(servers.right() - 16 - 70, y + 11, 58, 24);
            capsule(p, stop, primary(dark, 0.07));
            text(p, stop, tr("Stop"), font(12), ink(dark), Qt::AlignCenter);
        }
    });
    const QRectF projects(left, 292, width, 140);
    region(p, projects, local, 0.16, QStringLiteral("agents-projects|%1|%2").arg(dark).arg(accent().rgb()), [&](QPainter &p) {
        text(p, QRectF(left, 292, 300, 22), tr("Projects"), font(14, QFont::Bold), ink(dark));
        const QStringList names{PlatformWords::adapt(tr("Your Mac")), QStringLiteral("landing-page"),
                                QStringLiteral("dashboard"), QStringLiteral("mac-app")};
        const double w = (width - 3 * 12) / 4;
        for (int i = 0; i < 4; ++i) {
            const QRectF tile(left + i * (w + 12), 322, w, 100);
            roundRect(p, tile, 11, i == 0 ? rgb(accent().rgb(), 0.09) : primary(dark, 0.035), primary(dark, 0.09));
            symbol(p, i == 0 ? QStringLiteral("laptopcomputer") : QStringLiteral("folder"), QRectF(tile.left() + 14, tile.top() + 14, 20, 20),
                   i == 0 ? accent() : secondaryInk(dark));
            text(p, QRectF(tile.left() + 14, tile.top() + 44, w - 28, 20), names[i], font(13, QFont::DemiBold), ink(dark));
            text(p, QRectF(tile.left() + 14, tile.top() + 66, w - 28, 18), tr("CLAUDE.md · AGENTS.md"), font(11.5), secondaryInk(dark));
        }
    });
    const QRectF mcp(left, 446, width, 220);
    region(p, mcp, local, 0.24, QStringLiteral("agents-mcp|%1|%2").arg(dark).arg(accent().rgb()), [&](QPainter &p) {
        symbol(p, QStringLiteral("puzzlepiece.extension"), QRectF(left, 450, 14, 14), accent());
        text(p, QRectF(left + 22, 446, 300, 22), tr("MCP servers"), font(14, QFont::Bold), ink(dark));
        text(p, QRectF(left, 470, width, 18),
             tr("Extra tools your agents can use, like GitHub or a database. Each agent has its own list."), font(12),
             secondaryInk(dark));
        const struct {
            const char *name;
            bool online;
            const char *how;
            int users;
        } cards[] = {{"github", true, "https://api.githubcopilot.com/mcp/", 3},
                     {"playwright", false, "npx @playwright/mcp@latest", 2},
                     {"sentry", false, "uvx mcp-server-sentry", 1}};
        const double w = (width - 2 * 10) / 3;
        for (int i = 0; i < 3; ++i) {
            const QRectF c(left + i * (w + 10), 500, w, 150);
            roundRect(p, c, 11, primary(dark, 0.03), primary(dark, 0.08));
            text(p, QRectF(c.left() + 14, c.top() + 12, 150, 20), QString::fromLatin1(cards[i].name), font(14, QFont::Bold), ink(dark));
            const QString status = cards[i].online ? tr("Online") : PlatformWords::adapt(tr("Runs on your Mac"));
            const QRectF chip(c.left() + 120, c.top() + 12, textWidth(status, font(11, QFont::DemiBold)) + 30, 20);
            roundRect(p, chip, 6, primary(dark, 0.07));
            symbol(p, cards[i].online ? QStringLiteral("globe") : QStringLiteral("terminal"), QRectF(chip.left() + 7, chip.top() + 5, 10, 10),
                   secondaryInk(dark));
            text(p, chip.adjusted(21, 0, 0, 0), status, font(11, QFont::DemiBold), secondaryInk(dark));
            text(p, QRectF(c.left() + 14, c.top() + 38, w - 28, 18), QString::fromLatin1(cards[i].how),
                 font(12, QFont::Normal, false, true), secondaryInk(dark), Qt::AlignLeft | Qt::AlignVCenter, Qt::ElideMiddle);
            text(p, QRectF(c.left() + 14, c.top() + 64, 200, 14), tr("USED BY"), font(10.5, QFont::Bold), tertiaryInk(dark));
            double x = c.left() + 14;
            static const struct {
                const char *letters;
                quint32 a, b;
            } agents[] = {{"Cc", 0xE07A5F, 0xC2553A}, {"Cx", 0x3A3A3C, 0x10A37F}, {"Cu", 0x2B2B2B, 0x6E6E73}};
            for (int u = 0; u < cards[i].users; ++u) {
                agentTile(p, QRectF(x, c.top() + 86, 18, 18), QString::fromLatin1(agents[u].letters), agents[u].a, agents[u].b);
                x += 24;
            }
            const QString give = tr("Give to another agent");
            const QRectF giveChip(x + 4, c.top() + 84, textWidth(give, font(12, QFont::DemiBold)) + 20, 22);
            p.save();
            QPen dash(rgb(accent().rgb(), 0.55), 1);
            dash.setDashPattern({3, 2});
            p.setPen(dash);
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(giveChip.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
            p.restore();
            text(p, giveChip, give, font(12, QFont::DemiBold), accent(), Qt::AlignCenter);
        }
    });
    paintMarker(p, usage.topLeft() + QPointF(-6, -6), 1, local, marks);
    paintMarker(p, servers.topLeft() + QPointF(-6, -6), 2, local, marks);
    paintMarker(p, projects.topLeft() + QPointF(-16, -2), 3, local, marks);
    paintMarker(p, mcp.topLeft() + QPointF(-16, -2), 4, local, marks);
}

void paintInstalled(QPainter &p, const QSizeF &canvas, double local, int marks, bool dark)
{
    const double left = 54, width = canvas.width() - 54 - 28;
    const QRectF summary(left, 24, width, 150);
    region(p, summary, local, 0, QStringLiteral("installed-summary|%1|%2").arg(dark).arg(accent().rgb()), [&](QPainter &p) {
        roundRect(p, summary, 16, primary(dark, 0.03), primary(dark, 0.08));
        const QString count = tr("%1 packages").arg(TourSamples::packageCount());
        text(p, QRectF(left + 22, 36, 300, 40), count, font(30, QFont::Bold), ink(dark));
        text(p, QRectF(left + 34 + textWidth(count, font(30, QFont::Bold)), 44, 500, 30),
             PlatformWords::adapt(tr("%1 on your Mac, from %2 tools"))
                 .arg(SizeText::byteCount(TourSamples::packageBytes()))
                 .arg(TourSamples::toolTotals().size()),
             font(15), secondaryInk(dark));
        const QRectF save(summary.right() - 22 - 200, 42, 110, 26), refresh(summary.right() - 22 - 80, 42, 80, 26);
        roundRect(p, save, 6, primary(dark, 0.07));
        text(p, save, tr("Save List…"), font(12.5), ink(dark), Qt::AlignCenter);
        roundRect(p, refresh, 6, primary(dark, 0.07));
        text(p, refresh, tr("Refresh"), font(12.5), ink(dark), Qt::AlignCenter);
        const QRectF bar(left + 22, 90, width - 44, 14);
        const double usable = std::max(0.0, bar.width() - 8 - 60);
        double x = bar.left();
        p.save();
        p.setClipRect(bar);
        for (const auto &tool : TourSamples::toolTotals()) {
            const double w = double(tool.size) * usable / double(TourSamples::packageBytes()) + 12;
            p.fillRect(QRectF(x, bar.top(), w, bar.height()), rgb(TourSamples::toolColour(tool.tool)));
            x += w + 2;
        }
        p.restore();
        x = left + 22;
        for (const auto &tool : TourSamples::toolTotals()) {
            const QString label = QStringLiteral("%1  %2 · %3")
                                      .arg(TourSamples::toolName(tool.tool))
                                      .arg(tool.count)
                                      .arg(SizeText::byteCount(tool.size));
            const double w = textWidth(label, font(12)) + 40;
            roundRect(p, QRectF(x, 118, w, 26), 7, primary(dark, 0.05));
            roundRect(p, QRectF(x + 10, 126, 10, 10), 3, rgb(TourSamples::toolColour(tool.tool)));
            text(p, QRectF(x + 27, 118, w, 26), label, font(12), ink(dark));
            x += w + 8;
        }
    });
    const QRectF banner(left, 190, width, 40);
    region(p, banner, local, 0.08, QStringLiteral("installed-banner|%1|%2").arg(dark).arg(accent().rgb()), [&](QPainter &p) {
        roundRect(p, banner, 10, rgb(0xF0A73A, 0.13));
        symbol(p, QStringLiteral("exclamationmark.circle.fill"), QRectF(left + 14, 202, 16, 16), rgb(0xE08A12));
        text(p, banner.adjusted(38, 0, 0, 0), tr("3 left behind: libyaml, readline, sqlite · nothing needs them now"),
             font(13), rgb(0xC8730A));
    });
    const QRectF chips(left, 246, width, 60);
    region(p, chips, local, 0.16, QStringLiteral("installed-chips|%1|%2").arg(dark).arg(accent().rgb()), [&](QPainter &p) {
        // The Installed page's own filter chips, painted where the page would place them.
        auto chip = [&](double x, double y, const QString &title, const QString &count, bool on) {
            PackageChip view;
            view.setPalette(widgetPalette(dark));
            PackageChip::Face face;
            face.title = title;
            face.count = count;
            view.setFace(face);
            view.setOn(on);
            view.resize(view.sizeHint());
            view.ensurePolished();
            p.save();
            p.translate(x, y);
            view.render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
            p.restore();
            return double(view.width());
        };
        double x = left;
        const QList<QPair<QString, QString>> filters{{tr("All"), QStringLiteral("61")},
                                                     {tr("Apps"), QStringLiteral("4")},
                                                     {tr("You installed"), QStringLiteral("32")},
                                                     {tr("Came with others"), QStringLiteral("22")},
                                                     {tr("Left behind"), QStringLiteral("3")}};
        for (int i = 0; i < filters.size(); ++i)
            x += chip(x, 246, filters[i].first, filters[i].second, i == 0) + 6;
        x = left;
        text(p, QRectF(x, 280, 80, 26), tr("Tidy up"), font(12, QFont::DemiBold), secondaryInk(dark));
        x += textWidth(tr("Tidy up"), font(12, QFont::DemiBold)) + 8;
        const QList<QPair<QString, QString>> lenses{{tr("Caches"), QStringLiteral("2.1 GB")},
                                                    {tr("Two of the same"), QStringLiteral("2")},
                                                    {tr("Not run lately"), QStringLiteral("7")}};
        for (const auto &lens : lenses)
            x += chip(x, 280, lens.first, lens.second, false) + 6;
    });
    const QRectF table(left, 322, width, 30 + 7 * 44);
    region(p, table, local, 0.24, QStringLiteral("installed-table|%1|%2").arg(dark).arg(accent().rgb()), [&](QPainter &p) {
        roundRect(p, table, 12, Qt::transparent, primary(dark, 0.1));
        p.fillRect(QRectF(table.left() + 1, table.top() + 1, table.width() - 2, 29), primary(dark, 0.035));
        const double sizeX = table.right() - 14 - 140, installedX = sizeX - 12 - 90, whyX = installedX - 12 - 170,
                     toolX = whyX - 12 - 130;
        const QFont hf = font(11, QFont::DemiBold);
        text(p, QRectF(table.left() + 14, table.top(), 200, 30), tr("Name"), hf, secondaryInk(dark));
        text(p, QRectF(toolX, table.top(), 130, 30), tr("Tool"), hf, secondaryInk(dark));
        text(p, QRectF(whyX, table.top(), 170, 30), tr("Why it's here"), hf, secondaryInk(dark));
        text(p, QRectF(installedX, table.top(), 90, 30), tr("Installed"), hf, secondaryInk(dark));
        text(p, QRectF(sizeX, table.top(), 130, 30), tr("Size") + QStringLiteral(" ⌄"), hf, ink(dark), Qt::AlignRight | Qt::AlignVCenter);
        qint64 largest = 0;
        for (const auto &row : TourSamples::packageRows())
            largest = std::max(largest, row.size);
        for (int i = 0; i < TourSamples::packageRows().size(); ++i) {
            const auto &row = TourSamples::packageRows().at(i);
            const QRectF r(table.left(), table.top() + 30 + i * 44, table.width(), 44);
            if (i % 2 == 1)
                p.fillRect(r.adjusted(1, 0, -1, 0), primary(dark, 0.018));
            roundRect(p, QRectF(r.left() + 14, r.top() + 11, 22, 22), 6, rgb(TourSamples::toolColour(row.tool)));
            text(p, QRectF(r.left() + 46, r.top() + 4, 300, 20),
                 row.name + QStringLiteral("  ") + row.version, font(13, QFont::DemiBold), ink(dark));
            text(p, QRectF(r.left() + 46, r.top() + 22, toolX - r.left() - 58, 18), row.summary, font(11.5), secondaryInk(dark));
            text(p, QRectF(toolX, r.top(), 130, 44), TourSamples::toolName(row.tool), font(12), secondaryInk(dark));
            const QString why = TourSamples::reasonText(row.reason, row.cameWith);
            const bool grey = row.reason == TourSamples::Reason::cameWith;
            const QRectF chip(whyX, r.top() + 12, std::min(170.0, textWidth(why, font(11, QFont::Medium)) + 16), 20);
            capsule(p, chip, grey ? (dark ? rgb(0x3C3C43) : rgb(0xEBEBEF)) : (dark ? rgb(0x3A3270) : rgb(0xECE8FC)));
            text(p, chip, why, font(11, QFont::Medium), grey ? (dark ? rgb(0xD8D8DE) : rgb(0x45454C)) : (dark ? rgb(0xD9D0FF) : rgb(0x4B37B8)),
                 Qt::AlignCenter);
            text(p, QRectF(installedX, r.top(), 90, 44), row.installed, font(12), secondaryInk(dark));
            const QRectF track(sizeX + 10, r.center().y() - 2, 56, 4);
            capsule(p, track, primary(dark, 0.08));
            capsule(p, QRectF(track.left(), track.top(), TourSamples::sizeBarWidth(row.size, largest), 4),
                    rgb(TourSamples::toolColour(row.tool)));
            text(p, QRectF(sizeX + 74, r.top(), 66, 44), SizeText::byteCount(row.size), font(12), ink(dark),
                 Qt::AlignRight | Qt::AlignVCenter);
        }
    });
    {
        const double whyX = table.right() - 14 - 140 - 12 - 90 - 12 - 170;
        paintMarker(p, QPointF(whyX - 22, table.top() + 15), 3, local, marks);
    }
    paintMarker(p, summary.topLeft() + QPointF(4, 4), 1, local, marks);
    paintMarker(p, chips.topLeft() + QPointF(-28, 47), 2, local, marks);
    paintMarker(p, QPointF(summary.right() - 222 - 26, 55), 4, local, marks);
}

}
