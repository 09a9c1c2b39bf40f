#pragma once

#include <QString>
#include <QStringList>

class QMimeType;

// The locale the program's words are in, as this desktop's file managers do it: words (the
// name of a kind of file, "3 days ago") in the program's own language, formats (dates, times,
// numbers) by the computer's LC_TIME and LC_NUMERIC. The program's language is set once at
// start (ProgramLanguage::apply); the desktop's messages locale (LC_ALL, LC_MESSAGES, LANG)
// gives only its country, and only when it speaks that language: "en_GB" for an English
// program under en_GB, plain "en" under de_DE. Safe on any thread.
namespace LocaleWords {

// The program's language ("en", "de", …); "en" until set.
void setLanguage(const QString &code);
QString language();

// The locale names to look words up under, most fitting first: `messagesLocale` ("en_GB.UTF-8",
// "de_DE@euro", empty) when its language is `language`, then `language` itself.
QStringList localesFor(const QString &language, const QString &messagesLocale);
// The same for the program's language and the environment's messages locale.
QStringList locales();

// A shared-mime-info type file's comment (its <comment> elements) in the first of `locales`
// it has; its untagged comment (English) for "en" or when it has none of them.
QString commentIn(const QByteArray &typeXml, const QStringList &locales);
// The name of a kind of file in the program's language, as the desktop's MIME database
// writes it ("plain text document"), from the type's file in the XDG data folders; Qt's own
// comment when no such file is found. Reads the disk once per type and language.
QString typeComment(const QMimeType &type);
// The same with a capital first letter, as a Kind column shows it.
QString kindName(const QMimeType &type);

}
