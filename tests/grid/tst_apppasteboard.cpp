// How an app goes onto a pasteboard (copy, drag, Services) and what the grid makes of what a
// drag or a paste carries: which text is a web address, and how a drag's URLs are classified.
#include "TestMain.h"
#include "grid/AppPasteboard.h"

#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtTest>

// Registered so the enum can be a QTest data column and sit inside a std::optional compared with
// QCOMPARE.
Q_DECLARE_METATYPE(PasteboardContentType)

namespace {

// "uri-list=<urls> | text=<text>" of what the data holds, in that order.
QString contents(const QMimeData& data)
{
    QStringList parts;
    if (data.hasUrls()) {
        QStringList urls;
        for (const QUrl& url : data.urls())
            urls << url.toString();
        parts << QStringLiteral("uri-list=") + urls.join(QLatin1Char(','));
    }
    if (data.hasFormat(QStringLiteral("text/plain")))
        parts << QStringLiteral("text=") + data.text();
    return parts.join(QStringLiteral(" | "));
}

} // namespace

class TestAppPasteboard : public QObject {
    Q_OBJECT

    QTemporaryDir folder;

    // Returns the file's full path inside the temporary folder, which the classification rows turn
    // into file URLs.
    QString write(const QString& name, const QByteArray& content)
    {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
        return file.fileName();
    }

private Q_SLOTS:
    // A native path with a space shows two forms: QUrl::toString gives "my editor" in the URL
    // list, while copy and drag put the percent-encoded "my%20editor" in the text. For Services,
    // the order of the asked types matters: URL list then text adds the plain path, but text first
    // is cleared once the URL is written.
    void forms_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("expected");
        const QString web = QStringLiteral("https://example.org/mail?x=1");
        const QString native = QStringLiteral("/usr/share/applications/my editor.desktop");
        const QString nativeURL = QStringLiteral("file:///usr/share/applications/my editor.desktop");
        const QString nativeText = QStringLiteral("file:///usr/share/applications/my%20editor.desktop");
        QTest::newRow("copy web app") << web << "copy" << QStringList() << true << "uri-list=" + web + " | text=" + web;
        QTest::newRow("copy native app: the text of its file URL")
            << native << "copy" << QStringList() << true << "uri-list=" + nativeURL + " | text=" + nativeText;
        // The address with a space yields no URL. The copy reports false, and the expected empty
        // contents mean the earlier text is gone as well.
        QTest::newRow("copy of an address without URL leaves nothing") << "http://exa mple.org"
                                                                       << "copy" << QStringList() << false << "";
        QTest::newRow("drag web app") << web << "drag" << QStringList() << true << "uri-list=" + web + " | text=" + web;
        QTest::newRow("drag native app") << native << "drag" << QStringList() << true
                                         << "uri-list=" + nativeURL + " | text=" + nativeText;
        QTest::newRow("services native: URL then text adds the plain path")
            << native << "services" << QStringList { "text/uri-list", "text/plain" } << true
            << "uri-list=" + nativeURL + " | text=" + native;
        QTest::newRow("services native: text first is cleared by the URL")
            << native << "services" << QStringList { "text/plain", "text/uri-list" } << true << "uri-list=" + nativeURL;
        QTest::newRow("services web app") << web << "services" << QStringList { "text/uri-list", "text/plain" } << true
                                          << "uri-list=" + web + " | text=" + web;
        QTest::newRow("services web app without URL: the text only")
            << "http://exa mple.org"
            << "services" << QStringList { "text/uri-list", "text/plain" } << true << "text=http://exa mple.org";
        QTest::newRow("services: another type") << web << "services" << QStringList { "image/png" } << false << "";
        QTest::newRow("services: no path") << ""
                                           << "services" << QStringList { "text/plain" } << false << "";
    }
    void forms()
    {
        QFETCH(QString, path);
        QFETCH(QString, form);
        QFETCH(QStringList, types);
        QFETCH(bool, written);
        QFETCH(QString, expected);
        QMimeData data;
        // Earlier text, so each row shows what a form does to content already present. Copy and
        // drag replace it.
        data.setText(QStringLiteral("what was there before"));
        bool result = false;
        if (form == QLatin1String("copy"))
            result = AppPasteboard::writeCopy(path, &data);
        else if (form == QLatin1String("drag"))
            result = AppPasteboard::writeDrag(path, &data);
        else
            result = AppPasteboard::writeServices(path, types, &data);
        QCOMPARE(result, written);
        // A Services call that writes nothing is checked by its result only, not by its contents.
        if (form != QLatin1String("services") || written)
            QCOMPARE(contents(data), expected);
    }

    // A native app serves only the URL list, a web app serves both the URL list and text, and an
    // empty path serves nothing.
    void servedTypes()
    {
        const QString native = QStringLiteral("/opt/tool");
        const QString web = QStringLiteral("http://example.org");
        QVERIFY(AppPasteboard::servesType(native, QStringLiteral("text/uri-list")));
        QVERIFY(!AppPasteboard::servesType(native, QStringLiteral("text/plain")));
        QVERIFY(AppPasteboard::servesType(web, QStringLiteral("text/uri-list")));
        QVERIFY(AppPasteboard::servesType(web, QStringLiteral("text/plain")));
        QVERIFY(!AppPasteboard::servesType(QString(), QStringLiteral("text/uri-list")));
    }

    void webAddresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("host"); // empty: no web address
        QTest::newRow("https") << "https://example.org/a"
                               << "example.org";
        QTest::newRow("http, spaces around") << "  http://Example.org  "
                                             << "example.org";
        QTest::newRow("http prefix of another scheme") << "httpx://example.org"
                                                       << "";
        QTest::newRow("no host") << "http:relative/path"
                                 << "";
        QTest::newRow("a word") << "httpie"
                                << "";
        QTest::newRow("file") << "file:///etc/passwd"
                              << "";
        QTest::newRow("javascript") << "javascript:alert(1)"
                                    << "";
    }
    void webAddresses()
    {
        QFETCH(QString, text);
        QFETCH(QString, host);
        const std::optional<QUrl> url = AppPasteboard::webAddress(text);
        QCOMPARE(url.has_value(), !host.isEmpty());
        if (url)
            QCOMPARE(url->host(), host);
    }

    void classification_data()
    {
        QTest::addColumn<QStringList>("entries"); // "app", "doc", "missing", "web", "other"
        QTest::addColumn<PasteboardContentType>("expected");
        QTest::newRow("web address before an application")
            << QStringList { "web", "app" } << PasteboardContentType::files;
        QTest::newRow("application before a web address")
            << QStringList { "app", "web" } << PasteboardContentType::executables;
        QTest::newRow("document then application")
            << QStringList { "doc", "app" } << PasteboardContentType::executables;
        QTest::newRow("a document") << QStringList { "doc" } << PasteboardContentType::files;
        QTest::newRow("a missing file") << QStringList { "missing" } << PasteboardContentType::undefined;
        QTest::newRow("missing file then document") << QStringList { "missing", "doc" } << PasteboardContentType::files;
        QTest::newRow("another scheme") << QStringList { "other" } << PasteboardContentType::undefined;
        QTest::newRow("nothing") << QStringList {} << PasteboardContentType::undefined;
    }
    // Traced through the rows: an application first, or after a document, gives executables, yet a
    // web address first gives files even with an application after it. A missing file alone gives
    // undefined, but followed by a document it gives files. An ftp URL or an empty list gives
    // undefined.
    void classification()
    {
        QFETCH(QStringList, entries);
        QFETCH(PasteboardContentType, expected);
        // The desktop entry declares Type=Application. Both files are rewritten for each row, and
        // the missing entry points at a name never written.
        const QString app
            = write(QStringLiteral("tool.desktop"), "[Desktop Entry]\nType=Application\nName=Tool\nExec=true\n");
        const QString doc = write(QStringLiteral("notes.txt"), "notes");
        QList<QUrl> urls;
        for (const QString& entry : entries) {
            if (entry == QLatin1String("app"))
                urls << QUrl::fromLocalFile(app);
            else if (entry == QLatin1String("doc"))
                urls << QUrl::fromLocalFile(doc);
            else if (entry == QLatin1String("missing"))
                urls << QUrl::fromLocalFile(folder.filePath(QStringLiteral("gone.desktop")));
            else if (entry == QLatin1String("web"))
                urls << QUrl(QStringLiteral("https://example.org"));
            else
                urls << QUrl(QStringLiteral("ftp://example.org/file"));
        }
        QCOMPARE(AppPasteboard::classify(urls), expected);

        QMimeData data;
        data.setText(QStringLiteral("no URL list"));
        QVERIFY(!AppPasteboard::classify(&data)); // the content stays as it was
        data.setUrls(urls);
        // The MIME form gives the same answer as the list form. Even the row with no URLs expects
        // undefined here rather than no value.
        QCOMPARE(AppPasteboard::classify(&data), std::optional<PasteboardContentType>(expected));
    }
};

MAVU_TEST_MAIN(TestAppPasteboard)
#include "tst_apppasteboard.moc"
