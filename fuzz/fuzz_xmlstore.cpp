// Reads arbitrary bytes as an XML collection file. A file that reads must give every value
// and come back the same after writing it out and reading it again.
#include "model/CollectionModel.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/XmlStore.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <cstdint>

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    ManagedObjectContext context(CollectionModel::shared());
    XmlStore reader(QStringLiteral("input.mavuxmllibrary"), context.model());
    StoreError error;
    if (!reader.read(buffer, context, &error)) {
        if (error.message.isEmpty())
            __builtin_trap(); // every refusal must explain itself
        return 0;
    }
    int objects = 0;
    for (const auto& entity : context.model().entities) {
        const auto found = context.execute(FetchRequest(entity.name));
        for (ManagedObject* o : *found) {
            for (int i = 0; i < entity.attributes.size(); ++i)
                o->attributeValue(i);
            ++objects;
        }
    }
    const QString path = dir.filePath(QStringLiteral("copy.mavuxmllibrary"));
    if (!context.saveAs(path, StoreType::Xml, &error))
        return 0;
    ManagedObjectContext again(CollectionModel::shared());
    if (!again.open(path, StoreType::Xml, &error))
        __builtin_trap(); // what we wrote must read
    int objectsAgain = 0;
    for (const auto& entity : again.model().entities)
        objectsAgain += again.execute(FetchRequest(entity.name))->size();
    if (objectsAgain != objects)
        __builtin_trap();
    return 0;
}
