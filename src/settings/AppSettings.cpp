/*
 * Keeps the program's settings as typed members over a Defaults store. One table,
 * QUENDO_APP_SETTINGS, is expanded several times to produce the setters, the reading in the
 * constructor and the writing in store(), and a codec per row translates between the stored form
 * and the member. A change is normalised, assigned, signalled and then stored. A structured value
 * that could not be read in full is remembered at start and kept aside just before its key is
 * first written. The hand-written methods further down change related rows together or edit sets
 * and lists.
 */
#include "settings/AppSettings.h"

#include "platform/Defaults.h"
#include "platform/DefaultsRecords.h"
#include "platform/SharedInstances.h"
#include "settings/ThemePalette.h"

#include <QLoggingCategory>
#include <QMetaObject>
#include <QPointer>
#include <QStandardPaths>

#include <algorithm>
#include <memory>

Q_LOGGING_CATEGORY(lcSettings, "quendo.settings")

namespace {

// Besides being what shared() returns, this marks the one instance whose changes are passed on to
// the drawing code in updateDrawingValue().
AppSettings *g_sharedAppSettings = nullptr;

// What a codec made of a stored value: nothing there, a value, a value with parts
// dropped, or nothing usable (the row's default applies).
enum class ReadResult { absent, read, partial, damaged };

// Called when a codec got no usable value: a key that is present nonetheless holds the wrong type
// or content, which counts as damaged and not as absent.
ReadResult missing(const Defaults &defaults, const QString &key)
{
    return defaults.contains(key) ? ReadResult::damaged : ReadResult::absent;
}

// Raw texts of each stored enumeration, through its own table.
template <typename E>
struct Raw;
// Specialises Raw for one enumeration, so that EnumCodec can serve them all. Raw itself has no
// general definition, so an enumeration used in a row without a line below does not compile.
#define QUENDO_RAW(E, Table)                                                                                          \
    template <>                                                                                                       \
    struct Raw<E> {                                                                                                   \
        static QString text(E value) { return Table::rawValue(value); }                                               \
        static std::optional<E> parse(const QString &raw) { return Table::fromRawValue(raw); }                        \
    };
QUENDO_RAW(IconSize, IconSizes)
QUENDO_RAW(ViewMode, ViewModes)
QUENDO_RAW(PathQuoting, PathQuotings)
QUENDO_RAW(PaneArrangement, PaneArrangements)
QUENDO_RAW(SidebarSize, SidebarSizes)
QUENDO_RAW(MotionStyle, MotionStyles)
QUENDO_RAW(ClickSound, ClickSounds)
QUENDO_RAW(AppTheme, AppThemes)
QUENDO_RAW(AppearanceChoice, AppearanceChoices)
QUENDO_RAW(FolderStyle, FolderStyles)
#undef QUENDO_RAW

// A codec reads one stored form into a value (leaving it alone unless it says `read` or
// `partial`), writes a value back, and normalises values on their way in.
struct Codec {
    // The identity by default. A codec with a rule of its own hides it with a static function of
    // the same name; the choice is made at compile time through the codec named in the row.
    template <typename T>
    static T normalised(const T &value)
    {
        return value;
    }
    // Structured values are kept aside before a write would drop what could not be read.
    static constexpr bool kSetsAside = false;
};

struct BoolCodec : Codec {
    // Only a stored Boolean counts: anything else gives the row's default.
    static ReadResult read(const Defaults &d, const QString &key, bool &out)
    {
        const auto value = d.boolean(key);
        if (!value)
            return missing(d, key);
        out = *value;
        return ReadResult::read;
    }
    static void write(Defaults &d, const QString &key, bool value) { d.setBoolean(key, value); }
};

template <typename E>
struct EnumCodec : Codec {
    static ReadResult read(const Defaults &d, const QString &key, E &out)
    {
        // A missing entry and a text the table does not know both end without a value, and
        // missing() tells them apart.
        const auto text = d.text(key);
        const auto value = text ? Raw<E>::parse(*text) : std::nullopt;
        if (!value)
            return missing(d, key);
        out = *value;
        return ReadResult::read;
    }
    static void write(Defaults &d, const QString &key, E value) { d.setText(key, Raw<E>::text(value)); }
};

// List rows and workspace folders are never smaller than `small`.
struct AtLeastSmallCodec : EnumCodec<IconSize> {
    static IconSize normalised(IconSize size) { return IconSizes::atLeastSmall(size); }
    static ReadResult read(const Defaults &d, const QString &key, IconSize &out)
    {
        const ReadResult result = EnumCodec<IconSize>::read(d, key, out);
        // Applied whatever the result was. After absent or damaged, readSetting() overwrites this
        // with the row's default, which does not pass through here.
        out = normalised(out);
        return result;
    }
};

// The last multi-pane arrangement is never `one`.
struct LastMultiCodec : EnumCodec<PaneArrangement> {
    static ReadResult read(const Defaults &d, const QString &key, PaneArrangement &out)
    {
        const ReadResult result = EnumCodec<PaneArrangement>::read(d, key, out);
        // A stored `one` still counts as read, so sideBySide is used here and not the row's
        // default.
        if (result == ReadResult::read && out == PaneArrangement::one)
            out = PaneArrangement::sideBySide;
        return result;
    }
};

struct VolumeCodec : Codec {
    // NaN goes to 0 as well.
    static double normalised(double volume) { return qBound(0.0, volume, 1.0); }
    static ReadResult read(const Defaults &d, const QString &key, double &out)
    {
        const auto value = d.real(key);
        if (!value)
            return missing(d, key);
        // A stored 1.7 is taken as 1.0 and still counts as read.
        out = normalised(*value);
        return ReadResult::read;
    }
    static void write(Defaults &d, const QString &key, double value) { d.setReal(key, value); }
};

struct ColourCodec : Codec {
    static ReadResult read(const Defaults &d, const QString &key, std::optional<quint32> &out)
    {
        // A colour is 0 … 0xFFFFFFFF; anything beyond, however far, is no colour.
        if (const auto whole = d.integer(key); whole && *whole >= 0 && *whole <= 0xFFFFFFFF) {
            out = quint32(*whole);
            return ReadResult::read;
        }
        // For colours stored as a real number. The bounds are tested before the cast, since
        // converting an out-of-range real to an integer is undefined; NaN fails them too. 255.9
        // becomes 255.
        if (const auto real = d.real(key); real && *real >= 0 && *real < 4294967296.0) {
            out = quint32(*real);
            return ReadResult::read;
        }
        return missing(d, key);
    }
    // No colour is stored as no key, so the next start finds the row absent and uses its default.
    // The other codecs for optional values that remove the key work the same way.
    static void write(Defaults &d, const QString &key, const std::optional<quint32> &colour)
    {
        if (colour)
            d.setInteger(key, qint64(*colour));
        else
            d.remove(key);
    }
};

struct OptionalTextCodec : Codec {
    static ReadResult read(const Defaults &d, const QString &key, std::optional<QString> &out)
    {
        const auto text = d.text(key);
        if (!text)
            return missing(d, key);
        out = *text;
        return ReadResult::read;
    }
    static void write(Defaults &d, const QString &key, const std::optional<QString> &text)
    {
        if (text)
            d.setText(key, *text);
        else
            d.remove(key);
    }
};

struct UuidCodec : Codec {
    static ReadResult read(const Defaults &d, const QString &key, std::optional<QUuid> &out)
    {
        const auto text = d.text(key);
        // fromString() gives a null UUID for text it cannot parse, so a missing and a malformed
        // text share the test below; missing() then separates them.
        const QUuid uuid = text ? QUuid::fromString(*text) : QUuid();
        if (uuid.isNull())
            return missing(d, key);
        out = uuid;
        return ReadResult::read;
    }
    static void write(Defaults &d, const QString &key, const std::optional<QUuid> &uuid)
    {
        if (uuid)
            d.setText(key, uuid->toString(QUuid::WithoutBraces));
        else
            d.remove(key);
    }
};

struct OpenerCodec : Codec {
    static ReadResult read(const Defaults &d, const QString &key, MarkdownOpener &out)
    {
        if (!d.contains(key))
            return ReadResult::absent;
        const auto text = d.text(key);
        if (!text)
            return ReadResult::damaged;
        // Any stored text counts as read, because the conversion has no failure result; only an
        // entry that is not a text is damaged.
        out = MarkdownOpener::fromStoredValue(*text);
        return ReadResult::read;
    }
    static void write(Defaults &d, const QString &key, const MarkdownOpener &opener)
    {
        d.setText(key, opener.storedValue());
    }
};

// Arrays of texts; entries that are not texts are dropped.
struct TextListCodec : Codec {
    static constexpr bool kSetsAside = true;
    static ReadResult read(const Defaults &d, const QString &key, QStringList &out)
    {
        const auto array = d.array(key);
        if (!array)
            return missing(d, key);
        out.clear();
        for (const QVariant &entry : *array) {
            if (entry.typeId() == QMetaType::QString)
                out.append(entry.toString());
        }
        // Of "a", 5 and "b" the two texts are kept; 2 against 3 makes the result partial, so the
        // list is used and the raw array is set aside.
        return out.size() == array->size() ? ReadResult::read : ReadResult::partial;
    }
    static void write(Defaults &d, const QString &key, const QStringList &list) { d.setArray(key, QVariant(list).toList()); }
};

// Sets of texts, stored sorted.
struct TextSetCodec : Codec {
    static constexpr bool kSetsAside = true;
    static ReadResult read(const Defaults &d, const QString &key, QSet<QString> &out)
    {
        // Read into a local list so that `out` stays as it was when the array is unusable.
        // Repeated texts merge in the set without making the result partial.
        QStringList list;
        const ReadResult result = TextListCodec::read(d, key, list);
        if (result == ReadResult::read || result == ReadResult::partial)
            out = QSet<QString>(list.begin(), list.end());
        return result;
    }
    static void write(Defaults &d, const QString &key, const QSet<QString> &set)
    {
        QStringList list(set.begin(), set.end());
        // A QSet has no fixed order; sorting gives equal sets the same stored array.
        std::sort(list.begin(), list.end());
        TextListCodec::write(d, key, list);
    }
};

// A map of arrays of numbers, taken whole or not at all.
struct SplitsCodec : Codec {
    static constexpr bool kSetsAside = true;
    static ReadResult read(const Defaults &d, const QString &key, PaneSplits &out)
    {
        const auto dictionary = d.dictionary(key);
        if (!dictionary)
            return missing(d, key);
        // Collected apart and handed over at the end, so a damaged entry halfway through leaves
        // `out` untouched.
        PaneSplits splits;
        for (auto it = dictionary->begin(); it != dictionary->end(); ++it) {
            if (it->typeId() != QMetaType::QVariantList)
                return ReadResult::damaged;
            QList<double> fractions;
            for (const QVariant &number : it->toList()) {
                const int type = number.typeId();
                if (type != QMetaType::Double && type != QMetaType::LongLong && type != QMetaType::Int)
                    return ReadResult::damaged;
                fractions.append(number.toDouble());
            }
            splits.insert(it.key(), fractions);
        }
        out = splits;
        return ReadResult::read;
    }
    static void write(Defaults &d, const QString &key, const PaneSplits &splits)
    {
        QVariantMap map;
        for (auto it = splits.begin(); it != splits.end(); ++it) {
            QVariantList fractions;
            for (double fraction : *it)
                fractions.append(fraction);
            map.insert(it.key(), fractions);
        }
        d.setDictionary(key, map);
    }
};

struct ReportCodec : Codec {
    static constexpr bool kSetsAside = true;
    static ReadResult read(const Defaults &d, const QString &key, std::optional<AccessCheck::Report> &out)
    {
        const auto data = d.data(key);
        // Absent data and data that does not parse both give no report here; missing() decides
        // which of the two it was.
        const auto report = data ? AccessCheck::Report::fromJson(*data) : std::nullopt;
        if (!report)
            return missing(d, key);
        out = report;
        return ReadResult::read;
    }
    static void write(Defaults &d, const QString &key, const std::optional<AccessCheck::Report> &report)
    {
        if (report)
            d.setData(key, report->toJson());
        else
            d.remove(key);
    }
};

// A hot key that cannot be decoded, or that holds none of Command, Option and Control,
// gives way to the default.
struct ShelfShortcutCodec : Codec {
    static constexpr bool kSetsAside = true;
    static ReadResult read(const Defaults &d, const QString &key, ShelfShortcut &out)
    {
        const auto data = d.data(key);
        const auto shortcut = data ? ShelfShortcut::fromJson(*data) : std::nullopt;
        // A hot key that decodes but lacks the required modifiers is treated as damaged, so its
        // raw form is also kept aside before the next write.
        if (!shortcut || !shortcut->hasCommandKey())
            return missing(d, key);
        out = *shortcut;
        return ReadResult::read;
    }
    static void write(Defaults &d, const QString &key, const ShelfShortcut &shortcut)
    {
        d.setData(key, shortcut.toJson());
    }
};

// The link hot key is switched off by the Boolean "linkShortcutOff".
struct LinkShortcutCodec : Codec {
    static constexpr bool kSetsAside = true;
    static QString offKey() { return QStringLiteral("linkShortcutOff"); }
    static ReadResult read(const Defaults &d, const QString &key, std::optional<ShelfShortcut> &out)
    {
        // The switch is looked at first: while it is on, the result is an empty optional, meaning
        // off, and the combination stored under `key` is not examined.
        if (d.boolean(offKey()).value_or(false)) {
            out = std::nullopt;
            return ReadResult::read;
        }
        ShelfShortcut shortcut;
        const ReadResult result = ShelfShortcutCodec::read(d, key, shortcut);
        if (result == ReadResult::read)
            out = shortcut;
        return result;
    }
    static void write(Defaults &d, const QString &key, const std::optional<ShelfShortcut> &shortcut)
    {
        // Switching off writes the flag and leaves the stored combination alone. Setting a
        // combination clears the flag and replaces the stored one.
        d.setBoolean(offKey(), !shortcut);
        if (shortcut)
            d.setData(key, shortcut->toJson());
    }
};

// Decoded entry by entry; damaged entries are dropped (and the raw list kept aside).
struct OpenInListCodec : Codec {
    static constexpr bool kSetsAside = true;
    static ReadResult read(const Defaults &d, const QString &key, QList<OpenIn::Added> &out)
    {
        const auto data = d.data(key);
        if (!data)
            return missing(d, key);
        int skipped = 0;
        // With one damaged entry among three, `skipped` is 1 and the result is partial: the
        // remaining two are used and the raw data is set aside.
        out = OpenIn::Added::listFromJson(*data, &skipped);
        return skipped == 0 ? ReadResult::read : ReadResult::partial;
    }
    static void write(Defaults &d, const QString &key, const QList<OpenIn::Added> &list)
    {
        d.setData(key, OpenIn::Added::listToJson(list));
    }
};

}

