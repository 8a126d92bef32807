/*
 * Writes one settings file in place of the old: the folder first, then the aside move that a
 * damaged read asked for, then a QSaveFile write and commit.
 */
#include "platform/core/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace platform {

SafeFile::SafeFile(QString filePath)
    : m_filePath(std::move(filePath))
{
}

bool SafeFile::write(const QByteArray& bytes)
{
    QFileInfo info(m_filePath);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    if (m_keepAside) {
        // isSymLink also catches a link whose target is missing, for which exists() answers false.
        if (info.exists() || info.isSymLink()) {
            const QString aside = m_filePath + QStringLiteral(".broken");
            QFile::remove(aside);
            if (!QFile::rename(m_filePath, aside))
                return false;
            qWarning("The unreadable file %s was kept as %s.", qPrintable(m_filePath), qPrintable(aside));
        }
        // Cleared even when no file was there, so later writes skip the move; refresh drops what
        // info had cached about the renamed path.
        m_keepAside = false;
        info.refresh();
    }
    const QString target = info.isSymLink() ? info.symLinkTarget() : m_filePath;
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

} // namespace platform
