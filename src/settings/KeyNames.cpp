/*
 * Turns a keys text such as "Ctrl+Shift+N" into keycaps and into words for a screen reader.
 * legend() supplies the modifiers to both paths: keycapLabels() strips them from the front of the
 * text, and spokenName() looks up their words before those of the other keys. spoken() joins the
 * two and cuts up any label that has no name of its own. Nothing is kept but a constant table, and
 * translation happens at each call.
 */
#include "settings/KeyNames.h"

#include <QCoreApplication>

namespace {

// The context must match the one in the QT_TRANSLATE_NOOP marks below, or the translations are not
// found.
QString keyTr(const char *text)
{
    return QCoreApplication::translate("KeyCombo", text);
}

}

namespace KeyNames {

QList<Modifier> legend()
{
    // The caps are translated too, and keycapLabels() matches against them, so a keys text must
    // use the same translated words.
    return {
        {keyTr("Ctrl"), keyTr("Control"), keyTr("Control")},
        {keyTr("Alt"), keyTr("Alt"), keyTr("Alt")},
        //: The Meta key's name in the keyboard legend: the key with the system's logo
        {keyTr("Meta"), keyTr("Super, the logo key"), keyTr("Super")},
        {keyTr("Shift"), keyTr("Shift"), keyTr("Shift")},
    };
}

std::optional<QString> spokenName(const QString &cap)
{
    struct Entry {
        const char *cap;
        const char *name;
    };
    // Caps as Qt's desktop notation writes them, and the punctuation keys a shortcut may take.
    static const Entry kNames[] = {
        {"Esc", QT_TRANSLATE_NOOP("KeyCombo", "Escape")},
        {"Del", QT_TRANSLATE_NOOP("KeyCombo", "Delete")},
        {"Ins", QT_TRANSLATE_NOOP("KeyCombo", "Insert")},
        {"PgUp", QT_TRANSLATE_NOOP("KeyCombo", "Page Up")},
        {"PgDown", QT_TRANSLATE_NOOP("KeyCombo", "Page Down")},
        {"Left", QT_TRANSLATE_NOOP("KeyCombo", "Left Arrow")},
        {"Right", QT_TRANSLATE_NOOP("KeyCombo", "Right Arrow")},
        {"Up", QT_TRANSLATE_NOOP("KeyCombo", "Up Arrow")},
        {"Down", QT_TRANSLATE_NOOP("KeyCombo", "Down Arrow")},
        {",", QT_TRANSLATE_NOOP("KeyCombo", "Comma")},
        {".", QT_TRANSLATE_NOOP("KeyCombo", "Full Stop")},
        {"/", QT_TRANSLATE_NOOP("KeyCombo", "Slash")},
        {"\\", QT_TRANSLATE_NOOP("KeyCombo", "Backslash")},
        {";", QT_TRANSLATE_NOOP("KeyCombo", "Semicolon")},
        {"'", QT_TRANSLATE_NOOP("KeyCombo", "Apostrophe")},
        {"`", QT_TRANSLATE_NOOP("KeyCombo", "Backtick")},
        {"[", QT_TRANSLATE_NOOP("KeyCombo", "Left Bracket")},
        {"]", QT_TRANSLATE_NOOP("KeyCombo", "Right Bracket")},
        {"-", QT_TRANSLATE_NOOP("KeyCombo", "Minus")},
        {"=", QT_TRANSLATE_NOOP("KeyCombo", "Equals")},
        {"+", QT_TRANSLATE_NOOP("KeyCombo", "Plus")},
        {"…", QT_TRANSLATE_NOOP("KeyCombo", "to")},
    };
    // A modifier spoken as it is written, such as Alt in English, gives no name, and the caller
    // falls back to the cap.
    for (const Modifier &modifier : legend())
        if (cap == modifier.cap)
            return cap == modifier.spoken ? std::nullopt : std::optional<QString>(modifier.spoken);
    for (const Entry &entry : kNames)
        if (cap == QString::fromUtf8(entry.cap))
            return keyTr(entry.name);
    return std::nullopt;
}

QStringList keycapLabels(const QString &keys)
{
    const QList<Modifier> modifiers = legend();
    QStringList labels;
    QString rest = keys.trimmed();
    // Takes one modifier a round and starts over, so the caps keep the order of the text:
    // "Shift+Ctrl+N" gives Shift, Ctrl, N.
    for (bool found = true; found;) {
        found = false;
        for (const Modifier &modifier : modifiers) {
            const QString prefix = modifier.cap + u'+';
            // "Ctrl++" is Ctrl and the plus key: a modifier needs a key after it.
            if (rest.startsWith(prefix) && rest.size() > prefix.size()) {
                labels << modifier.cap;
                rest = rest.mid(prefix.size());
                found = true;
                break;
            }
        }
    }
    // A range repeats its modifiers after the ellipsis ("Alt+1 … Alt+9"): the caps hold them once.
    if (!labels.isEmpty()) {
        // For "Alt+1 … Alt+9" the labels hold Alt and the rest is "1 … Alt+9". The 7 characters "
        // … Alt+" are found at 1 and replaced by " … ", leaving "1 … 9". A range whose second half
        // has other modifiers stays as it is.
        const QString repeated = QStringLiteral(" … ") + labels.join(u'+') + u'+';
        if (const qsizetype at = rest.indexOf(repeated); at > 0)
            rest = rest.left(at) + QStringLiteral(" … ") + rest.mid(at + repeated.size());
    }
    if (!rest.isEmpty())
        labels << rest;
    return labels;
}

QString spoken(const QString &keys)
{
    QStringList words;
    for (const QString &label : keycapLabels(keys)) {
        if (const std::optional<QString> name = spokenName(label)) {
            words << *name;
            continue;
        }
        // The rest of a range ("1 … Meta+9") is said word by word.
        QStringList parts;
        for (const QString &part : label.split(u' ', Qt::SkipEmptyParts)) {
            // Each word is cut again, as a range may keep modifiers in its second half: "Ctrl+1 …
            // Meta+9" is said "Control 1 to Super 9" in English.
            QStringList caps = keycapLabels(part);
            for (QString &cap : caps)
                cap = spokenName(cap).value_or(cap);
            parts << caps.join(u' ');
        }
        words << parts.join(u' ');
    }
    return words.join(u' ');
}

}
