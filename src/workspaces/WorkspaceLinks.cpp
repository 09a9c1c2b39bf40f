/*
 * Filters a list of saved links by typed text and picks the site label for a link. Both sides of a
 * comparison go through folded(), so "Résumé" is found by "resume".
 */
#include "workspaces/WorkspaceLinks.h"

namespace {

// Case and accents folded away: decomposed, marks dropped, case-folded.
QString folded(const QString &text)
{
    // Compatibility decomposition splits "é" into "e" and a combining mark that the loop can drop;
    // it also turns the "ﬁ" ligature into "fi".
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const QChar::Category category = c.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining || category == QChar::Mark_Enclosing)
            continue;
        out.append(c);
    }
    return out.toCaseFolded();
}

QString trimmedSpacesAndTabs(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

}

QList<Bookmark> WorkspaceLinks::matching(const QList<Bookmark> &links, const QString &text)
{
    const QString trimmed = trimmedSpacesAndTabs(text);
    // Blank text means no filter, so the list comes back whole.
    if (trimmed.isEmpty())
        return links;
    const QString needle = folded(trimmed);
    QList<Bookmark> kept;
    for (const Bookmark &link : links) {
        for (const QString &haystack : {link.title(), siteText(link, true), link.url.toString()}) {
            if (folded(haystack).contains(needle)) {
                kept.append(link);
                // One hit is enough; without this a link matching by title and address would be
                // listed twice.
                break;
            }
        }
    }
    return kept;
}

QString WorkspaceLinks::siteText(const Bookmark &link, bool useSiteName)
{
    // An empty site name is treated like a missing one, so the label falls back to the host.
    if (useSiteName && link.siteName && !link.siteName->isEmpty())
        return *link.siteName;
    return link.bareHost();
}
