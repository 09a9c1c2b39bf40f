/*
 * Holds the fixed order of the tour's pages and the words and symbol shown for each. Pages are
 * plain numbers from 0, which lets all() list them and fromRaw() step through them. The texts are
 * looked up again on each call, so they follow the translation installed at that moment.
 */
#include "tour/TourPage.h"

#include "settings/HotKey.h"
#include "settings/AppSettings.h"

#include <QCoreApplication>

namespace TourPages {

QList<TourPage> all()
{
    QList<TourPage> pages;
    // Relies on the enumerators counting up from 0 without gaps and on kCount matching their
    // number. A page added to TourPage needs kCount raised too, or it is left out here and refused
    // by fromRaw().
    for (int raw = 0; raw < kCount; ++raw)
        pages << TourPage(raw);
    return pages;
}

std::optional<TourPage> fromRaw(int raw)
{
    // The number after the last page gives none, which is how TourClock::next() learns that the
    // tour is over: more is 8, and 9 is refused.
    if (raw < 0 || raw >= kCount)
        return std::nullopt;
    return TourPage(raw);
}

QString name(TourPage page)
{
    switch (page) {
    // Home has a translation context of its own, apart from the Tour context of the other names,
    // so its entry has to be kept under that context.
    case TourPage::home: return QCoreApplication::translate("Home (the page)", "Home");
    case TourPage::downloads: return QCoreApplication::translate("Tour", "Smart Downloads");
    case TourPage::clean: return QCoreApplication::translate("Tour", "Smart Clean");
    case TourPage::workspaces: return QCoreApplication::translate("Tour", "Workspaces");
    case TourPage::bookmarks: return QCoreApplication::translate("Tour", "Bookmarks");
    case TourPage::developer: return QCoreApplication::translate("Tour", "Developer tools");
    case TourPage::shelf: return QCoreApplication::translate("Tour", "The Drop Shelf");
    case TourPage::tray: return QCoreApplication::translate("Tour", "Quick access");
    case TourPage::more: return QCoreApplication::translate("Tour", "And more");
    }
    // Reached only by a value that is no enumerator. The switch has no default, so a compiler that
    // warns about unhandled enumerators points here when a page is added.
    return {};
}

QString symbol(TourPage page)
{
    // Symbol names are keys, not words to read, so they stay out of translation.
    switch (page) {
    case TourPage::home: return QStringLiteral("house");
    case TourPage::downloads: return QStringLiteral("arrow.down.circle");
    case TourPage::clean: return QStringLiteral("gauge.with.dots.needle.67percent");
    case TourPage::workspaces: return QStringLiteral("square.stack.3d.up");
    case TourPage::bookmarks: return QStringLiteral("bookmark");
    case TourPage::developer: return QStringLiteral("chevron.left.forwardslash.chevron.right");
    case TourPage::shelf: return QStringLiteral("tray");
    case TourPage::tray: return QStringLiteral("menubar.rectangle");
    case TourPage::more: return QStringLiteral("sparkles");
    }
    return {};
}

QString headline(TourPage page)
{
    switch (page) {
    case TourPage::home: return QCoreApplication::translate("Tour", "Your computer starts at Home");
    case TourPage::downloads: return QCoreApplication::translate("Tour", "Downloads that tidy up");
    case TourPage::clean: return QCoreApplication::translate("Tour", "Clear space, safely");
    case TourPage::workspaces: return QCoreApplication::translate("Tour", "One place for each project");
    case TourPage::bookmarks: return QCoreApplication::translate("Tour", "Keep your links in Quendo");
    case TourPage::developer: return QCoreApplication::translate("Tour", "Made for developers too");
    case TourPage::shelf: return QCoreApplication::translate("Tour", "Your folders, from any app");
    case TourPage::tray: return QCoreApplication::translate("Tour", "Quendo in your system tray");
    case TourPage::more: return QCoreApplication::translate("Tour", "Everything else, built in");
    }
    return {};
}

QString line(TourPage page)
{
    switch (page) {
    case TourPage::home: return QCoreApplication::translate("Tour", "Find any file, then make the page yours.");
    case TourPage::downloads: return QCoreApplication::translate("Tour", "See the plan first. Undo any time.");
    case TourPage::clean: return QCoreApplication::translate("Tour", "You review everything. Nothing leaves without you.");
    case TourPage::workspaces:
        return QCoreApplication::translate("Tour", "Folders, files and links from anywhere. Nothing moves.");
    case TourPage::bookmarks:
        return QCoreApplication::translate("Tour", "Paste a link; it’s saved with its title and picture.");
    case TourPage::developer: return QCoreApplication::translate("Tour", "Your AI agents and every package, in one place.");
    case TourPage::shelf: {
        // The key the user has now; where no key can be grabbed the tray panel's Show opens it.
        const QString key = HotKey::text(AppSettings::shared().shelfShortcut());
        // The key is put in after translation, so each language can place %1 where its sentence
        // needs it. The shortcut is read on each call, so a changed key shows the next time the
        // line is asked for.
        if (HotKey::isAvailable())
            return QCoreApplication::translate("Tour", "Press %1, or drag a file up to the top of the screen.").arg(key);
        return QCoreApplication::translate("Tour", "Open it with Show in the system tray's panel.");
    }
    case TourPage::tray: return QCoreApplication::translate("Tour", "Your latest downloads and folders, one click away.");
    case TourPage::more:
        return QCoreApplication::translate("Tour", "Two panes, git, Markdown, desktop search and more.");
    }
    return {};
}

bool hasStepCaptions(TourPage page)
{
    // These are the pages with a caption list to show instead: HomeTourPicture::captions() and the
    // captions in DevTour::pages().
    return page == TourPage::home || page == TourPage::developer;
}

}
