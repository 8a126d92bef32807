#pragma once
// Runs this benchmark once more as a child process, with `variables` added to its environment
// (the child sees them and measures in a fresh process), and gives the fields of the lines of
// its standard output that begin with `mark` (the mark itself first).
#include <QCoreApplication>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>

#include <utility>

namespace bench {

inline QList<QList<QByteArray>> childReport(const QList<std::pair<const char*, QString>>& variables, const QByteArray& mark)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : variables)
        environment.insert(QString::fromLatin1(name), value);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    child.waitForFinished(-1);
    QList<QList<QByteArray>> lines;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n'))
        if (line.startsWith(mark))
            lines << line.split(' ');
    return lines;
}

} // namespace bench
