/*
 * Keeps the program's language and, from it and the environment, builds the list of locales under
 * which a MIME type's comment is looked up. kindName goes through typeComment, which gets the list
 * from locales(), tries a cache and otherwise parses the type's XML file with commentIn. One mutex
 * guards both the language and the cache; the file is read outside it.
 */
#include "platform/LocaleWords.h"

#include <QFile>
#include <QHash>
#include <QLocale>
#include <QMimeType>
#include <QMutex>
#include <QStandardPaths>
#include <QXmlStreamReader>

namespace {

// Never destroyed: a listing worker may still name a kind while the program ends.
QMutex &guard()
{
    static auto *mutex = new QMutex;
    return *mutex;
}

QString &languageCode()
{
    static auto *code = new QString(QStringLiteral("en"));
    return *code;
}

// Comments found, by locale list and type; cleared when the language changes.
QHash<QString, QString> &comments()
{
    static auto *known = new QHash<QString, QString>;
    return *known;
}

// A type file is a few kilobytes; anything much bigger is not one.
constexpr qint64 kMaxTypeFile = 1 << 20;

// "en_GB.UTF-8" → "en_GB", "de_DE@euro" → "de_DE", "C"/"POSIX" → "".
QString localeName(const QString &value)
{
    QString name = value.section(u'.', 0, 0).section(u'@', 0, 0);
    if (name == QLatin1String("C") || name == QLatin1String("POSIX"))
        return {};
    return name;
}

}

namespace LocaleWords {

void setLanguage(const QString &code)
{
    const QMutexLocker lock(&guard());
    // Underscore form, as localesFor splits the code at "_" and the type files tag their comments
    // that way: "pt-BR" is kept as "pt_BR".
    languageCode() = code.isEmpty() ? QStringLiteral("en") : QString(code).replace(u'-', u'_');
    comments().clear();
}

QString language()
{
    const QMutexLocker lock(&guard());
    return languageCode();
}

QStringList localesFor(const QString &language, const QString &messagesLocale)
{
    const QString lang = language.isEmpty() ? QStringLiteral("en") : QString(language).replace(u'-', u'_');
    const QString base = lang.section(u'_', 0, 0);
    QStringList names;
    const QString messages = localeName(messagesLocale);
    // The messages locale may only refine the language: "en" under "en_GB" gives en_GB, en;
    // "pt_BR" under "pt_PT" gives pt_BR, pt, as the countries differ.
    if (!messages.isEmpty() && messages.section(u'_', 0, 0) == base && messages != lang
        && (lang == base || messages.startsWith(lang)))
        names.append(messages);
    names.append(lang);
    if (lang != base)
        names.append(base);
    return names;
}

QStringList locales()
{
    QString messages;
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const QByteArray value = qgetenv(variable); !value.isEmpty()) {
            messages = QString::fromLocal8Bit(value);
            break;
        }
    return localesFor(language(), messages);
}

QString commentIn(const QByteArray &typeXml, const QStringList &locales)
{
    QHash<QString, QString> byLocale;
    QString untagged;
    QXmlStreamReader xml(typeXml);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("comment"))
            continue;
        const QString lang = xml.attributes().value(QLatin1String("xml:lang")).toString();
        const QString text = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
        if (text.isEmpty())
            continue;
        // The first non-empty comment wins, both for the untagged text and for a language that
        // appears twice.
        if (lang.isEmpty()) {
            if (untagged.isEmpty())
                untagged = text;
        } else if (!byLocale.contains(lang)) {
            byLocale.insert(lang, text);
        }
    }
    for (const QString &locale : locales) {
        if (const auto found = byLocale.constFind(locale); found != byLocale.cend())
            return *found;
        // English is usually the untagged text, so it must answer at the place of "en" in the
        // list, before any later locale gets its turn.
        if (locale == QLatin1String("en") && !untagged.isEmpty())
            return untagged;
    }
    return untagged;
}

QString typeComment(const QMimeType &type)
{
    if (!type.isValid())
        return {};
    // Must come before the lock below: locales() takes the same mutex through language(), and a
    // QMutex locked twice by one thread deadlocks.
    const QStringList wanted = locales();
    const QString key = wanted.join(u':') + u'|' + type.name();
    {
        const QMutexLocker lock(&guard());
        if (const auto known = comments().constFind(key); known != comments().cend())
            return *known;
    }
    // Read without the lock, so two threads may both read one type; they store the same text. The
    // key holds the locale list, so a result that arrives after setLanguage can't answer for the
    // new language.
    QString comment;
    const QString file = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                                QStringLiteral("mime/") + type.name() + QStringLiteral(".xml"));
    if (QFile xml(file); !file.isEmpty() && xml.open(QIODevice::ReadOnly) && xml.size() <= kMaxTypeFile)
        comment = commentIn(xml.read(kMaxTypeFile), wanted);
    if (comment.isEmpty())
        comment = type.comment();
    const QMutexLocker lock(&guard());
    comments().insert(key, comment);
    return comment;
}

QString kindName(const QMimeType &type)
{
    QString kind = typeComment(type);
    // at(0) needs a character, hence the test for an empty comment.
    if (!kind.isEmpty())
        kind[0] = kind.at(0).toUpper();
    return kind;
}

}
