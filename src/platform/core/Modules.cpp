#include "platform/core/Modules.h"

#include "LateLoading.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>

#include <dlfcn.h>

namespace platform {

namespace {

QMutex& lock()
{
    static QMutex mutex;
    return mutex;
}

// Opened handles by file or soname; a null handle remembers a failure.
QHash<QString, void*>& handles()
{
    static QHash<QString, void*> opened;
    return opened;
}

void* open(const QString& key, const QStringList& candidates)
{
    auto it = handles().constFind(key);
    if (it != handles().constEnd())
        return *it;
    QString reasons;
    void* handle = nullptr;
    for (const QString& path : candidates) {
        handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (handle)
            break;
        if (const char* error = ::dlerror())
            reasons += QString::fromLocal8Bit(error) + QLatin1Char(' ');
    }
    if (!handle)
        qWarning("Mavu could not load %s: %s", qPrintable(key),
                 qPrintable(reasons.isEmpty() ? QStringLiteral("it was not found.") : reasons));
    handles().insert(key, handle);
    return handle;
}

void* find(void* handle, const char* name)
{
    if (!handle)
        return nullptr;
    void* address = ::dlsym(handle, name);
    if (!address)
        qWarning("Mavu could not find %s: %s", name, ::dlerror());
    return address;
}

} // namespace

void* moduleEntry(const QString& file, const char* entry)
{
    QMutexLocker locker(&lock());
    QStringList candidates;
    const QString programFolder = QCoreApplication::applicationDirPath();
    for (const QString& folder : {programFolder, QDir(programFolder).filePath(QStringLiteral(MAVU_MODULE_DIR_FROM_PROGRAM))}) {
        const QString path = QDir::cleanPath(QDir(folder).filePath(file));
        if (QFileInfo::exists(path))
            candidates << path;
    }
    return find(open(file, candidates), entry);
}

void* libraryFunction(const char* soname, const char* function)
{
    QMutexLocker locker(&lock());
    const QString name = QString::fromLatin1(soname);
    return find(open(name, {name}), function);
}

} // namespace platform
