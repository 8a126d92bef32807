// Opens arbitrary bytes as a SQLite collection file. A file that opens must give every value,
// take an edit and a save, and open again.
#include "model/CollectionModel.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input.mavulibrary"));
    QFile::remove(path + QStringLiteral("-journal"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    ManagedObjectContext context(CollectionModel::shared());
    StoreError error;
    if (!context.open(path, StoreType::Sqlite, &error)) {
        if (error.message.isEmpty())
            __builtin_trap(); // every refusal must explain itself
        return 0;
    }
    ManagedObject* first = nullptr;
    for (const auto& entity : context.model().entities) {
        const auto objects = context.execute(FetchRequest(entity.name));
        for (ManagedObject* o : *objects) {
            for (int i = 0; i < entity.attributes.size(); ++i)
                o->attributeValue(i);
            if (!first)
                first = o;
        }
    }
    if (first) {
        context.deleteObject(first);
        context.insertNewObject(first->entityName());
    }
    if (context.save(&error)) {
        ManagedObjectContext again(CollectionModel::shared());
        if (!again.open(path, StoreType::Sqlite, &error))
            __builtin_trap(); // what we saved must open
    }
    return 0;
}
