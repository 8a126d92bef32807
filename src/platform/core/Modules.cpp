/*
 * Loads shared libraries on demand with dlopen and looks up symbols in them, caching each
 * library's handle, or the reason it failed, under its file name or soname. moduleEntry tries the
 * existing paths beside the program and in its module folder, while libraryFunction hands the
 * soname straight to dlopen. Both go through open and then find under one mutex, which also guards
 * the cache.
 */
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

// Opened libraries by file or soname; a null handle remembers a failure and its reason.
struct Opened {
    void* handle = nullptr;
    QString failure;
};

QHash<QString, Opened>& handles()
{
    static QHash<QString, Opened> opened;
    return opened;
}

const Opened& open(const QString& key, const QStringList& candidates)
{
    // A cached failure is returned as it is, so a library that failed is not tried again and its
    // warning is logged once.
    auto it = handles().constFind(key);
    if (it != handles().constEnd())
        return *it;
    QString reasons;
    Opened opened;
    for (const QString& path : candidates) {
        // RTLD_NOW resolves every symbol at load, so missing ones fail here rather than at a call;
        // the first candidate that loads wins.
        opened.handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (opened.handle)
            break;
        if (const char* error = ::dlerror())
            reasons += QString::fromLocal8Bit(error) + QLatin1Char(' ');
    }
    if (!opened.handle) {
        opened.failure = reasons.isEmpty() ? QStringLiteral("it was not found.") : reasons.trimmed();
        qWarning("Mavu could not load %s: %s", qPrintable(key), qPrintable(opened.failure));
    }
    return *handles().insert(key, opened);
}

void* find(const Opened& opened, const char* name, QString* failure)
{
    if (!opened.handle) {
        if (failure)
            *failure = opened.failure;
        return nullptr;
    }
    void* address = ::dlsym(opened.handle, name);
    if (!address) {
        // A failed lookup is not cached, so each lookup of a missing name logs again.
        const QString reason = QString::fromLocal8Bit(::dlerror());
        qWarning("Mavu could not find %s: %s", name, qPrintable(reason));
        if (failure)
            *failure = reason;
    }
    return address;
}

} // namespace

void* moduleEntry(const QString& file, const char* entry, QString* failure)
{
    QMutexLocker locker(&lock());
    QStringList candidates;
    const QString programFolder = QCoreApplication::applicationDirPath();
    for (const QString& folder : {programFolder, QDir(programFolder).filePath(QStringLiteral(MAVU_MODULE_DIR_FROM_PROGRAM))}) {
        const QString path = QDir::cleanPath(QDir(folder).filePath(file));
        if (QFileInfo::exists(path))
            candidates << path;
    }
    const Opened& opened = open(file, candidates);
    // With nothing to try, a caller who asks for a reason gets a sentence naming the module
    // instead of the cached "it was not found.".
    if (!opened.handle && candidates.isEmpty() && failure) {
        *failure = QStringLiteral("its module (%1) was not found.").arg(file);
        return nullptr;
    }
    return find(opened, entry, failure);
}

void* libraryFunction(const char* soname, const char* function)
{
    QMutexLocker locker(&lock());
    const QString name = QString::fromLatin1(soname);
    // The soname is the only candidate, so the dynamic loader's own search locates it.
    return find(open(name, {name}), function, nullptr);
}

} // namespace platform
