// Browser documents: their types, what they read, and that they are never edited.
#include "browser/BrowserDocument.h"
#include "browser/api/BrowserModule.h"
#include "model/DocController.h"
#include "platform/menu/Menu.h"
#include "TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Tests BrowserDocument as a document that is only read: the type it gives a file from its name
// and contents, the types the document controller maps extensions to, what reading accepts, and
// which menu commands it disables. Files go into a temporary directory that lives as long as the
// test object.
class TestBrowserDocument : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // Returns the full path of the written file, or an empty string when the file can't be opened
    // for writing. The QFile closes when it leaves scope, so the bytes are on disk before the
    // caller uses the path.
    QString write(const QString& name, const QByteArray& bytes)
    {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write(bytes);
        return file.fileName();
    }

private Q_SLOTS:
    // The last row expects an empty string, so an image file gets no browser type of its own.
    void typesByContent_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("type");
        QTest::newRow("markdown") << "notes.md" << QByteArray("# Title\n") << browser::MarkdownDocumentType;
        QTest::newRow("plain text") << "notes.txt" << QByteArray("hello\n") << browser::PlainTextDocumentType;
        QTest::newRow("html") << "page.html" << QByteArray("<html><body>x</body></html>") << browser::HTMLDocumentType;
        QTest::newRow("xml") << "feed.xml" << QByteArray("<?xml version=\"1.0\"?><a/>") << browser::XMLDocumentType;
        QTest::newRow("image: no type of its own") << "pic.png" << QByteArray("\x89PNG\r\n\x1a\n") << QString();
    }
    void typesByContent()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, type);
        QCOMPARE(browser::documentTypeForFile(write(name, bytes)), type);
    }

    // Only the name counts here, since no file is written. The upper-case HTML row shows the
    // extension matches regardless of case. A png name maps to the HTML type, unlike the empty
    // type typesByContent gives an image file.
    void theControllerKnowsTheBrowserTypes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::newRow("md") << "a.md" << browser::MarkdownDocumentType;
        QTest::newRow("markdown") << "a.markdown" << browser::MarkdownDocumentType;
        QTest::newRow("txt") << "a.txt" << browser::PlainTextDocumentType;
        QTest::newRow("html") << "a.HTML" << browser::HTMLDocumentType;
        QTest::newRow("png") << "a.png" << browser::HTMLDocumentType;
        // A collection file keeps the application's own collection type, so the browser types are
        // added beside it.
        QTest::newRow("collection") << "a.mavulibrary" << QStringLiteral("Mavu Collection");
    }
    void theControllerKnowsTheBrowserTypes()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        DocController controller;
        QCOMPARE(controller.typeForURL(QUrl::fromLocalFile(dir.filePath(name))), type);
        // New documents are still collections.
        QCOMPARE(controller.defaultType(), QStringLiteral("Mavu Collection"));
    }

    // Reading from a URL succeeds and only records the address. Reading raw bytes fails and writes
    // an error text containing the expected code into error.
    void readsOnlyTheAddress()
    {
        BrowserDocument document;
        QVERIFY(document.requestedURL().isEmpty());
        QVERIFY(!document.browser());
        QVERIFY(!document.defaultWindow());
        const QUrl url(QStringLiteral("https://example.org/"));
        QVERIFY(document.readFromURL(url, browser::HTMLDocumentType, nullptr));
        QCOMPARE(document.requestedURL(), url);
        QString error;
        QVERIFY(!document.readFromData(QByteArray("x"), browser::HTMLDocumentType, &error));
        QVERIFY(error.contains(QLatin1String("-4")));
        // Saving offers PDF as its only type.
        QCOMPARE(document.writableTypesForSaveOperation(platform::SaveOperation::Save), QStringList{QStringLiteral("com.adobe.pdf")});
    }

    void neverEdited()
    {
        BrowserDocument document;
        // Even after a finished change is recorded, the document stays unedited.
        document.updateChangeCount(platform::ChangeType::Done);
        QVERIFY(!document.isDocumentEdited());
        QVERIFY(!document.autosavesInPlace());
    }

    // The six titled rows have no action, so the test fills in a generic one and only the title
    // can disable them. Two rows pair a title variant, one spelled with three full stops, with a
    // save action. Page Setup stands for a command the document leaves alone.
    void savingCommandsAreDisabled_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("enabled");
        for (const char* title : {"Save…", "Save As…", "Duplicate", "Rename…", "Move To…", "Revert to Saved"})
            QTest::newRow(title) << QString::fromUtf8(title) << QString() << false;
        QTest::newRow("File menu's Save") << "Save" << "saveDocument" << false;
        QTest::newRow("three full stops") << "Save As..." << "saveDocumentAs" << false;
        QTest::newRow("other command") << "Page Setup..." << "runPageLayout" << true;
    }
    void savingCommandsAreDisabled()
    {
        QFETCH(QString, title);
        QFETCH(QString, action);
        QFETCH(bool, enabled);
        BrowserDocument document;
        platform::Menu menu;
        platform::MenuItem* item = menu.addItem(title, action.isEmpty() ? QStringLiteral("performClick") : action);
        // Enabled rows need not answer true; they must match what a plain platform::Document
        // answers for the same item.
        if (!enabled)
            QVERIFY(!document.validateMenuItem(item));
        else
            QCOMPARE(document.validateMenuItem(item), platform::Document().validateMenuItem(item));
    }
};

MAVU_TEST_MAIN(TestBrowserDocument)
#include "tst_browserdocument.moc"
