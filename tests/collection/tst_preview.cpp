// The preview of the selected app: the item it shows for a web app, an app whose file exists, a
// missing app (in a saved and in a never-saved collection) and no selection; the command that
// opens and closes the preview window, Esc that closes it first, and the window following the
// selection only while it is shown.
#include "ControllerTest.h"
#include "TestSupport.h"
#include "collection/ViewController.h"
#include "grid/AppCollectionView.h"
#include "model/App.h"
#include "model/Category.h"
#include "model/Document.h"
#include "platform/preview/PreviewPanel.h"
#include "platform/store/ManagedObjectContext.h"
#include "model/MyUndoManager.h"
#include "TestMain.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using platform::PreviewPanel;

// A test case for the preview of the selected app; init and cleanup give each test its own
// controller, document and current category named Work.
class TestPreview : public testsupport::ControllerTest {
    Q_OBJECT

    QTemporaryDir folder;
    // The test owns the document; cleanup detaches it from the controller and releases the
    // controller before resetting it.
    std::unique_ptr<Document> document;
    // Set in init to the controller's current category; addApp appends every new app to it.
    Category* category = nullptr;

    // Inserts the app into the context the controller uses and appends it to the current category;
    // the grid shows it only after refreshAppsForCurrentCategory.
    App* addApp(const QString& title, const QString& path)
    {
        App* app = context->insertNew<App>();
        app->setTitle(title);
        app->setPath(path);
        category->apps().append(app);
        return app;
    }

    // Writes inside the temporary folder, so the file goes away with it; returns an empty string
    // if the file can't be opened or fewer bytes than given were written.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return QString();
        return path;
    }

    void show(int index)
    {
        // A negative index clears the selection, which is how the no-selection rows are set up.
        if (index < 0)
            vc->appCollectionView()->deselectAll();
        else
            vc->appCollectionView()->selectItemAt(index, platform::ScrollPosition::TrailingEdge);
        testsupport::endEventLoopPass(); // the grid tells its delegate
    }

    bool panelShown() const
    {
        // Checks that the shared panel exists before asking for it, so that checking never creates
        // the panel, which aHiddenPanelIsNotMadeBySelecting relies on.
        return PreviewPanel::sharedPreviewPanelExists() && PreviewPanel::shared()->isVisible();
    }

