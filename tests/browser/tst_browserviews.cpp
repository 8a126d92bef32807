// The browser's small views and texts: the loading bar's fill, the move pad's picture and its
// dragging, the address label's text for pages, documents and video sites, the label that
// shortens long addresses in the middle, and the rewrite of the page's context menu.
#include "TestMain.h"
#include "TestSupport.h"
#include "browser/ContextMenuRewrite.h"
#include "browser/ModifierFlags.h"
#include "browser/StatusBarText.h"
#include "browser/WebBrowserPadView.h"
#include "browser/WebBrowserProgressIndicator.h"
#include "kit/MiddleElidedLabel.h"
#include "platform/menu/Menu.h"

#include <QApplication>
#include <QKeyEvent>
#include <QtTest>

namespace {

const QString Resources = QStringLiteral("/opt/mavu/share/resources");

QImage rendered(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

platform::MenuItem* identified(const QString& title, const QString& identifier)
{
    auto* item = new platform::MenuItem(title);
    item->setObjectName(identifier);
    return item;
}

QStringList visibleTitles(const platform::Menu& menu)
{
    QStringList titles;
    for (const platform::MenuItem* item : menu.items())
        if (!item->isHidden())
            titles << (item->isSeparatorItem() ? QStringLiteral("-") : item->title());
    return titles;
}

} // namespace

class TestBrowserViews : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void progressBarFill_data()
    {
        QTest::addColumn<double>("progression");
        QTest::addColumn<int>("filledColumns");
        QTest::newRow("empty") << 0.0 << 0;
        QTest::newRow("half") << 0.5 << 50;
        QTest::newRow("full") << 1.0 << 100;
        QTest::newRow("crept past full") << 1.01 << 100;
    }
    void progressBarFill()
    {
        QFETCH(double, progression);
        QFETCH(int, filledColumns);
        WebBrowserProgressIndicator bar;
        QCOMPARE(bar.progression(), 1.0);
        bar.resize(100, 4);
        bar.setProgression(progression);
        const QImage image = rendered(bar);
        for (int x = 0; x < 100; ++x) {
            const QColor expected = x < filledColumns ? WebBrowserProgressIndicator::barColor() : QColor(Qt::transparent);
            QCOMPARE(image.pixelColor(x, 0), expected);
            QCOMPARE(image.pixelColor(x, 3), expected);
        }
    }

    void padDrawsItsPictureAtTheLowerLeft()
    {
        WebBrowserPadView pad;
        pad.resize(50, 50);
        QImage picture(20, 10, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::blue);
        pad.setImage(picture);
        const QImage image = rendered(pad);
        QCOMPARE(image.pixelColor(5, 45), QColor(Qt::blue));
        QCOMPARE(image.pixelColor(19, 40), QColor(Qt::blue));
        QCOMPARE(image.pixelColor(5, 5), QColor(Qt::transparent));
        QCOMPARE(image.pixelColor(25, 45), QColor(Qt::transparent));
        QCOMPARE(WebBrowserPadView::movePadImage().deviceIndependentSize(), QSizeF(50, 50));
    }

    void padDragsAndFollows_data()
    {
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<bool>("withPicture");
        QTest::newRow("with picture") << false << true;
        QTest::newRow("without picture") << false << false;
        QTest::newRow("hidden") << true << true;
    }
    void padDragsAndFollows()
    {
        QFETCH(bool, hidden);
        QFETCH(bool, withPicture);
        QWidget window;
        window.resize(400, 300);
        WebBrowserPadView pad(&window);
        pad.setGeometry(10, 10, 50, 50);
        if (withPicture)
            pad.setImage(WebBrowserPadView::movePadImage());
        else
            QVERIFY(rendered(pad).allGray() && rendered(pad).pixelColor(25, 25).alpha() == 0);
        window.move(100, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        pad.setHidden(hidden);
        QCOMPARE(pad.isPadVisible(), !hidden);

        // The pad follows the pointer, centred under it.
        pad.followPointer(window.mapToGlobal(QPointF(200, 150)));
        QCOMPARE(pad.geometry(), hidden ? QRect(10, 10, 50, 50) : QRect(175, 125, 50, 50));

        // A press drags the window: here the window follows the pointer itself.
        const QPoint start = window.pos();
        const QPointF pressed = pad.mapToGlobal(QPointF(25, 25));
        QCOMPARE(pad.mouseDownAt(pressed), !hidden);
        QCOMPARE(pad.isDraggingWindow(), !hidden);
        if (!hidden) {
            QMouseEvent drag(QEvent::MouseMove, QPointF(25, 25), pressed + QPointF(30, 20), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&pad, &drag);
            QCOMPARE(window.pos(), start + QPoint(30, 20));
        }
    }

    void optionAlone_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("capsLock");
        QTest::addColumn<bool>("alone");
        QTest::newRow("Alt") << int(Qt::AltModifier) << false << true;
        QTest::newRow("nothing") << int(Qt::NoModifier) << false << false;
        QTest::newRow("Alt and Caps Lock") << int(Qt::AltModifier) << true << false;
        QTest::newRow("Alt and Shift") << int(Qt::AltModifier | Qt::ShiftModifier) << false << false;
        QTest::newRow("Alt and Ctrl") << int(Qt::AltModifier | Qt::ControlModifier) << false << false;
        QTest::newRow("Alt and Meta") << int(Qt::AltModifier | Qt::MetaModifier) << false << false;
        QTest::newRow("Alt on the keypad") << int(Qt::AltModifier | Qt::KeypadModifier) << false << false;
        QTest::newRow("Shift") << int(Qt::ShiftModifier) << false << false;
    }
    void optionAlone()
    {
        QFETCH(int, flags);
        QFETCH(bool, capsLock);
        QFETCH(bool, alone);
        QCOMPARE(browser::isOptionAlone(Qt::KeyboardModifiers(flags), capsLock), alone);
    }

