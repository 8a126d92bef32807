/*
 * Reads and writes a collection as one UTF-8 XML document. The root element carries the format
 * version and store UUID, followed by one entity element per entity with its last number, then one
 * object element per live object with attribute and relationship children. Loading checks every
 * token and value and reports failures as Foreign, Damaged or Newer. Relationships are gathered as
 * pending links and joined only once every object exists. Data values stay as base64 text until
 * loadLazyValue decodes them, and a save rebuilds the whole file from a snapshot, writing each
 * relationship pair from one side only.
 */
#include "platform/store/XmlStore.h"

#include "platform/core/FileNames.h"
#include "platform/core/TemporaryBeside.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ObjectModel.h"

#include <QFile>
#include <QSet>
#include <QUuid>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace platform {

namespace {

// Characters XML 1.0 can carry as text and that survive a parse unchanged ('\r' would turn
// into '\n'): strings holding anything else are written as base64.
bool xmlSafe(const QString& s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        // The accepted ranges leave out every control character but tab and newline, all
        // surrogates, and U+FFFE and U+FFFF.
        if (c == 0x9 || c == 0xA || (c >= 0x20 && c < 0xD800) || (c >= 0xE000 && c <= 0xFFFD))
            continue;
        // A surrogate counts only as the high half directly followed by a low half; a lone or
        // reversed one fails the check.
        if (QChar::isHighSurrogate(c) && i + 1 < s.size() && QChar::isLowSurrogate(s[i + 1].unicode())) {
            ++i;
            continue;
        }
        return false;
    }
    return true;
}

// Base64 alphabet, padding and the white space we write between lines.
bool isBase64Char(char16_t u)
{
    // '\r' is not accepted among the white space.
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+' || u == '/'
        || u == '=' || u == ' ' || u == '\n' || u == '\t';
}

bool isBase64Text(QStringView s)
{
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (!isBase64Char(u))
            return false;
    }
    return true;
}

// Base64 text as bytes, in one pass; false when it holds anything else.
bool base64Bytes(QStringView text, QByteArray* out)
{
    // One byte per character, since every accepted character is below 0x80. On failure `out` is
    // left partly filled.
    out->resize(text.size());
    char* p = out->data();
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (!isBase64Char(u))
            return false;
        *p++ = char(u);
    }
    return true;
}

// Whole groups of four characters (white space aside), padding only at the very end: the
// decoder alone would take a lone "A" or an unpadded tail for data, where a file holding one
// was damaged. The characters themselves were checked already.
bool isWellFormedBase64(QByteArrayView text)
{
    // Padding counts toward the groups, and any character after a '=' fails: "QQ==" passes (four
    // characters, two of them padding), "Q=Q=" does not.
    qsizetype count = 0;
    int padding = 0;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\t')
            continue;
        if (c == '=')
            ++padding;
        else if (padding > 0)
            return false;
        ++count;
    }
    // "QUJD" passes with a count of 4; "QUJ" (3) and "Q===" (three padding) fail.
    return count % 4 == 0 && padding <= 2;
}

bool decodeBase64(QStringView text, QByteArray* out)
{
    if (!isBase64Text(text))
        return false;
    // Lossless, since every character already passed isBase64Text.
    QByteArray compact = text.toLatin1();
    if (!isWellFormedBase64(compact))
        return false;
    // White space goes only after the shape check; with AbortOnBase64DecodingErrors the decoder
    // refuses anything it cannot decode.
    compact.replace(' ', QByteArray()).replace('\n', QByteArray()).replace('\t', QByteArray());
    auto result = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    // An empty text decodes to a null array, stored as "" so an empty value stays distinct from no
    // value.
    if (!result)
        return false;
    *out = result.decoded.isNull() ? QByteArray("") : result.decoded;
    return true;
}

bool parseInteger(QStringView text, qint64 lo, qint64 hi, qint64* out)
{
    // Twenty characters fit "-9223372036854775808". Only ASCII digits and one leading minus
    // followed by a digit pass, so "+5", " 5", "-" and other scripts' digits fail before
    // toLongLong checks for overflow.
    if (text.isEmpty() || text.size() > 20)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!(text[i].isDigit() && text[i].unicode() < 0x80) && !(i == 0 && text[i] == QLatin1Char('-') && text.size() > 1))
            return false;
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (!ok || v < lo || v > hi)
        return false;
    *out = v;
    return true;
}

