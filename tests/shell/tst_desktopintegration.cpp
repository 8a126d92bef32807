// The files that tell the desktop about the program: its launcher entry (which also takes links
// of the own scheme) and the two collection file types it opens.
#include "TestMain.h"
#include "TestPaths.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

QString sourceFile(const QString& name)
{
    return QDir::cleanPath(QStringLiteral(MAVU_TEST_FIXTURES "/../../resources/desktop/") + name);
}

QString read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class TestDesktopIntegration : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theEntryIsValidAndOpensCollections()
    {
        const QString entry = read(sourceFile(QStringLiteral("io.brelmot.mavu.desktop")));
        QVERIFY(entry.contains(QStringLiteral("\nExec=mavu %U\n")));
        QVERIFY(entry.contains(QStringLiteral("\nIcon=io.brelmot.mavu\n")));
        // Web pages and plain text stay with the person's own browser and editor: a type listed
        // here makes Mavu their opener wherever no default is set.
        QVERIFY(
            entry.contains(QStringLiteral("\nMimeType=application/x-mavu-library;application/x-mavu-xml-library;text/"
                                          "markdown;text/x-markdown;x-scheme-handler/mavu;\n")));
        const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        if (validator.isEmpty())
            QSKIP("desktop-file-validate is not installed");
        QProcess check;
        check.start(validator, {sourceFile(QStringLiteral("io.brelmot.mavu.desktop"))});
        QVERIFY(check.waitForFinished());
        QCOMPARE(check.exitCode(), 0);
        QCOMPARE(check.readAllStandardOutput(), QByteArray());
    }

    void theTypesMatchTheExtensions_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("glob");
        QTest::newRow("SQLite") << "application/x-mavu-library" << "*.mavulibrary";
        QTest::newRow("XML") << "application/x-mavu-xml-library" << "*.mavuxmllibrary";
    }

    void theTypesMatchTheExtensions()
    {
        QFETCH(QString, type);
        QFETCH(QString, glob);
        QXmlStreamReader xml(read(sourceFile(QStringLiteral("io.brelmot.mavu.xml"))));
        bool found = false;
        QString current;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QStringLiteral("mime-type"))
                current = xml.attributes().value(QStringLiteral("type")).toString();
            else if (xml.name() == QStringLiteral("glob") && current == type) {
                found = true;
                QCOMPARE(xml.attributes().value(QStringLiteral("pattern")).toString(), glob);
            }
        }
        QVERIFY(!xml.hasError());
        QVERIFY(found);
    }
};

MAVU_TEST_MAIN(TestDesktopIntegration)
#include "tst_desktopintegration.moc"
