/*
 * Works out which language the program speaks and loads the translations for it. At start apply()
 * lists the languages found as translation files, takes the stored choice if it is among them,
 * else matches the desktop's list, and records the result for current(). The folder and the
 * running code are shared by the whole process, so another folder must be set before apply() runs.
 * Storing a choice leaves the running language alone until apply() reads it.
 */
#include "settings/ProgramLanguage.h"

#include "platform/Defaults.h"
#include "platform/LocaleWords.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <algorithm>

namespace ProgramLanguage {

namespace {

// Returns a reference, so the setter assigns through it; the static inside is built at first use.
QString &folderSetting()
{
    static QString folder;
    return folder;
}

QString &running()
{
    // Gives current() an answer before apply() has run.
    static QString code = QStringLiteral("en");
    return code;
}

// Takes the locale because capitals differ by language: Turkish turns "i" into a dotted capital.
QString upperFirst(const QString &text, const QLocale &locale)
{
    if (text.isEmpty())
        return text;
    return locale.toUpper(text.left(1)) + text.mid(1);
}

// "pt-BR" and "pt_BR" name the same language.
QString normalised(const QString &code)
{
    QString result = code;
    result.replace(u'_', u'-');
    return result;
}

}

void setTranslationsFolder(const QString &folder)
{
    folderSetting() = folder;
}

QString translationsFolder()
{
    // An empty setting means the default folder, found relative to the executable, so setting an
    // empty text returns to it.
    if (!folderSetting().isEmpty())
        return folderSetting();
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../share/quendo/translations");
}

QStringList shipped()
{
    QStringList codes{QStringLiteral("en")};
    const QStringList files = QDir(translationsFolder()).entryList({QStringLiteral("quendo_*.qm")}, QDir::Files);
    // Cuts the 7 characters of "quendo_" and the 3 of ".qm": "quendo_pt_BR.qm" has 15, which
    // leaves the 5 of "pt_BR", stored as "pt-BR".
    for (const QString &file : files)
        codes.append(normalised(file.mid(7, file.size() - 7 - 3)));
    return appLanguages(codes);
}

QStringList appLanguages(const QStringList &localizations)
{
    QStringList codes;
    for (const QString &raw : localizations) {
        // Normalised before the duplicate check, so "pt_BR" and "pt-BR" count once.
        const QString code = normalised(raw);
        if (code != QStringLiteral("Base") && !code.isEmpty() && !codes.contains(code))
            codes.append(code);
    }
    QCollator collator;
    std::stable_sort(codes.begin(), codes.end(), [&collator](const QString &a, const QString &b) {
        // English against itself must give false, or the comparison would not be a valid ordering
        // for the sort.
        if (a == QStringLiteral("en"))
            return b != QStringLiteral("en");
        if (b == QStringLiteral("en"))
            return false;
        return collator.compare(languageName(a), languageName(b)) < 0;
    });
    return codes;
}

QString languageName(const QString &code)
{
    const QLocale locale(code);
    // An unknown code gives the C locale, whose name is no language's.
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        return upperFirst(code, QLocale::c());
    // Qt names English by a country ("American English"); a code without one is English alone.
    const QString name = locale.language() == QLocale::English && !code.contains(u'-') && !code.contains(u'_')
        ? QStringLiteral("English")
        : locale.nativeLanguageName();
    return name.isEmpty() ? upperFirst(code, QLocale::c()) : upperFirst(name, locale);
}

// With "en" as `current`, "de" gives "Deutsch — German", while "en" gives just "English". With
// "de" as `current`, each language shows its own name alone.
QString languageMenuTitle(const QString &code, const QString &current)
{
    const QString own = languageName(code);
    const QLocale target(code);
    QString inCurrent;
    if (target.language() != QLocale::C && target.language() != QLocale::AnyLanguage) {
        // Qt names languages in English only; the current language's name for it is known
        // when the current language is English.
        if (QLocale(current).language() == QLocale::English)
            inCurrent = QLocale::languageToString(target.language());
    }
    if (!inCurrent.isEmpty())
        inCurrent = inCurrent.left(1).toUpper() + inCurrent.mid(1);
    if (!inCurrent.isEmpty() && inCurrent != own && code != current)
        return own + QStringLiteral(" — ") + inCurrent;
    return own;
}

std::optional<QString> chosen(const Defaults &defaults)
{
    const std::optional<QVariantList> list = defaults.array(QString::fromLatin1(kKey));
    if (!list || list->isEmpty())
        return std::nullopt;
    // One item that is not a text discards the whole list, even though only the first item is
    // used.
    for (const QVariant &item : *list)
        if (item.typeId() != QMetaType::QString)
            return std::nullopt;
    const QString code = list->first().toString();
    if (code.isEmpty())
        return std::nullopt;
    return code;
}

void setChosen(const std::optional<QString> &code, Defaults &defaults)
{
    if (code)
        defaults.setArray(QString::fromLatin1(kKey), QVariantList{*code});
    else
        defaults.remove(QString::fromLatin1(kKey));
}

QString effective(const std::optional<QStringList> &preferences, const QStringList &localizations)
{
    const QStringList languages = appLanguages(localizations);
    // Only absent preferences ask the desktop; a given but empty list falls through to "en".
    const QStringList wanted = preferences ? *preferences : QLocale::system().uiLanguages();
    // The order of preference wins over an exact match: for "pt-BR", "de" with "pt" and "de" on
    // offer, the base "pt" is returned before "de" is looked at.
    for (const QString &raw : wanted) {
        const QString code = normalised(raw);
        if (languages.contains(code))
            return code;
        // "de-AT" is served by "de".
        const QString base = code.section(u'-', 0, 0);
        if (languages.contains(base))
            return base;
    }
    return QStringLiteral("en");
}

QString current()
{
    return running();
}

// Needs the application object to exist, since the translators are installed on it. Each call adds
// translators and removes none, so it belongs once at start.
QString apply(const Defaults &defaults)
{
    const QStringList languages = shipped();
    const std::optional<QString> forced = chosen(defaults);
    // A forced language that is not among the shipped ones is passed over, and the desktop's list
    // decides as if nothing were stored.
    const QString code = forced && languages.contains(*forced) ? *forced : effective(std::nullopt, languages);
    running() = code;
    // Words the program takes from elsewhere (kinds of file, "3 days ago") in its own language.
    LocaleWords::setLanguage(code);
    // The language changes the words only: dates, times and numbers stay the computer's
    // (LC_TIME, LC_NUMERIC, LANG), which the system locale reads category by category.
    QLocale::setDefault(QLocale::system());
    // English loads no translation files; the running code and the words are already set by this
    // point.
    if (code == QStringLiteral("en"))
        return code;
    // Owned by the application object, because an installed translator must outlive its use.
    auto *program = new QTranslator(QCoreApplication::instance());
    if (program->load(QStringLiteral("quendo_") + code, translationsFolder()))
        QCoreApplication::installTranslator(program);
    // Qt's own texts come from a separate file, so one of the two can load without the other.
    auto *qt = new QTranslator(QCoreApplication::instance());
    if (qt->load(QLocale(code), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    return code;
}

}