// --- Generated from the table ---

#define QUENDO_SETTING_DEFINE_IN_MEMORY(Type, name, Name, storedKey, Codec, fallback, writes)                         \
    bool AppSettings::set##Name##InMemory(const Type &value)                                                         \
    {                                                                                                                 \
        return assign(m_##name, Type(Codec::normalised(value)), &AppSettings::name##Changed);                        \
    }
// Gives each row a setter that normalises, assigns and signals but does not write, so that a
// method can change several rows and store them afterwards. The public setters below add the
// writing, by the row's last column: `onChange` stores if the value differed, `always` stores each
// time, and `none` generates no setter, leaving it to hand-written code. They also update the
// drawing value before the signal goes out, so a slot that repaints already finds the new one.
QUENDO_APP_SETTINGS(QUENDO_SETTING_DEFINE_IN_MEMORY)

#define QUENDO_SETTING_DEFINE_PERSISTING_onChange(Type, name, Name, Codec)                                            \
    void AppSettings::set##Name(const Type &value)                                                                   \
    {                                                                                                                 \
        const Type normal = Codec::normalised(value);                                                                \
        updateDrawingValue(Key::name, normal);                                                                       \
        if (set##Name##InMemory(normal))                                                                              \
            store(Key::name);                                                                                         \
    }
#define QUENDO_SETTING_DEFINE_PERSISTING_always(Type, name, Name, Codec)                                              \
    void AppSettings::set##Name(const Type &value)                                                                   \
    {                                                                                                                 \
        const Type normal = Codec::normalised(value);                                                                \
        updateDrawingValue(Key::name, normal);                                                                       \
        set##Name##InMemory(normal);                                                                                  \
        store(Key::name);                                                                                             \
    }
#define QUENDO_SETTING_DEFINE_PERSISTING_none(Type, name, Name, Codec)
#define QUENDO_SETTING_DEFINE_PERSISTING(Type, name, Name, storedKey, Codec, fallback, writes)                        \
    QUENDO_SETTING_DEFINE_PERSISTING_##writes(Type, name, Name, Codec)
QUENDO_APP_SETTINGS(QUENDO_SETTING_DEFINE_PERSISTING)

void AppSettings::store(Key which)
{
    // One case per table row. The raw value must be kept aside before the codec writes, because
    // the write replaces it.
    switch (which) {
#define QUENDO_SETTING_STORE(Type, name, Name, storedKey, Codec, fallback, writes)                                    \
    case Key::name:                                                                                                   \
        setAsideBeforeWrite(QStringLiteral(storedKey));                                                               \
        Codec::write(*m_defaults, QStringLiteral(storedKey), m_##name);                                               \
        break;
        QUENDO_APP_SETTINGS(QUENDO_SETTING_STORE)
#undef QUENDO_SETTING_STORE
    }
}

AppSettings::AppSettings(Defaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(&defaults)
{
// The default is wrapped in a lambda so that it is worked out only when the stored value is absent
// or damaged. Members are filled directly: reading emits no change signals and writes nothing.
#define QUENDO_SETTING_READ(Type, name, Name, storedKey, Codec, fallback, writes)                                     \
    readSetting<Codec>(QStringLiteral(storedKey), m_##name, [&]() -> Type { return fallback; });
    QUENDO_APP_SETTINGS(QUENDO_SETTING_READ)
#undef QUENDO_SETTING_READ

    // Fold "Locations" on the first launch only, so a user who unfolds it keeps it so.
    const QString foldedOnce = QStringLiteral("locationsFoldedOnce");
    // Placed after the rows are read, since setSidebarSection() edits the loaded set of folded
    // sections and stores the result; earlier, it would write a set without the user's other
    // folded sections.
    if (!m_defaults->boolean(foldedOnce).value_or(false)) {
        m_defaults->setBoolean(foldedOnce, true);
        setSidebarSection(QStringLiteral("Locations"), false);
    }
    connect(m_defaults, &Defaults::saveStateChanged, this, &AppSettings::fileNoticeChanged);
}

// The two notices are independent. The one about default settings lasts until noteDamageTold() is
// called, while the one about saving follows the store's present state and vanishes when saving
// works again.
AppSettings::FileNotice AppSettings::fileNotice() const
{
    FileNotice notice;
    if (!m_damageTold && !m_defaults->setAsidePath().isEmpty())
        notice.startedWithDefaults =
            tr("Quendo started with its default settings: the settings file couldn't be read. It was kept as "
               "“%1”.")
                .arg(m_defaults->setAsidePath());
    if (!m_defaults->canSave())
        notice.cannotSave = tr("Quendo can't save its settings: %1. Changes are kept aside as it quits and saved at the next start.")
                                .arg(m_defaults->saveProblem());
    return notice;
}

void AppSettings::noteDamageTold()
{
    // Repeated calls are silent, so fileNoticeChanged() is emitted here at most once per instance.
    if (m_damageTold)
        return;
    m_damageTold = true;
    Q_EMIT fileNoticeChanged();
}

std::optional<QString> AppSettings::unsavedWarning() const
{
    if (m_defaults->canSave())
        return std::nullopt;
    return tr("Quendo can't save its settings now, so this is kept aside as it quits and saved at the next start.");
}

AppSettings::~AppSettings()
{
    // An instance made over another Defaults can be destroyed without touching the shared one.
    if (g_sharedAppSettings == this)
        g_sharedAppSettings = nullptr;
}

AppSettings &AppSettings::shared()
{
    if (!g_sharedAppSettings) {
        g_sharedAppSettings = new AppSettings(Defaults::shared());
        // The destructor clears the pointer, so the next call to shared() after a reset builds a
        // new instance from the store.
        SharedInstances::registerReset([] { delete g_sharedAppSettings; });
    }
    return *g_sharedAppSettings;
}

template <typename Codec, typename T, typename Fallback>
void AppSettings::readSetting(const QString &key, T &member, Fallback fallback)
{
    // Absent and damaged take the row's default; read and partial keep what the codec delivered.
    // Partial and damaged values of structured rows are also remembered in raw form.
    const ReadResult result = Codec::read(*m_defaults, key, member);
    if (result == ReadResult::absent || result == ReadResult::damaged)
        member = fallback();
    if (Codec::kSetsAside && (result == ReadResult::partial || result == ReadResult::damaged)) {
        // Held in memory for now. The stored value stays as it is until the setting is written,
        // when setAsideBeforeWrite() puts this copy away.
        m_setAside.insert(key, m_defaults->value(key));
        qCWarning(lcSettings, "Settings: \"%s\" could not be read in full; it is kept aside before it is written again",
                  qPrintable(key));
    }
}

template <typename T>
bool AppSettings::assign(T &member, const T &value, void (AppSettings::*changed)())
{
    // Setting an equal value emits nothing, and the false result lets an `onChange` setter skip
    // the write.
    if (member == value)
        return false;
    // Assigned before the signal, so slots that read the setting get the new value.
    member = value;
    Q_EMIT(this->*changed)();
    return true;
}

void AppSettings::setAsideBeforeWrite(const QString &key)
{
    const auto it = m_setAside.find(key);
    if (it == m_setAside.end())
        return;
    // What keepAside() returns is recorded under the key. The entry is then erased, so later
    // writes of the same setting in this run keep no second copy.
    m_keptAside.insert(key, DefaultsRecords::keepAside(*m_defaults, key, *it));
    m_setAside.erase(it);
}

void AppSettings::updateDrawingValue(Key key, const FolderStyle &style)
{
    // The drawing style is global to the program, so another instance must not change it. The key
    // is tested because the overload is chosen by the value's type, not by the setting.
    if (this == g_sharedAppSettings && key == Key::folderStyle)
        FolderStyles::setCurrent(style);
}

void AppSettings::updateDrawingValue(Key key, const std::optional<quint32> &colour)
{
    if (this != g_sharedAppSettings)
        return;
    // Two settings share this value type, and the key decides which global colour is replaced.
    if (key == Key::folderColour)
        FolderStyles::setCurrentColour(colour);
    else if (key == Key::accentColour)
        ThemePalette::setCurrentAccentColour(colour);
}

// --- The welcome gate ---

void AppSettings::whenWelcomeDone(std::function<void()> action)
{
    // When the condition already holds, the action runs before this call returns; otherwise it
    // runs from a later event-loop turn.
    if (isWelcomeDone()) {
        action();
        return;
    }
    // Watch the flags read so far, once: the first change of either ends the watch and asks
    // again on a later turn, after the change has taken effect.
    auto connections = std::make_shared<QList<QMetaObject::Connection>>();
    // The list is shared because the connections are added after this lambda is made. Dropping
    // them all first keeps a second flag change from starting a second check. The queued call
    // matters in finishWelcome(): its first change signals before the access-check flag is
    // cleared, and the recheck sees both flags in their final state.
    auto recheck = [this, connections, action] {
        for (const QMetaObject::Connection &connection : *connections)
            disconnect(connection);
        connections->clear();
        QMetaObject::invokeMethod(this, [this, action] { whenWelcomeDone(action); }, Qt::QueuedConnection);
    };
    connections->append(connect(this, &AppSettings::welcomeFinishedChanged, this, recheck));
    // With the welcome unfinished, the access-check flag cannot settle the matter yet; once
    // welcomeFinished changes, the recheck comes back here and watches it if needed.
    if (m_welcomeFinished)
        connections->append(connect(this, &AppSettings::resumeAccessCheckChanged, this, recheck));
}

void AppSettings::finishWelcome()
{
    // All three flags take their final values before the first write. The writes are
    // unconditional, so the stored flags match even where the value in memory was already right.
    setWelcomeFinishedInMemory(true);
    setResumeAccessCheckInMemory(false);
    setOpenedAccessSettingsInMemory(false);
    store(Key::welcomeFinished);
    store(Key::resumeAccessCheck);
    store(Key::openedAccessSettings);
}

void AppSettings::noteAccessSettingsOpened()
{
    if (m_openedAccessSettings)
        return;
    setOpenedAccessSettingsInMemory(true);
    store(Key::openedAccessSettings);
}

// --- Sidebar sets ---

void AppSettings::setSidebarSection(const QString &title, bool expanded)
{
    // The set holds folded titles, so "expanded" means "not in the set". Unfolding a title that is
    // not in it compares true with false and returns: nothing to do.
    if (expanded != m_foldedSidebarSections.contains(title))
        return;
    // Edited as a copy, because assign() compares the new value with the member; changing the
    // member in place would leave no difference and emit no signal.
    QSet<QString> folded = m_foldedSidebarSections;
    if (expanded)
        folded.remove(title);
    else
        folded.insert(title);
    setFoldedSidebarSectionsInMemory(folded);
    store(Key::foldedSidebarSections);
}

void AppSettings::setLocationHidden(const std::optional<QString> &path, bool hidden)
{
    // With a path, hides or shows that one location. Without one, hidden = false shows all of them
    // again, and hidden = true does nothing, as there is no list of all locations here to hide.
    QSet<QString> locations = m_hiddenLocations;
    if (path) {
        if (hidden == locations.contains(*path))
            return;
        if (hidden)
            locations.insert(*path);
        else
            locations.remove(*path);
    } else {
        if (hidden || locations.isEmpty())
            return;
        locations.clear();
    }
    setHiddenLocationsInMemory(locations);
    store(Key::hiddenLocations);
}

void AppSettings::setToolHidden(std::optional<SidebarTool> tool, bool hidden)
{
    QSet<QString> tools = m_hiddenTools;
    if (tool) {
        // Tools are kept by raw text, not by enumeration value, so the set can be stored as an
        // array of texts. Without a tool, hidden = false shows them all again.
        const QString raw = SidebarTools::rawValue(*tool);
        if (hidden == tools.contains(raw))
            return;
        if (hidden)
            tools.insert(raw);
        else
            tools.remove(raw);
    } else {
        if (hidden || tools.isEmpty())
            return;
        tools.clear();
    }
    setHiddenToolsInMemory(tools);
    store(Key::hiddenTools);
}

// --- Structured settings ---

void AppSettings::addOpenInApp(const QString &bundleID, OpenIn::Role role)
{
    QList<OpenIn::Added> list = m_openInAdded;
    // An application already in the list is taken out first, so it appears once, with the new
    // role, and moves to the end: adding A to A, B gives B, A.
    list.removeIf([&](const OpenIn::Added &added) { return added.bundleID == bundleID; });
    list.append({bundleID, role});
    setOpenInAddedInMemory(list);
    saveOpenInAdded();
}

void AppSettings::removeOpenInApp(const QString &bundleID)
{
    QList<OpenIn::Added> list = m_openInAdded;
    // An unknown ID leaves the list equal, so no signal goes out, though the list is still stored.
    list.removeIf([&](const OpenIn::Added &added) { return added.bundleID == bundleID; });
    setOpenInAddedInMemory(list);
    saveOpenInAdded();
}

void AppSettings::saveOpenInAdded()
{
    store(Key::openInAdded);
}

void AppSettings::setDualPane(bool on, const QList<QUrl> &folders)
{
    QStringList paths;
    paths.reserve(folders.size());
    // A folder that is not a local file is kept by the path part of its URL; scheme and host are
    // dropped. The order of the panes is preserved.
    for (const QUrl &folder : folders)
        paths.append(folder.isLocalFile() ? folder.toLocalFile() : folder.path());
    setDualPaneInMemory(on);
    setPaneFoldersInMemory(paths);
    store(Key::dualPane);
    store(Key::paneFolders);
}

void AppSettings::setPaneArrangement(PaneArrangement arrangement, PaneArrangement lastMulti,
                                     const QList<QUrl> &folders)
{
    // Each in-memory setter signals at once, so a slot on the arrangement's change still finds the
    // previous last arrangement and folders.
    setPaneArrangementInMemory(arrangement);
    setPaneLastMultiInMemory(lastMulti);
    store(Key::paneArrangement);
    store(Key::paneLastMulti);
    // The older on/off setting follows from the arrangement: `one` gives false, any other gives
    // true. This call also stores the folders.
    setDualPane(arrangement != PaneArrangement::one, folders);
}

void AppSettings::setDownloadsFolder(const std::optional<QUrl> &folder)
{
    std::optional<QString> chosen;
    if (folder)
        chosen = standardisedPath(*folder);
    // Choosing the standard Downloads folder is kept as no choice, so the setting follows that
    // folder if it later moves. Both sides are cleaned before comparing, so a trailing slash makes
    // no difference.
    const QString standard = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
    if (chosen && *chosen == standard)
        chosen.reset();
    setDownloadsFolderInMemory(chosen);
    store(Key::downloadsFolder);
}

QString AppSettings::standardisedPath(const QUrl &url)
{
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.path();
    // Resolves "." and ".." and drops a trailing slash by text alone: "/data/x/../y/" becomes
    // "/data/y". Symbolic links are not followed and the folder need not exist.
    return path.isEmpty() ? QString() : QDir::cleanPath(path);
}