private Q_SLOTS:
    void init()
    {
        // Checked first because writeFile and the collection file URL both build paths in this
        // folder.
        QVERIFY(folder.isValid());
        makeController();
        document = std::make_unique<Document>();
        vc->setDocument(document.get());
        category = context->insertNew<Category>();
        category->setName(QStringLiteral("Work"));
        vc->setCurrentCategory(category);
    }

    void cleanup()
    {
        // The panel is shared by the whole process, so it is ordered out here to keep one test's
        // open panel out of the next test.
        if (PreviewPanel::sharedPreviewPanelExists())
            PreviewPanel::shared()->orderOut(nullptr);
        vc->setDocument(nullptr);
        releaseController();
        document.reset();
    }

    // First: nothing in this process has made the panel yet.
    void aHiddenPanelIsNotMadeBySelecting()
    {
        addApp(QStringLiteral("A"), QStringLiteral("https://a.example.org"));
        addApp(QStringLiteral("B"), QStringLiteral("https://b.example.org"));
        vc->refreshAppsForCurrentCategory();
        show(0);
        show(1);
        // Two selection changes still leave the panel uncreated: a change of selection only
        // updates a panel that is already shown.
        QVERIFY(!PreviewPanel::sharedPreviewPanelExists());
        // The command, not the selection, creates and shows the panel.
        vc->showQuickLookPreview(nullptr);
        QVERIFY(panelShown());
    }

    void previewItem_data()
    {
        // Each row sets the app's path, whether the document has a file URL, whether the app is
        // selected, and the item the preview should show.
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("expected"); // "path", "document", "program", "folder" or a URL
        QTest::newRow("web app") << "https://docs.example.org/start?x=1" << true << true
                                 << "https://docs.example.org/start?x=1";
        // "@file" is replaced in previewItem by the path of a file written at run time.
        QTest::newRow("existing file") << "@file" << true << true << "path";
        // When the app's file is missing, a saved collection previews its own collection file,
        // while a never-saved one (next row) previews the running program.
        QTest::newRow("missing file, saved collection") << "/nowhere/gone.desktop" << true << true << "document";
        QTest::newRow("missing file, never saved") << "/nowhere/gone.desktop" << false << true << "program";
        QTest::newRow("app without a path") << "" << true << true << "folder";
        QTest::newRow("no selection") << "https://docs.example.org" << true << false << "folder";
    }
    void previewItem()
    {
        QFETCH(QString, path);
        QFETCH(bool, saved);
        QFETCH(bool, selected);
        QFETCH(QString, expected);
        if (path == QLatin1String("@file"))
            path = writeFile(QStringLiteral("notes.txt"), "hello\n");
        // Only the URL is handed to the document; nothing is written at this path.
        const QUrl collectionFile = QUrl::fromLocalFile(folder.filePath(QStringLiteral("Apps.mavulibrary")));
        if (saved)
            document->setFileURL(collectionFile);
        addApp(QStringLiteral("App"), path);
        vc->refreshAppsForCurrentCategory();
        show(selected ? 0 : -1);
        QUrl want;
        // Turns the expected word into a URL; for example "folder" becomes the local URL of
        // /usr/share/applications/, and anything that isn't a keyword is parsed as a URL.
        if (expected == QLatin1String("path"))
            want = QUrl::fromLocalFile(path);
        else if (expected == QLatin1String("document"))
            want = collectionFile;
        else if (expected == QLatin1String("program"))
            want = QUrl::fromLocalFile(QCoreApplication::applicationFilePath());
        else if (expected == QLatin1String("folder"))
            want = QUrl::fromLocalFile(QStringLiteral("/usr/share/applications/"));
        else
            want = QUrl(expected);
        QCOMPARE(vc->previewItemURL(), want);
    }

    void theCommandTogglesAndEscClosesFirst()
    {
        const QString text = writeFile(QStringLiteral("readme.txt"), "plain words\n");
        addApp(QStringLiteral("Readme"), text);
        vc->refreshAppsForCurrentCategory();
        vc->showQuickLookPreview(nullptr); // nothing selected: nothing opens
        QVERIFY(!panelShown());
        show(0);
        vc->showQuickLookPreview(nullptr);
        QVERIFY(panelShown());
        // The panel shows the selected app's file, and the plain text file is previewed as the
        // "text" kind.
        QCOMPARE(PreviewPanel::shared()->currentItem(), QUrl::fromLocalFile(text));
        QCOMPARE(PreviewPanel::shared()->currentKind(), QStringLiteral("text"));
        // A second call with the panel shown closes it, so the command toggles.
        vc->showQuickLookPreview(nullptr);
        QVERIFY(!panelShown());

        vc->showQuickLookPreview(nullptr);
        QVERIFY(panelShown());
        // Esc is sent to the grid, not the panel, and must close the panel before any other use of
        // the key.
        QTest::keyClick(vc->appCollectionView(), Qt::Key_Escape);
        QVERIFY(!panelShown());
        QVERIFY(vc->appCollectionView()->selectedAppIndex() == 0); // only the panel closed
        // With the panel already closed, closing it again reports false.
        QVERIFY(!vc->closeQuickLookPreviewPanel());
    }

    void theShownPanelFollowsTheSelection()
    {
        const QString entry = writeFile(QStringLiteral("editor.desktop"),
                                        "[Desktop Entry]\nType=Application\nName=Editor\nExec=editor %F\n");
        addApp(QStringLiteral("Web"), QStringLiteral("https://web.example.org"));
        addApp(QStringLiteral("Editor"), entry);
        vc->refreshAppsForCurrentCategory();
        show(0);
        vc->showQuickLookPreview(nullptr);
        QCOMPARE(PreviewPanel::shared()->currentKind(), QStringLiteral("web"));
        // The panel is still shown, so selecting the second app moves it to the desktop entry
        // without calling the command again.
        show(1);
        QCOMPARE(PreviewPanel::shared()->currentItem(), QUrl::fromLocalFile(entry));
        QCOMPARE(PreviewPanel::shared()->currentKind(), QStringLiteral("application"));
    }

    void kindsOfFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("kind");
        // An empty name makes the temporary folder itself the app's path.
        QTest::newRow("folder") << "" << QByteArray() << "folder";
        // Bytes that include a zero and 0xff are previewed as the generic "file" kind.
        QTest::newRow("binary file") << "data.bin" << QByteArray("\x00\x01\x02\xff", 4) << "file";
        // A .desktop file without a valid entry is previewed as its text, not as an application.
        QTest::newRow("broken desktop entry: its text") << "broken.desktop" << QByteArray("not an entry") << "text";
    }
    void kindsOfFiles()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, kind);
        const QString path = name.isEmpty() ? folder.path() : writeFile(name, bytes);
        addApp(QStringLiteral("Item"), path);
        vc->refreshAppsForCurrentCategory();
        show(0);
        vc->showQuickLookPreview(nullptr);
        QCOMPARE(PreviewPanel::shared()->currentKind(), kind);
    }
};

MAVU_TEST_MAIN(TestPreview)
#include "tst_preview.moc"