QString dateText(const QDateTime& d)
{
    // UTC, milliseconds and a trailing 'Z': the form the Date case of read requires.
    return d.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

// The text of the current element as base64 bytes, without building a string of it first.
// False on anything but text, comments and processing instructions inside.
bool readBase64Element(QXmlStreamReader& xml, QByteArray* out)
{
    QByteArray bytes;
    QByteArray chunk;
    while (!xml.atEnd()) {
        // Text may come in several Characters tokens (CDATA among them); each is checked and
        // appended as bytes. A nested element or anything else falls to the default and fails.
        switch (xml.readNext()) {
        case QXmlStreamReader::Characters:
            if (!base64Bytes(xml.text(), &chunk))
                return false;
            bytes += chunk;
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            break;
        // An element without text yields "" rather than a null array.
        case QXmlStreamReader::EndElement:
            *out = bytes.isNull() ? QByteArray("") : bytes;
            return true;
        default:
            return false;
        }
    }
    return false;
}

// Whether the document the reader refused before its root element still has our root element
// when read again with every undecodable byte replaced: an encoding error inside one of our
// files makes it damaged, not a file of another kind. The root comes near the beginning.
bool rootIsOursDespiteEncoding(QIODevice& device, const QString& rootName)
{
    // A sequential device cannot be read again, so the file stays Foreign. Only the first megabyte
    // is read again, and fromUtf8 replaces undecodable bytes with U+FFFD so the reader can reach
    // the first element, the only one judged.
    if (device.isSequential() || !device.seek(0))
        return false;
    QXmlStreamReader again(QString::fromUtf8(device.read(1 << 20)));
    while (!again.atEnd())
        if (again.readNext() == QXmlStreamReader::StartElement)
            return again.name() == rootName && again.namespaceUri().isEmpty();
    return false;
}

// UTF-16 or UTF-32 by their byte order mark, or by the zero bytes around the first "<".
bool isWideUnicode(const QByteArray& head)
{
    // UTF-16 "<" starts with 0 and '<' (big endian) or '<' and 0 (little endian); the UTF-32
    // little-endian mark begins with FF FE and is caught by the two-byte test.
    auto starts = [&head](const char* bytes, int n) { return head.size() >= n && head.startsWith(QByteArray(bytes, n)); };
    return starts("\xFE\xFF", 2) || starts("\xFF\xFE", 2) || starts("\0<", 2) || starts("<\0", 2)
        || starts("\0\0\xFE\xFF", 4);
}

// One relationship element of one object, kept with its member numbers until every object is made,
// since members may come later in the file.
struct PendingLink {
    ManagedObject* owner;
    int relationship;
    QList<qint64> members;
};

} // namespace

XmlStore::XmlStore(const QString& path, const ManagedObjectModel& model) : m_path(path), m_model(model) {}

StoreError XmlStore::fail(StoreError::Kind kind, const QString& detail) const
{
    return StoreError::make(kind, m_path, m_model.documentKind, detail);
}

bool XmlStore::load(ManagedObjectContext& context, StoreError* error)
{
    // A missing file and one that cannot be opened are reported as NotFound and NotReadable.
    const FileStatus info = FileStatus::of(m_path);
    if (!info.exists) {
        if (error)
            *error = fail(StoreError::NotFound, QStringLiteral("no such file"));
        return false;
    }
    QFile file;
    if (!info.isFile || !openFile(file, m_path, QIODevice::ReadOnly)) {
        if (error)
            *error = fail(StoreError::NotReadable, QStringLiteral("not a readable file"));
        return false;
    }
    if (!read(file, context, error))
        return false;
    // What saves killed while they wrote left beside it (a broken or foreign file is left as
    // it is, with whatever lies beside it).
    removeStaleTemporariesBeside(m_path);
    return true;
}

