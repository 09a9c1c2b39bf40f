#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class ClockTimer;
struct DefaultsDisk;

// The typed user-defaults store: one JSON file under $XDG_CONFIG_HOME/quendo/, value
// kinds kept exactly (text, Boolean, double, integer, data, array, dictionary). Keys are
// plain strings and may hold "/" and ":". Writes are atomic (AtomicFile: a full disk keeps
// the old file and is told through saveProblem) and coalesced: one write a moment after a
// burst of changes, and on quit. A file that cannot be read (damaged, not a regular file,
// past kLargestFile) is moved aside as "defaults.bad-<time>.json" and never overwritten;
// keys this version does not know are kept. Each write merges this store's changes into
// what the file holds then (DefaultsMerge), so a second running program on the same file,
// or a hand edit, keeps its changes; this store shows them from its next start. Main
// thread only.
class Defaults : public QObject {
    Q_OBJECT
public:
    enum class Kind { Absent, Text, Boolean, Double, Integer, Data, Array, Dictionary };

    // The store of the running program, at $XDG_CONFIG_HOME/quendo/defaults.json.
    static Defaults &shared();
    static QString defaultFilePath();

    explicit Defaults(const QString &filePath, QObject *parent = nullptr);
    ~Defaults() override; // writes pending changes

    QString filePath() const { return m_filePath; }

    Kind kind(const QString &key) const;
    bool contains(const QString &key) const { return m_values.contains(key); }
    QStringList keys() const { return m_values.keys(); }

    // The stored value: QString, bool, double, qint64, QByteArray, QVariantList or
    // QVariantMap (nested values use the same types); invalid when absent.
    QVariant value(const QString &key) const { return m_values.value(key); }

    // Typed reads: empty when absent or of another kind. A double read accepts an
    // integer, and an integer read accepts a double with no fraction.
    std::optional<QString> text(const QString &key) const;
    std::optional<bool> boolean(const QString &key) const;
    std::optional<double> real(const QString &key) const;
    std::optional<qint64> integer(const QString &key) const;
    std::optional<QByteArray> data(const QString &key) const;
    std::optional<QVariantList> array(const QString &key) const;
    std::optional<QVariantMap> dictionary(const QString &key) const;

    void setText(const QString &key, const QString &value) { setValue(key, value); }
    void setBoolean(const QString &key, bool value) { setValue(key, value); }
    void setReal(const QString &key, double value) { setValue(key, value); }
    void setInteger(const QString &key, qint64 value) { setValue(key, value); }
    void setData(const QString &key, const QByteArray &value) { setValue(key, value); }
    void setArray(const QString &key, const QVariantList &value) { setValue(key, value); }
    void setDictionary(const QString &key, const QVariantMap &value) { setValue(key, value); }
    // Stores any value of the kinds above (an int or uint is an integer, a QStringList an
    // array); an invalid QVariant removes the key.
    void setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);

    // Writes now if anything changed, after any write still running. Returns false when the
    // write failed. A burst of changes is otherwise written on a thread of its own.
    bool flush();
    // flush(), and when that fails (at quit) the values go to unsavedCopyPath(), from where
    // the next start takes them and writes them; both outcomes are logged.
    bool flushOrKeep();
    // Waits until the writes already started are on disk (tests, quitting).
    static void waitForWrites();
    // Where the unreadable file was moved at load, if it was.
    QString setAsidePath() const { return m_setAsidePath; }
    // Whether changes reach the disk. False while the file or its folder cannot be written
    // (found at load or by a failed write; a later write that succeeds clears it), or the file
    // could not be read and so must not be replaced. Announced by saveStateChanged().
    bool canSave() const { return m_saveProblem.isEmpty(); }
    // Why changes are not saved now, naming the file or folder; empty while they are.
    QString saveProblem() const { return m_saveProblem; }
    // This start's values came from the copy a failed write at the last quit left.
    bool restoredUnsavedCopy() const { return m_restoredCopy; }
    // Where the values of a failed write at quit are kept for the next start
    // ($XDG_STATE_HOME/quendo/<name>.unsaved.json).
    static QString unsavedCopyPath(const QString &filePath);

    // Seconds between the first change of a burst and the write.
    static constexpr double kWriteDelay = 0.5;
    // A settings file larger than this is no settings file this program wrote (a link to
    // a device, a stray dump): it is kept aside unread.
    static constexpr qint64 kLargestFile = 64 << 20;

    static QVariant normalised(const QVariant &value);

Q_SIGNALS:
    void changed(const QString &key);
    void saveStateChanged();

private:
    void load();
    void readFile();
    void setSaveProblem(const QString &problem);
    void scheduleWrite();
    void writeInBackground();

    QString m_filePath;
    QVariantMap m_values;
    QString m_setAsidePath;
    QString m_saveProblem;
    bool m_dirty = false;
    bool m_readOnly = false;
    bool m_restoredCopy = false;
    ClockTimer *m_writeTimer = nullptr;
    // What the file held at this store's last read or write; used by the writing thread.
    std::shared_ptr<DefaultsDisk> m_disk;
};
