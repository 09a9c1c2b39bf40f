/*
 * Scans the text once from left to right and collects its http and https addresses in the order
 * they stand, repeats included. Where a word can begin it looks for one of three openings, reads
 * on to a character that ends an address, trims what belongs to the sentence and lets QUrl judge
 * the rest. The scan resumes after the whole run, so an address inside another one does not come
 * out on its own.
 */
#include "bookmarks/LinkDetector.h"

namespace {

bool endsAddress(QChar c)
{
    if (c.isSpace())
        return true;
    switch (c.unicode()) {
    case '<': case '>': case '"': case '`': case '{': case '}': case '|': case '\\': case '^':
    case 0x201C: case 0x201D: case 0x2018: case 0x2019: case 0x00AB: case 0x00BB:
        return true;
    default:
        return false;
    }
}

bool startsWithAt(const QString &text, int at, QLatin1String word)
{
    return text.mid(at, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

// Drops what a sentence puts after an address: full stops, commas, quotes and closing
// brackets that have no opening one inside the address.
QString trimTail(QString word)
{
    while (!word.isEmpty()) {
        const QChar last = word.back();
        if (QStringLiteral(".,;:!?'*").contains(last)) {
            word.chop(1);
            continue;
        }
        const QChar open = last == QLatin1Char(')') ? QLatin1Char('(') : last == QLatin1Char(']') ? QLatin1Char('[') : QChar();
        if (!open.isNull() && word.count(open) < word.count(last)) {
            word.chop(1);
            continue;
        }
        break;
    }
    return word;
}

}

QList<QUrl> LinkDetector::find(const QString &text)
{
    QList<QUrl> found;
    const int n = int(text.size());
    int i = 0;
    while (i < n) {
        const bool wordStart = i == 0 || !text.at(i - 1).isLetterOrNumber();
        int prefix = 0;
        bool addScheme = false;
        if (wordStart && (startsWithAt(text, i, QLatin1String("https://")))) {
            prefix = 8;
        } else if (wordStart && startsWithAt(text, i, QLatin1String("http://"))) {
            prefix = 7;
        } else if (wordStart && startsWithAt(text, i, QLatin1String("www."))) {
            prefix = 4;
            addScheme = true;
        }
        if (prefix == 0) {
            ++i;
            continue;
        }
        int end = i + prefix;
        while (end < n && !endsAddress(text.at(end)))
            ++end;
        const QString word = trimTail(text.mid(i, end - i));
        i = end;
        if (word.size() <= prefix)
            continue;
        const QUrl url(addScheme ? QStringLiteral("http://") + word : word, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty())
            found.append(url);
    }
    return found;
}
