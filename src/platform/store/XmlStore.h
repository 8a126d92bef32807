#pragma once
// The XML form of a store (file layout in docs/collection-formats.md): written whole on every
// save into a new file that replaces the old one once complete, read with
// QXmlStreamReader. Data values are base64 text, kept undecoded until first asked for.
// A document type declaration, an unknown element, a duplicate or dangling reference or a
// value that does not fit its attribute makes the whole file refused. Opening and every save
// remove the temporaries that saves killed while writing left beside the file.
#include "platform/store/PersistentStore.h"

class QIODevice;

namespace platform {

class ManagedObjectModel;

class XmlStore : public PersistentStore {
public:
    XmlStore(const QString& path, const ManagedObjectModel& model);

    StoreType type() const override { return StoreType::Xml; }
    QString path() const override { return m_path; }
    bool load(ManagedObjectContext& context, StoreError* error) override;
    bool savesWhole() const override { return true; }
    // Writes the whole graph. Values still in the file are its base64 text, copied undecoded.
    bool write(const SaveSnapshot& snapshot, StoreError* error) override;
    QVariant loadLazyValue(const ManagedObject& object, int attribute, const QVariant& raw) override;

    // Reads a document from memory (for the fuzz target and tests); `path` names it in errors.
    bool read(QIODevice& device, ManagedObjectContext& context, StoreError* error);

private:
    bool writeDocument(const SaveSnapshot& snapshot, QIODevice& file) const;
    StoreError fail(StoreError::Kind kind, const QString& detail) const;
    QString m_path;
    const ManagedObjectModel& m_model;
};

} // namespace platform
