/*
 * Keeps the user's settings in memory as a map of typed QVariants and mirrors every change to one
 * versioned JSON file. Values enter through set, which reduces them to a few stored types with
 * normalized. It skips the write when sameValue finds nothing new and otherwise calls write. write
 * either marks the change unsaved while writes are held or calls writeFile, which encodes the
 * whole map and hands it to SafeFile. load runs once from the constructor and rebuilds the map
 * with decode; a file it cannot read fully leaves the map empty and is flagged to be kept aside at
 * the next write. m_unsaved is shared by set, remove, write and releaseWrites, so that a held or
 * failed write is retried by the next change.
 */
#include "platform/core/UserDefaults.h"

#include "platform/core/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSaveFile>
#include <QStandardPaths>

#include <cmath>
#include <utility>
#include <limits>
#include <optional>

namespace platform {

// File layout: {"version": 1, "values": {"<key>": <typed value>, ...}} where a typed value is
// {"type": "<type>", "value": <value>}:
//   bool   true/false          int    JSON number (32-bit)   int64  decimal text (exact)
//   double JSON number, or "nan", "inf", "-inf"               string text
//   data   base64 text         url    the fully encoded address
//   array  [typed value, ...]  dict   {"<key>": typed value, ...}
namespace {

// Written as "version"; load treats any other value, or a missing one, as an unknown layout and
// does not read the file.
const int kFormatVersion = 1;

// Picks the narrowest stored integer type: a value inside the 32-bit range becomes Int and
// anything else LongLong, so 5 stays Int and 3000000000 becomes LongLong. It never returns none;
// the optional only matches normalized's return type.
std::optional<QVariant> integer(qint64 n)
{
    if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
        return QVariant(int(n));
    return QVariant(qlonglong(n));
}

// The stored form of `v`, or none when its type cannot be stored.
std::optional<QVariant> normalized(const QVariant& v)
{
    // Types that are stored as they are pass through unchanged; the others are mapped onto them or
    // refused.
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QUrl:
        return v;
    case QMetaType::Float:
        // A float widens to Double, so it is read back through doubleForKey and compared by
        // sameValue as a Double.
        return QVariant(double(v.toFloat()));
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::Long:
        // These signed and small unsigned types all fit in qint64, so they only need narrowing
        // through integer.
        return integer(v.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong u = v.toULongLong();
        // An unsigned value above the qint64 maximum, such as 2^63, has no stored type, and the
        // whole value is refused.
        if (u > qulonglong(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return integer(qint64(u));
    }
    // A string list becomes a plain list of strings, so it is read back with arrayForKey, not as a
    // QStringList.
    case QMetaType::QStringList: {
        QVariantList list;
        for (const QString& s : v.toStringList())
            list.append(s);
        return QVariant(list);
    }
    case QMetaType::QVariantList: {
        QVariantList list;
        for (const QVariant& item : v.toList()) {
            // Each item is normalized in turn; one item that cannot be stored refuses the whole
            // list, so nothing is half stored.
            auto n = normalized(item);
            if (!n)
                return std::nullopt;
            list.append(*n);
        }
        return QVariant(list);
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        QVariantMap map;
        // A hash is copied into a map, the only dictionary type that encode, sameValue and
        // dictionaryForKey accept.
        if (v.typeId() == QMetaType::QVariantMap) {
            const QVariantMap in = v.toMap();
            for (auto it = in.begin(); it != in.end(); ++it) {
                auto n = normalized(it.value());
                if (!n)
                    return std::nullopt;
                map.insert(it.key(), *n);
            }
        } else {
            const QVariantHash in = v.toHash();
            for (auto it = in.begin(); it != in.end(); ++it) {
                auto n = normalized(it.value());
                if (!n)
                    return std::nullopt;
                map.insert(it.key(), *n);
            }
        }
        return QVariant(map);
    }
    default:
        // Any other type, an invalid QVariant included, cannot be stored; set treats none as a
        // refusal and changes nothing.
        return std::nullopt;
    }
}

// Same type and same value, deeply; a NaN equals a NaN and -0.0 differs from 0.0, so that
// what is stored is always what was set.
bool sameValue(const QVariant& a, const QVariant& b)
{
    // Types must match exactly: Int 2 and LongLong 2, or Int 2 and Double 2.0, count as different,
    // so set stores the new type and signals it.
    if (a.typeId() != b.typeId())
        return false;
    switch (a.typeId()) {
    case QMetaType::Double: {
        const double x = a.toDouble(), y = b.toDouble();
        if (std::isnan(x) || std::isnan(y))
            return std::isnan(x) && std::isnan(y);
        // Plain == treats 0.0 and -0.0 as equal; comparing the sign bits as well keeps a change to
        // -0.0 from being dropped as unchanged.
        return x == y && std::signbit(x) == std::signbit(y);
    }
    case QMetaType::QVariantList: {
        const QVariantList x = a.toList(), y = b.toList();
        if (x.size() != y.size())
            return false;
        for (qsizetype i = 0; i < x.size(); ++i)
            if (!sameValue(x.at(i), y.at(i)))
                return false;
        return true;
    }
    case QMetaType::QVariantMap: {
        const QVariantMap x = a.toMap(), y = b.toMap();
        // QVariantMap keys come back sorted, so equal key sets give equal lists, and the loop can
        // then look up each key in y.
        if (x.keys() != y.keys())
            return false;
        for (auto it = x.begin(); it != x.end(); ++it)
            if (!sameValue(it.value(), y.value(it.key())))
                return false;
        return true;
    }
    default:
        return a == b;
    }
}

// Wraps a JSON value with its type name, the shape decode expects for every stored value, nested
// ones included.
QJsonObject typed(const char* type, const QJsonValue& value)
{
    return QJsonObject{ { QStringLiteral("type"), QString::fromLatin1(type) }, { QStringLiteral("value"), value } };
}

// `v` is normalized.
QJsonObject encode(const QVariant& v)
{
    // Each case here mirrors one in decode, which must accept what is written, or the next load
    // treats the file as damaged.
    switch (v.typeId()) {
    case QMetaType::Bool:
        return typed("bool", v.toBool());
    case QMetaType::Int:
        return typed("int", v.toInt());
    case QMetaType::LongLong:
        // Written as decimal text because a JSON number is a double and would lose the exact value
        // beyond 2^53.
        return typed("int64", QString::number(v.toLongLong()));
    case QMetaType::Double: {
        const double d = v.toDouble();
        // JSON has no NaN or infinity, so these are written as the three texts decode recognizes.
        if (std::isnan(d))
            return typed("double", QStringLiteral("nan"));
        if (std::isinf(d))
            return typed("double", d > 0 ? QStringLiteral("inf") : QStringLiteral("-inf"));
        return typed("double", d);
    }
    case QMetaType::QString:
        return typed("string", v.toString());
    case QMetaType::QByteArray:
        // Base64 keeps arbitrary bytes valid inside a JSON string; the Latin-1 conversion is exact
        // because base64 text is plain ASCII.
        return typed("data", QString::fromLatin1(v.toByteArray().toBase64()));
    case QMetaType::QUrl:
        // The fully encoded form holds only ASCII, and decode turns it back with
        // QUrl::fromEncoded.
        return typed("url", v.toUrl().toString(QUrl::FullyEncoded));
    case QMetaType::QVariantList: {
        QJsonArray array;
        for (const QVariant& item : v.toList())
            array.append(encode(item));
        return typed("array", array);
    }
    case QMetaType::QVariantMap: {
        QJsonObject object;
        const QVariantMap map = v.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            object.insert(it.key(), encode(it.value()));
        return typed("dict", object);
    }
    default:
        // Only reached for a value that did not pass through normalized; the empty object it
        // returns would make decode fail at the next load.
        return {};
    }
}

// Rebuilds one typed value. It returns none when the type name is unknown or the JSON kind of
// "value" does not match it, which load treats as a damaged file.
std::optional<QVariant> decode(const QJsonValue& json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject object = json.toObject();
    const QString type = object.value(QStringLiteral("type")).toString();
    const QJsonValue value = object.value(QStringLiteral("value"));

    if (type == QLatin1String("bool") && value.isBool())
        return QVariant(value.toBool());
    if (type == QLatin1String("int") && value.isDouble()) {
        const double d = value.toDouble();
        // An int must be whole and within 32 bits: 2.5 or 3e9 is refused rather than rounded or
        // cut.
        if (d != std::floor(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
            return std::nullopt;
        return QVariant(int(d));
    }
    if (type == QLatin1String("int64") && value.isString()) {
        bool ok = false;
        const qlonglong n = value.toString().toLongLong(&ok);
        // Text that does not parse as a 64-bit integer, such as "12x" or a number beyond that
        // range, is refused.
        return ok ? std::optional<QVariant>(QVariant(n)) : std::nullopt;
    }
    if (type == QLatin1String("double")) {
        // A finite double is stored as a JSON number; only the three special values come as text.
        if (value.isDouble())
            return QVariant(value.toDouble());
        const QString s = value.toString();
        if (s == QLatin1String("nan"))
            return QVariant(std::numeric_limits<double>::quiet_NaN());
        if (s == QLatin1String("inf"))
            return QVariant(std::numeric_limits<double>::infinity());
        if (s == QLatin1String("-inf"))
            return QVariant(-std::numeric_limits<double>::infinity());
        return std::nullopt;
    }
    if (type == QLatin1String("string") && value.isString())
        return QVariant(value.toString());
    if (type == QLatin1String("data") && value.isString()) {
        // Strict decoding refuses text with characters outside the base64 alphabet instead of
        // skipping them.
        auto result = QByteArray::fromBase64Encoding(value.toString().toLatin1(),
                                                     QByteArray::AbortOnBase64DecodingErrors);
        if (!result)
            return std::nullopt;
        return QVariant(*result);
    }
    if (type == QLatin1String("url") && value.isString())
        return QVariant(QUrl::fromEncoded(value.toString().toUtf8()));
    if (type == QLatin1String("array") && value.isArray()) {
        QVariantList list;
        // Items are decoded recursively, and one bad item fails the whole array and with it the
        // load.
        for (const QJsonValue& item : value.toArray()) {
            auto v = decode(item);
            if (!v)
                return std::nullopt;
            list.append(*v);
        }
        return QVariant(list);
    }
    if (type == QLatin1String("dict") && value.isObject()) {
        QVariantMap map;
        const QJsonObject items = value.toObject();
        for (auto it = items.begin(); it != items.end(); ++it) {
            auto v = decode(it.value());
            if (!v)
                return std::nullopt;
            map.insert(it.key(), *v);
        }
        return QVariant(map);
    }
    return std::nullopt;
}

} // namespace

// Built on the first call, which reads the file then; C++ runs the initialization of a
// function-local static once, even when threads race to it.
UserDefaults& UserDefaults::standard()
{
    static UserDefaults defaults(standardFilePath());
    return defaults;
}

QString UserDefaults::standardFilePath()
{
    // GenericConfigLocation is the user's configuration folder shared by all programs, so the
    // subfolder keeps this file apart.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/io.brelmot.mavu/defaults.json");
}

UserDefaults::UserDefaults(const QString& filePath, QObject* parent)
    : QObject(parent)
    , m_filePath(filePath)
{
    // Values are read here, so every getter sees the file's contents from the first call on.
    load();
}

UserDefaults::~UserDefaults() = default;

void UserDefaults::load()
{
    // A link to a file not made yet counts as no file: the first write makes it.
    if (!QFileInfo::exists(m_filePath))
        return;
    QFile file(m_filePath);

    // Anything we cannot read whole is kept aside at the first change instead of being
    // overwritten: a newer program's file or a hand edit gone wrong may still matter to someone.
    auto damaged = [this](const QString& why) {
        // Decoding may have inserted some values before it failed; they are dropped so that
        // nothing half-read is used or later written back.
        m_values.clear();
        m_damaged = true;
        // Makes the next writeFile ask SafeFile to keep the old file aside before replacing it.
        m_keepAsideBeforeWrite = true;
        qWarning("The settings file %s %s; starting with empty settings.", qPrintable(m_filePath), qPrintable(why));
    };

    if (!file.open(QIODevice::ReadOnly))
        return damaged(QStringLiteral("cannot be read"));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // A syntax error and a top level that is not an object, such as an array, are both treated as
    // damaged.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return damaged(QStringLiteral("is not valid"));
    const QJsonObject root = document.object();
    // toInt(-1) turns a missing or non-numeric version into -1, so only a file with version 1 is
    // read.
    if (root.value(QStringLiteral("version")).toInt(-1) != kFormatVersion
        || !root.value(QStringLiteral("values")).isObject())
        return damaged(QStringLiteral("has an unknown layout"));

    const QJsonObject values = root.value(QStringLiteral("values")).toObject();
    for (auto it = values.begin(); it != values.end(); ++it) {
        // One value that decode refuses discards all of them, not just that key.
        auto value = decode(it.value());
        if (!value)
            return damaged(QStringLiteral("holds a value that cannot be read"));
        m_values.insert(it.key(), *value);
    }
}

void UserDefaults::holdWrites()
{
    // A flag, not a count: holds do not nest, and one releaseWrites ends them all.
    m_holding = true;
}

void UserDefaults::releaseWrites()
{
    // std::exchange clears the hold and yields whether one was on, so a release without a hold
    // writes nothing. A failed write leaves m_unsaved set for the next change to retry.
    if (std::exchange(m_holding, false) && m_unsaved)
        write();
}

bool UserDefaults::write()
{
    if (m_holding) {
        m_unsaved = true; // written when the hold ends
        return true;
    }
    // m_unsaved records whether the file is now behind memory; set and remove test it so they
    // retry even when they change nothing.
    m_unsaved = !writeFile();
    return !m_unsaved;
}

bool UserDefaults::writeFile()
{
    QJsonObject values;
    // The whole map is encoded every time; the file is never patched in place.
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
        values.insert(it.key(), encode(it.value()));
    const QJsonObject root{ { QStringLiteral("version"), kFormatVersion }, { QStringLiteral("values"), values } };

    SafeFile file(m_filePath);
    if (m_keepAsideBeforeWrite)
        file.keepAsideBeforeNextWrite();
    const bool written = file.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
    // Copied back from SafeFile instead of cleared, so the keep-aside stays pending for later
    // writes for as long as SafeFile reports it pending.
    m_keepAsideBeforeWrite = file.keepsAsideBeforeNextWrite();
    return written;
}

bool UserDefaults::set(const QString& key, const QVariant& value)
{
    // The invalid-QVariant check comes before the empty-key check, so set("", QVariant()) goes
    // through remove and does not answer false.
    if (!value.isValid())
        return remove(key);
    if (key.isEmpty())
        return false;
    // A type that normalized refuses returns false before anything changes in memory or on disk.
    const auto stored = normalized(value);
    if (!stored)
        return false;
    const auto it = m_values.constFind(key);
    // Compared in stored form, so a QVariantHash equal to a stored map, or a float whose widened
    // value equals the stored Double, counts as unchanged.
    if (it != m_values.constEnd() && sameValue(it.value(), *stored))
        return m_unsaved ? write() : true; // nothing new, but an earlier write may have failed
    m_values.insert(key, *stored);
    // The signal follows the write and is sent even when the write fails, since memory already
    // holds the new value.
    const bool written = write();
    Q_EMIT valueChanged(key);
    return written;
}

bool UserDefaults::remove(const QString& key)
{
    // QMap::remove returns how many entries it removed; zero means the key was absent, and then no
    // signal is sent.
    if (!m_values.remove(key))
        return m_unsaved ? write() : true;
    const bool written = write();
    Q_EMIT valueChanged(key);
    return written;
}

bool UserDefaults::boolForKey(const QString& key, bool fallback) const
{
    const QVariant v = m_values.value(key);
    // The type must match exactly; no conversion from integer or text is tried.
    return v.typeId() == QMetaType::Bool ? v.toBool() : fallback;
}

qint64 UserDefaults::integerForKey(const QString& key, qint64 fallback) const
{
    const QVariant v = m_values.value(key);
    // Both integer types are accepted because integer() stores small values as Int and large ones
    // as LongLong; an Int widens to qint64 without loss.
    return v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong ? v.toLongLong() : fallback;
}

double UserDefaults::doubleForKey(const QString& key, double fallback) const
{
    const QVariant v = m_values.value(key);
    // A stored Int is not converted, so a value set as 2 rather than 2.0 reads as the fallback.
    return v.typeId() == QMetaType::Double ? v.toDouble() : fallback;
}

QString UserDefaults::stringForKey(const QString& key, const QString& fallback) const
{
    const QVariant v = m_values.value(key);
    return v.typeId() == QMetaType::QString ? v.toString() : fallback;
}

QByteArray UserDefaults::dataForKey(const QString& key, const QByteArray& fallback) const
{
    const QVariant v = m_values.value(key);
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : fallback;
}

QUrl UserDefaults::urlForKey(const QString& key, const QUrl& fallback) const
{
    const QVariant v = m_values.value(key);
    return v.typeId() == QMetaType::QUrl ? v.toUrl() : fallback;
}

QVariantList UserDefaults::arrayForKey(const QString& key, const QVariantList& fallback) const
{
    const QVariant v = m_values.value(key);
    return v.typeId() == QMetaType::QVariantList ? v.toList() : fallback;
}

QVariantMap UserDefaults::dictionaryForKey(const QString& key, const QVariantMap& fallback) const
{
    const QVariant v = m_values.value(key);
    return v.typeId() == QMetaType::QVariantMap ? v.toMap() : fallback;
}

} // namespace platform
