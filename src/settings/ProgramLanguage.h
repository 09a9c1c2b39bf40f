#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class Defaults;

// The language the program shows itself in: the languages it ships, their own names, the
// one the user forced for the program alone ("AppleLanguages" in its Defaults, applied at
// the next start) and the one the desktop's languages would pick.
namespace ProgramLanguage {

inline constexpr const char *kKey = "AppleLanguages";

// The program's languages: `localizations` without "Base", each once, English first, the
// rest by their own names.
QStringList appLanguages(const QStringList &localizations);
// The languages shipped with this copy: English, and one for each translation file.
QStringList shipped();
// Where the translation files are looked for (tests point it at their own folder).
void setTranslationsFolder(const QString &folder);
QString translationsFolder();

// The language's name for itself with a capital first letter; the code when unnamed.
QString languageName(const QString &code);
// The name, then " — " and the name in `current`'s language when that differs.
QString languageMenuTitle(const QString &code, const QString &current);

// The forced language: the first text of the stored list; none when absent or damaged.
std::optional<QString> chosen(const Defaults &defaults);
// Stores a list holding `code`, or removes the key for none.
void setChosen(const std::optional<QString> &code, Defaults &defaults);
// The language the desktop would pick among `localizations` from `preferences` (by default
// the desktop's own list); "en" when none fits.
QString effective(const std::optional<QStringList> &preferences, const QStringList &localizations);
// The language the program runs in now.
QString current();

// At start: installs the program's and Qt's translations of the forced language, or of the
// desktop's choice, and makes it the default locale. Returns the language in force.
QString apply(const Defaults &defaults);

}
