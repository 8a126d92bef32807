/*
 * Builds a StoreError for the given kind, path and detail, and writes a message that names the
 * file. Foreign and NoFile messages also name the model's document kind. A None kind leaves the
 * message empty, and isError then returns false.
 */
#include "platform/store/PersistentStore.h"

#include "platform/core/FileNames.h"

#include <QFileInfo>

namespace platform {

StoreError StoreError::make(Kind kind, const QString& filePath, const QString& documentKind,
                            const QString& detail)
{
    StoreError e;
    e.kind = kind;
    e.filePath = filePath;
    e.detail = detail;
    // Only the last part of the path is used in the message, and it goes through displayFileName
    // first.
    const QString name = displayFileName(QFileInfo(filePath).fileName());
    switch (kind) {
    case None:
        break;
    case NotFound:
        e.message = QStringLiteral("The file “%1” could not be opened because it does not exist.").arg(name);
        break;
    case NotReadable:
        e.message = QStringLiteral("The file “%1” could not be opened because it cannot be read.").arg(name);
        break;
    case Foreign:
        e.message = QStringLiteral("The file “%1” could not be opened because it is not a %2.").arg(name, documentKind);
        break;
    case Newer:
        e.message = QStringLiteral("The file “%1” could not be opened because it was made by a newer version of the program.").arg(name);
        break;
    case Damaged:
        e.message = QStringLiteral("The file “%1” could not be opened because it is damaged.").arg(name);
        break;
    case WriteFailed:
        e.message = QStringLiteral("The file “%1” could not be saved.").arg(name);
        break;
    // Only this message leaves out the file name, because the context has no file yet.
    case NoFile:
        e.message = QStringLiteral("The %1 has not been saved to a file yet.").arg(documentKind);
        break;
    }
    return e;
}

} // namespace platform