bool XmlStore::read(QIODevice& device, ManagedObjectContext& context, StoreError* error)
{
    // A collection is UTF-8. A file in another encoding, even one read correctly as declared,
    // would be written back as UTF-8 under its old declaration's reading of the bytes (a wrong
    // declaration garbles every accented title for good): it is refused as it stands.
    if (isWideUnicode(device.peek(4))) {
        if (error)
            *error = fail(StoreError::Damaged, QStringLiteral("the file is not UTF-8"));
        return false;
    }
    QXmlStreamReader xml(&device);
    StoreError e;
    bool rootSeen = false;
    // Records the first error in `e` and returns false. Errors the reader raises itself leave `e`
    // unset and are turned into one after run().
    auto bad = [&](StoreError::Kind kind, const QString& detail) {
        e = fail(kind, detail);
        return false;
    };
    auto run = [&]() -> bool {
        // Prologue and root element.
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            // Refusing any DTD means no declared entity can expand in the document.
            if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference)
                return bad(StoreError::Damaged, QStringLiteral("document type declarations are not accepted"));
            if (token == QXmlStreamReader::StartDocument && !xml.documentEncoding().isEmpty()
                && xml.documentEncoding().compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0)
                return bad(StoreError::Damaged, QStringLiteral("encoding %1 declared").arg(xml.documentEncoding()));
            if (token == QXmlStreamReader::StartElement)
                break;
        }
        if (xml.hasError() || xml.tokenType() != QXmlStreamReader::StartElement) {
            // An empty file, or one whose first element is still our root once undecodable bytes
            // are replaced, is Damaged; any other failure before a start element is Foreign.
            const bool ours = device.size() == 0 || (xml.hasError() && rootIsOursDespiteEncoding(device, m_model.formatName));
            return bad(ours ? StoreError::Damaged : StoreError::Foreign, xml.errorString());
        }
        if (xml.name() != m_model.formatName || !xml.namespaceUri().isEmpty())
            return bad(StoreError::Foreign, QStringLiteral("root element %1").arg(xml.name()));
        rootSeen = true;
        qint64 version = 0;
        // A plain decimal from 1 to INT32_MAX. A version above the model's is Newer, not Damaged,
        // so a later program's file is reported as such.
        if (!parseInteger(xml.attributes().value(QLatin1String("version")), 1, INT32_MAX, &version))
            return bad(StoreError::Damaged, QStringLiteral("no format version"));
        if (version > m_model.formatVersion)
            return bad(StoreError::Newer, QStringLiteral("format version %1").arg(version));
        const QUuid uuid = QUuid::fromString(xml.attributes().value(QLatin1String("uuid")));
        if (uuid.isNull())
            return bad(StoreError::Damaged, QStringLiteral("no store UUID"));
        StoreAccess::setStoreUUID(context, uuid);

        QList<PendingLink> links;
        // Stops at the root's end tag or at a reader error; errors are checked after the loop.
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("entity")) {
                const int ei = m_model.entityIndex(xml.attributes().value(QLatin1String("name")).toString());
                qint64 last = 0;
                if (ei < 0 || !parseInteger(xml.attributes().value(QLatin1String("last-number")), 0, INT64_MAX, &last))
                    return bad(StoreError::Damaged, QStringLiteral("bad entity element"));
                StoreAccess::setLastNumber(context, ei, last);
                xml.skipCurrentElement();
                continue;
            }
            if (xml.name() != QLatin1String("object"))
                return bad(StoreError::Damaged, QStringLiteral("unexpected element %1").arg(xml.name()));
            const int ei = m_model.entityIndex(xml.attributes().value(QLatin1String("entity")).toString());
            qint64 number = 0;
            if (ei < 0 || !parseInteger(xml.attributes().value(QLatin1String("number")), 1, INT64_MAX, &number))
                return bad(StoreError::Damaged, QStringLiteral("bad object element"));
            // Numbers are unique within an entity and start at 1, while last-number may be 0.
            if (StoreAccess::object(context, ei, number))
                return bad(StoreError::Damaged, QStringLiteral("object number %1 used twice").arg(number));
            const EntityDescription& ed = m_model.entities[ei];
            ManagedObject* o = StoreAccess::makeObject(context, ei, number);
            // One bit per attribute and per relationship index, so a second element for the same
            // name is refused; the masks hold indexes 0 to 31.
            uint32_t seenAttributes = 0, seenRelationships = 0;
            while (xml.readNextStartElement()) {
                const QString name = xml.attributes().value(QLatin1String("name")).toString();
                if (xml.name() == QLatin1String("attribute")) {
                    const int a = ed.attributeIndex(name);
                    if (a < 0 || (seenAttributes & (1u << a)))
                        return bad(StoreError::Damaged, QStringLiteral("bad attribute %1").arg(name));
                    seenAttributes |= 1u << a;
                    const bool base64 = xml.attributes().value(QLatin1String("encoding")) == QLatin1String("base64");
                    const AttributeType type = ed.attributes[a].type;
                    if (type == AttributeType::Data) {
                        // Kept as text; decoded when the value is first read.
                        QByteArray bytes;
                        // When the reader itself failed, returning false without `bad` keeps its
                        // own error.
                        if (!readBase64Element(xml, &bytes)) {
                            if (xml.hasError())
                                return false;
                            return bad(StoreError::Damaged, QStringLiteral("bad value of %1.%2").arg(ed.name, name));
                        }
                        if (!isWellFormedBase64(bytes))
                            return bad(StoreError::Damaged, QStringLiteral("bad base64 in %1.%2").arg(ed.name, name));
                        // The flag marks the value as undecoded text: loadLazyValue decodes it on
                        // first read, and a save of a value never read copies the text back.
                        StoreAccess::setLoadedValue(o, a, bytes, true);
                        continue;
                    }
                    // A nested element makes the reader fail, caught on the next line.
                    const QString text = xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
                    if (xml.hasError())
                        return false;
                    QVariant v;
                    bool good = true;
                    qint64 n = 0;
                    switch (type) {
                    case AttributeType::String:
                        if (base64) {
                            QByteArray bytes;
                            good = decodeBase64(text, &bytes);
                            // Both an element without text and an empty decoded string become "",
                            // not null, so an empty string stays a value.
                            v = bytes.isEmpty() ? QStringLiteral("") : QString::fromUtf8(bytes);
                        } else {
                            v = text.isNull() ? QStringLiteral("") : text;
                        }
                        break;
                    // Int16 values are range-checked to 16 bits but kept as qint32, like Int32.
                    case AttributeType::Int16: good = parseInteger(text, -32768, 32767, &n); v = qint32(n); break;
                    case AttributeType::Int32: good = parseInteger(text, INT32_MIN, INT32_MAX, &n); v = qint32(n); break;
                    case AttributeType::Bool:
                        // Only the exact lowercase words; "1" or "True" are damaged.
                        good = text == QLatin1String("true") || text == QLatin1String("false");
                        v = text == QLatin1String("true");
                        break;
                    case AttributeType::Date: {
                        const QDateTime d = QDateTime::fromString(text, Qt::ISODateWithMs);
                        // The 'Z' demands UTC text, so "+02:00" offsets are refused; the range
                        // check keeps dates within the model's limits.
                        good = d.isValid() && text.endsWith(QLatin1Char('Z')) && d.toMSecsSinceEpoch() >= kEarliestDateMsecs
                            && d.toMSecsSinceEpoch() <= kLatestDateMsecs;
                        v = d.toUTC();
                        break;
                    }
                    case AttributeType::Data:
                        break;
                    }
                    if (!good)
                        return bad(StoreError::Damaged, QStringLiteral("bad value of %1.%2").arg(ed.name, name));
                    StoreAccess::setLoadedValue(o, a, std::move(v), false);
                } else if (xml.name() == QLatin1String("relationship")) {
                    const int r = ed.relationshipIndex(name);
                    if (r < 0 || (seenRelationships & (1u << r)))
                        return bad(StoreError::Damaged, QStringLiteral("bad relationship %1").arg(name));
                    seenRelationships |= 1u << r;
                    const QString text = xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
                    if (xml.hasError())
                        return false;
                    PendingLink link { o, r, {} };
                    // Numbers are split on spaces only: repeated spaces are skipped, but a tab or
                    // newline stays inside a part and fails parseInteger.
                    for (QStringView part : QStringView(text).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                        qint64 m = 0;
                        if (!parseInteger(part, 1, INT64_MAX, &m))
                            return bad(StoreError::Damaged, QStringLiteral("bad reference in %1").arg(name));
                        link.members.append(m);
                    }
                    links.append(link);
                } else {
                    return bad(StoreError::Damaged, QStringLiteral("unexpected element %1").arg(xml.name()));
                }
            }
            if (xml.hasError())
                return false;
        }
        if (xml.hasError())
            return false;
        // Past the root: only comments and whitespace may follow.
        while (!xml.atEnd())
            xml.readNext();
        // Reading to the end makes the reader fail on any element or text after the root, so such
        // a file is refused.
        if (xml.hasError())
            return false;
        // Relationships, once every object exists.
        for (const PendingLink& link : links) {
            const RelationshipDescription& rd = link.owner->entity().relationships[link.relationship];
            const int dest = m_model.entityIndex(rd.destination);
            QSet<qint64> seen;
            for (qint64 m : link.members) {
                ManagedObject* b = StoreAccess::object(context, dest, m);
                // Each member must exist in the destination entity and appear once in this
                // element.
                if (!b || seen.contains(m))
                    return bad(StoreError::Damaged, QStringLiteral("bad reference %1 in %2").arg(m).arg(rd.name));
                // The other side may list the same pair: each pair is linked once.
                const int inv = b->entity().relationshipIndex(rd.inverse);
                // Checked on b's inverse side, where an earlier link of the same pair from the
                // other end would already show.
                if (b->relatedObjects(inv).contains(link.owner))
                    return bad(StoreError::Damaged, QStringLiteral("relationship %1 given twice").arg(rd.name));
                seen.insert(m);
                StoreAccess::linkLoaded(link.owner, link.relationship, b, inv);
            }
        }
        return true;
    };
    if (!run()) {
        // Reader errors become Damaged once the root was recognised, Foreign before.
        if (!e.isError())
            e = fail(rootSeen ? StoreError::Damaged : StoreError::Foreign, xml.errorString());
        if (error)
            *error = e;
        return false;
    }
    return true;
}

