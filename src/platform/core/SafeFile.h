#pragma once
// Writing the program's small settings files (defaults, folder grants) without losing what was
// there: a file that could not be read is kept aside as "<file>.broken" before the first write
// replaces it, and every write goes through QSaveFile, so a crash leaves the old or the new file.
#include <QByteArray>
#include <QString>

namespace platform {

class SafeFile {
public:
    explicit SafeFile(QString filePath);

    QString filePath() const { return m_filePath; }
    // Call when reading found the file damaged: the next write moves it aside first.
    void keepAsideBeforeNextWrite() { m_keepAside = true; }
    bool keepsAsideBeforeNextWrite() const { return m_keepAside; }

    // Creates the folder, keeps a damaged file aside, then writes `bytes` atomically. A linked
    // file is written where the link points, so the link survives. False when anything failed;
    // a damaged file that could not be moved aside is never overwritten.
    bool write(const QByteArray& bytes);

private:
    QString m_filePath;
    bool m_keepAside = false;
};

} // namespace platform
