#pragma once
// The program's user defaults: typed values under text keys, kept in one JSON file.
//
// Types are kept exactly across restarts: a Bool is read back as a Bool (never as an integer),
// an Int as an Int, a Double as a Double (also 2.0), the text "2" stays text. Stored types are
// Bool, Int, LongLong, Double, QString, QByteArray (data), QUrl, and lists (QVariantList) and
// maps (QVariantMap) of these, nested to any depth. Other numeric types are stored as the
// nearest of these (float as Double, short/unsigned/long as Int or LongLong); QStringList is
// stored as a list of strings. Anything else is refused.
//
// Nothing registers defaults: each reader passes its own fallback to the typed getters, which
// return it when the key is missing or holds a value of another type.
//
// Writing: every change is written at once, atomically (QSaveFile), and `set`/`remove` answer
// whether the file was written. The file is small and changes follow user actions, so there is
// nothing to gain from coalescing; in exchange a crash never loses a setting and no flush at
// quit is needed. The one exception is the start of the program (`holdWrites`). When a write fails the new value still holds for this run (and the signal is
// sent); the next call to `set` or `remove`, even one that changes nothing, writes it again.
// A settings file that is a symbolic link is written where the link points.
//
// A file that cannot be read or understood is left alone: the defaults start empty and, at the
// first change, the old file is moved aside to "<file>.broken" before the new one is written.
//
// Main thread only.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace platform {

class UserDefaults : public QObject {
    Q_OBJECT
public:
    // The program's defaults, in "<XDG config>/io.brelmot.mavu/defaults.json".
    static UserDefaults& standard();
    static QString standardFilePath();

    // Defaults kept in `filePath` (read now; the folder is made at the first write).
    explicit UserDefaults(const QString& filePath, QObject* parent = nullptr);
    ~UserDefaults() override;

    QString filePath() const { return m_filePath; }
    // True when the file existed but could not be read or understood (it is kept aside at the
    // first change).
    bool loadedDamagedFile() const { return m_damaged; }

    bool contains(const QString& key) const { return m_values.contains(key); }
    QStringList keys() const { return m_values.keys(); }
    // The stored value with its type, or an invalid QVariant when missing.
    QVariant object(const QString& key) const { return m_values.value(key); }

    // Typed reads: the fallback when the key is missing or holds another type.
    bool boolForKey(const QString& key, bool fallback = false) const;
    // Accepts Int and LongLong.
    qint64 integerForKey(const QString& key, qint64 fallback = 0) const;
    // Accepts Double only (an integer is not a Double).
    double doubleForKey(const QString& key, double fallback = 0) const;
    QString stringForKey(const QString& key, const QString& fallback = QString()) const;
    QByteArray dataForKey(const QString& key, const QByteArray& fallback = QByteArray()) const;
    QUrl urlForKey(const QString& key, const QUrl& fallback = QUrl()) const;
    QVariantList arrayForKey(const QString& key, const QVariantList& fallback = QVariantList()) const;
    QVariantMap dictionaryForKey(const QString& key, const QVariantMap& fallback = QVariantMap()) const;

    // Stores `value` (an invalid QVariant removes the key). Answers false when the value's type
    // cannot be stored (nothing changes) or the file could not be written. Setting a value equal
    // to the stored one (same type, same value) changes nothing and sends no signal.
    bool set(const QString& key, const QVariant& value);
    bool remove(const QString& key);

    // While writes are held, changes hold in memory (and are signalled) but are not written:
    // `set` and `remove` answer true. `releaseWrites` writes them, once. The program holds the
    // changes it makes as it starts (its first-run defaults, the collection it opens), so that no
    // synced write holds back its first window; a crash before the release loses only those.
    void holdWrites();
    void releaseWrites();

Q_SIGNALS:
    // The value of `key` changed (set to a different value or type, or removed).
    void valueChanged(const QString& key);

private:
    void load();
    bool write();     // writes and remembers whether the file is behind
    bool writeFile();

    QString m_filePath;
    QVariantMap m_values;
    bool m_damaged = false;
    bool m_keepAsideBeforeWrite = false;
    bool m_unsaved = false; // the last write failed, or writes are held
    bool m_holding = false;
};

} // namespace platform