    void modifiersAfterTheKey()
    {
        // X11 reports the modifiers as they were before the key.
        const QKeyEvent altDown(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
        QVERIFY(browser::isModifierKeyEvent(altDown));
        QCOMPARE(browser::modifiersAfter(altDown), Qt::AltModifier);
        const QKeyEvent shiftDown(QEvent::KeyPress, Qt::Key_Shift, Qt::AltModifier);
        QCOMPARE(browser::modifiersAfter(shiftDown), Qt::AltModifier | Qt::ShiftModifier);
        const QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
        QCOMPARE(browser::modifiersAfter(altUp), Qt::NoModifier);
        const QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::AltModifier, QStringLiteral("a"));
        QVERIFY(!browser::isModifierKeyEvent(letter));
        const QKeyEvent capsDown(QEvent::KeyPress, Qt::Key_CapsLock, Qt::NoModifier);
        QVERIFY(browser::isModifierKeyEvent(capsDown));
        QVERIFY(browser::capsLockAfter(capsDown, false));
        QVERIFY(!browser::capsLockAfter(capsDown, true));
    }

    void addressLabel_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<bool>("videoMode");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("toolTip");
        const QString home = Resources + QStringLiteral("/Web/home.html");
        const QString user = QStringLiteral("/home/ann/Documents/notes.md");
        const QString lookalike = QStringLiteral("/tmp/x") + Resources + QStringLiteral("/Help/Search.md");
        QTest::newRow("help document") << QUrl::fromLocalFile(Resources + QStringLiteral("/Help/Search.md")) << false
                                       << "Mavu Help" << "";
        QTest::newRow("start page") << QUrl::fromLocalFile(home) << false << "Mavu Browser" << "";
        QTest::newRow("user's document") << QUrl::fromLocalFile(user) << false << user << user;
        QTest::newRow("folder that only contains the resource path") << QUrl::fromLocalFile(lookalike) << false
                                                                    << lookalike << lookalike;
        QTest::newRow("web page") << QUrl(QStringLiteral("https://example.org/a?b=c#d")) << false
                                  << "https://example.org/a?b=c#d" << "https://example.org/a?b=c#d";
        QTest::newRow("page with a password") << QUrl(QStringLiteral("https://ann:secret@example.org/")) << false
                                              << "https://ann@example.org/" << "https://ann@example.org/";
        QTest::newRow("video player host") << QUrl(QStringLiteral("https://player.vimeo.com/video/1")) << true
                                           << "Vimeo.com Player" << "";
        QTest::newRow("video www host") << QUrl(QStringLiteral("https://www.youtube.com/tv#/watch?v=1")) << true
                                        << "Youtube.com Player" << "";
        QTest::newRow("video without host") << QUrl(QStringLiteral("about:blank")) << true << "Video" << "";
        QTest::newRow("video mode, local file") << QUrl::fromLocalFile(user) << true << user << user;
    }
    void addressLabel()
    {
        QFETCH(QUrl, url);
        QFETCH(bool, videoMode);
        QFETCH(QString, label);
        QFETCH(QString, toolTip);
        const std::optional<browser::StatusBarAddress> address = browser::statusBarAddress(url, Resources, videoMode);
        QVERIFY(address);
        QCOMPARE(address->label, label);
        QCOMPARE(address->toolTip, toolTip);
    }

    void noAddressLeavesTheLabel()
    {
        QVERIFY(!browser::statusBarAddress(QUrl(), Resources, false));
        QVERIFY(!browser::statusBarAddress(QUrl(), Resources, true));
    }

    void longAddressesShortenInTheMiddle()
    {
        MiddleElidedLabel label;
        label.resize(200, 20);
        const QString address = QStringLiteral("https://start.example.org/") + QString(400, u'x')
                                + QStringLiteral("<b>end</b>");
        label.setText(address);
        label.setPlainToolTip(address);
        QCOMPARE(label.textFormat(), Qt::PlainText);
        QCOMPARE(label.text(), address);
        const QString shown = label.displayedText();
        QVERIFY(shown.contains(QChar(0x2026)));
        QVERIFY(shown.startsWith(QLatin1String("https://")));
        QVERIFY(shown.endsWith(QLatin1String("</b>")));
        QVERIFY(label.fontMetrics().horizontalAdvance(shown) <= 200);
        // The tool tip shows the address as it is, not as markup.
        QVERIFY(label.toolTip().contains(QLatin1String("&lt;b&gt;end&lt;/b&gt;")));
        label.setText(QStringLiteral("https://short.example/"));
        QCOMPARE(label.displayedText(), QStringLiteral("https://short.example/"));
        QVERIFY(label.minimumSizeHint().width() == 0);
    }

    void contextMenuSites_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("site");
        QTest::newRow("YouTube") << "https://www.youtube.com/watch?v=1" << 0;
        QTest::newRow("Facebook") << "https://www.facebook.com/me" << 1;
        QTest::newRow("Twitter") << "https://twitter.com/home" << 2;
        QTest::newRow("Vimeo") << "https://vimeo.com/1" << 3;
        QTest::newRow("Twitch is not offered") << "https://www.twitch.tv/x" << -1;
        QTest::newRow("domain in the query counts") << "https://example.org/?from=youtube.com" << 0;
        QTest::newRow("Facebook before Vimeo") << "https://vimeo.com/?s=facebook.com" << 1;
        QTest::newRow("other") << "https://example.org/" << -1;
        QTest::newRow("none") << "" << -1;
    }
    void contextMenuSites()
    {
        QFETCH(QString, address);
        QFETCH(int, site);
        QCOMPARE(browser::contextMenuSite(address).value_or(-1), site);
    }

    void contextMenuRewrite_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("ofBrowser");
        QTest::addColumn<bool>("withSeparator");
        QTest::addColumn<QStringList>("titles");
        const QStringList top{"Open Link", "Open Frame in Current Window", "Open Image"};
        QTest::newRow("YouTube page")
            << "https://www.youtube.com/watch?v=1" << true << true
            << top + QStringList{"-", "YouTube", "Browser Size", "User-Agent", "-", "-", "Inspect Element"};
        QTest::newRow("Twitch page") << "https://www.twitch.tv/x" << true << true
                                     << top + QStringList{"-", "Browser Size", "User-Agent", "-", "-", "Inspect Element"};
        QTest::newRow("not a browser's page") << "https://vimeo.com/1" << false << true
                                              << top + QStringList{"-", "Vimeo", "-", "-", "Inspect Element"};
        QTest::newRow("menu without separator")
            << "https://example.org/" << true << false << top + QStringList{"-", "Browser Size", "User-Agent", "-"};
    }
    void contextMenuRewrite()
    {
        QFETCH(QString, address);
        QFETCH(bool, ofBrowser);
        QFETCH(bool, withSeparator);
        QFETCH(QStringList, titles);
        platform::Menu menu;
        menu.addItem(QStringLiteral("Open Link"));
        menu.addItem(identified(QStringLiteral("Open Link in New Window"), browser::OpenLinkInNewWindowIdentifier));
        menu.addItem(identified(QStringLiteral("Download Linked File"), browser::DownloadLinkedFileIdentifier));
        menu.addItem(identified(QStringLiteral("Open Frame in New Window"), browser::OpenFrameInNewWindowIdentifier));
        menu.addItem(identified(QStringLiteral("Open Image in New Window"), browser::OpenImageInNewWindowIdentifier));
        menu.addItem(identified(QStringLiteral("Download Image"), browser::DownloadImageIdentifier));
        menu.addItem(identified(QStringLiteral("Save Page"), browser::SavePageIdentifier));
        menu.addItem(identified(QStringLiteral("View Page Source"), browser::ViewSourceIdentifier));
        if (withSeparator) {
            menu.addSeparator();
            menu.addItem(QStringLiteral("Inspect Element"));
        }
        const QStringList siteNames{"YouTube", "Facebook", "Twitter", "Vimeo"};
        browser::ContextMenuSubmenus submenus;
        submenus.userAgent = [] { return new platform::MenuItem(QStringLiteral("User-Agent")); };
        submenus.browserSize = [] { return new platform::MenuItem(QStringLiteral("Browser Size")); };
        submenus.websiteActions = [&](int site) { return new platform::MenuItem(siteNames.value(site)); };
        browser::rewriteContextMenu(&menu, address, ofBrowser, submenus);
        QCOMPARE(visibleTitles(menu), titles);
        // Hidden, not removed.
        QCOMPARE(menu.numberOfItems(), titles.size() + 5);
    }

    void contextMenuWithoutMakers()
    {
        platform::Menu menu;
        menu.addItem(QStringLiteral("Back"));
        menu.addSeparator();
        browser::ContextMenuSubmenus submenus;
        submenus.userAgent = [] { return nullptr; };
        browser::rewriteContextMenu(&menu, QStringLiteral("https://youtube.com/"), true, submenus);
        QCOMPARE(visibleTitles(menu), (QStringList{"Back", "-", "-", "-"}));
    }
};

MAVU_TEST_MAIN(TestBrowserViews)
#include "tst_browserviews.moc"