QVariant XmlStore::loadLazyValue(const ManagedObject&, int, const QVariant& raw)
{
    // No stored value, or text that fails decoding, gives an invalid QVariant.
    if (!raw.isValid())
        return {};
    QByteArray out;
    // `raw` holds the Latin-1 base64 text read in readBase64Element; decodeBase64 checks its
    // characters and shape again.
    if (!decodeBase64(QString::fromLatin1(raw.toByteArray()), &out))
        return {};
    return QVariant(out);
}

bool XmlStore::write(const SaveSnapshot& snapshot, StoreError* error)
{
    // Leftovers of earlier saves go first, before this save writes its own.
    removeStaleTemporariesBeside(m_path);
    QString why;
    // The whole document is built again from the snapshot; `why` receives the reason when
    // replacing the file fails.
    if (!replaceFileContents(m_path, [&](QIODevice& file) { return writeDocument(snapshot, file); }, &why)) {
        if (error)
            *error = fail(StoreError::WriteFailed, why);
        return false;
    }
    return true;
}

bool XmlStore::writeDocument(const SaveSnapshot& snapshot, QIODevice& file) const
{
    QXmlStreamWriter xml(&file);
    // Auto-formatting adds no characters inside an element holding text, so values read back as
    // written.
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
    xml.writeStartElement(m_model.formatName);
    xml.writeAttribute(QStringLiteral("version"), QString::number(m_model.formatVersion));
    xml.writeAttribute(QStringLiteral("uuid"), snapshot.storeUUID.toString(QUuid::WithoutBraces).toLower());
    for (int e = 0; e < m_model.entities.size(); ++e) {
        xml.writeEmptyElement(QStringLiteral("entity"));
        xml.writeAttribute(QStringLiteral("name"), m_model.entities[e].name);
        // value() gives 0 for an entity the snapshot holds no number for.
        xml.writeAttribute(QStringLiteral("last-number"), QString::number(snapshot.lastNumbers.value(e)));
    }
    // Which relationships each entity writes: each pair once, from its ordered side (or the side
    // whose name sorts first), in order.
    QList<QList<bool>> owns;
    for (const EntityDescription& ed : m_model.entities) {
        QList<bool> own;
        for (const RelationshipDescription& rd : ed.relationships) {
            const EntityDescription* dest = m_model.entity(rd.destination);
            const RelationshipDescription& back = dest->relationships[dest->relationshipIndex(rd.inverse)];
            // With neither side ordered, "Album.photos" sorts before "Photo.albums", so Album
            // would write the pair and Photo would not.
            own << (rd.ordered
                    || (!back.ordered && ed.name + QLatin1Char('.') + rd.name < dest->name + QLatin1Char('.') + back.name));
        }
        owns << own;
    }
    for (const QList<ObjectSnapshot>& entity : snapshot.live)
        for (const ObjectSnapshot& o : entity) {
            // Entries without an object are skipped.
            if (!o.object)
                continue;
            const EntityDescription& ed = m_model.entities[o.entity];
            xml.writeStartElement(QStringLiteral("object"));
            xml.writeAttribute(QStringLiteral("entity"), ed.name);
            xml.writeAttribute(QStringLiteral("number"), QString::number(o.number));
            for (int a = 0; a < ed.attributes.size(); ++a) {
                const AttributeType type = ed.attributes[a].type;
                const QVariant& v = o.values.at(a);
                // No value, no element: read then leaves the attribute unset.
                if (!v.isValid())
                    continue;
                QString text;
                bool base64 = false;
                // A Data value never read still holds the base64 text from the file.
                if (type == AttributeType::Data && (o.faults & (1u << a))) {
                    // Still the text read from an XML file: copied without decoding.
                    text = QString::fromLatin1(v.toByteArray());
                } else {
                    switch (type) {
                    case AttributeType::String:
                        text = v.toString();
                        if (!xmlSafe(text)) {
                            // Its UTF-8 bytes go out as base64 under encoding="base64", which read
                            // decodes back to the same string.
                            text = QString::fromLatin1(text.toUtf8().toBase64());
                            base64 = true;
                        }
                        break;
                    case AttributeType::Int16:
                    case AttributeType::Int32:
                        // Plain decimal, the form parseInteger reads back.
                        text = QString::number(v.toLongLong());
                        break;
                    case AttributeType::Bool:
                        text = v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
                        break;
                    case AttributeType::Date:
                        text = dateText(v.toDateTime());
                        break;
                    case AttributeType::Data:
                        text = QString::fromLatin1(v.toByteArray().toBase64());
                        break;
                    }
                }
                xml.writeStartElement(QStringLiteral("attribute"));
                xml.writeAttribute(QStringLiteral("name"), ed.attributes[a].name);
                if (base64)
                    xml.writeAttribute(QStringLiteral("encoding"), QStringLiteral("base64"));
                xml.writeCharacters(text);
                xml.writeEndElement();
            }
            for (int r = 0; r < ed.relationships.size(); ++r) {
                const QList<ManagedObject*>& members = o.related.at(r);
                // Empty relationships and those the other side writes are left out; read treats a
                // missing element as no members.
                if (!owns[o.entity][r] || members.isEmpty())
                    continue;
                QString numbers;
                numbers.reserve(members.size() * 6);
                for (ManagedObject* m : members) {
                    if (!numbers.isEmpty())
                        numbers += QLatin1Char(' ');
                    numbers += QString::number(StoreAccess::number(m));
                }
                xml.writeStartElement(QStringLiteral("relationship"));
                xml.writeAttribute(QStringLiteral("name"), ed.relationships[r].name);
                xml.writeCharacters(numbers);
                xml.writeEndElement();
            }
            xml.writeEndElement();
        }
    xml.writeEndElement();
    xml.writeEndDocument();
    // A writer error, such as a failed device write, fails the save.
    return !xml.hasError();
}

} // namespace platform
