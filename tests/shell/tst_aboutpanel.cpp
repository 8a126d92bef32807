// Help > About Mavu: one panel with the icon, name, version and licence line, white and floating
// above the collection windows; Escape closes it.
#include "BuildInfo.h"
#include "MenuRoad.h"
#include "TestMain.h"
#include "kit/Utility.h"
#include "model/DocController.h"
#include "model/Document.h"
#include "platform/core/Application.h"
#include "platform/core/Bundle.h"
#include "platform/window/Window.h"
#include "shell/AboutPanel.h"
#include "shell/AppDelegate.h"
#include "shell/MainMenu.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QtTest>

namespace {

// Only visible AboutPanel top-level widgets count, so a panel closed with Escape drops out of the
// list even if its object still exists.
QList<AboutPanel*> shownPanels()
{
    QList<AboutPanel*> panels;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* panel = qobject_cast<AboutPanel*>(widget); panel && panel->isVisible())
            panels << panel;
    return panels;
}

} // namespace

class TestAboutPanel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The menu is built once before any test, because menuBarAction finds Help > About Mavu
    // through the application's main menu.
    void initTestCase() { shell::buildMainMenu(platform::Application::shared()->mainMenu()); }

    void helpAboutShowsOnePanel()
    {
        AppDelegate delegate;
        auto* document
            = qobject_cast<Document*>(delegate.documentController()->openUntitledDocumentAndDisplay(true, nullptr));
        QVERIFY(document);
        QWidget* window = document->defaultWindow();
        QAction* about = testsupport::menuBarAction(window, { QStringLiteral("Help"), QStringLiteral("About Mavu") });
        QVERIFY(about);
        about->trigger();
        about->trigger(); // again: the same panel comes forward
        QCOMPARE(shownPanels().size(), 1);
        AboutPanel* panel = shownPanels().first();

        QCOMPARE(panel->nameLabel()->text(), QStringLiteral("Mavu"));
        // Adjacent string literals join at compile time, so the label must read exactly "Version
        // ", MAVU_VERSION, " (", MAVU_BUILD and ")" with nothing else around them.
        QCOMPARE(panel->versionLabel()->text(), QStringLiteral("Version " MAVU_VERSION " (" MAVU_BUILD ")"));
        QCOMPARE(panel->licenceLabel()->text(), AboutPanel::licenceLine());
        QVERIFY(!AboutPanel::licenceLine().isEmpty());
        const QImage icon = panel->iconLabel()->pixmap().toImage();
        QCOMPARE(icon.size(), QSize(128, 128));
        QCOMPARE(icon,
            platform::Bundle::main().image(QStringLiteral("MavuIcon")).toIcon().pixmap(QSize(128, 128)).toImage());
        // Every label is checked, not only the four named ones, so no text in the panel can be
        // read as rich-text markup.
        for (QLabel* label : panel->findChildren<QLabel*>())
            QCOMPARE(label->textFormat(), Qt::PlainText);

        // Floating with the collection windows, in front of them; white.
        QCOMPARE(panel->level(), Utility::shared().floatWindowLevel());
        // value(0) gives a null pointer on an empty window list, so an empty list makes the
        // comparison fail instead of crashing.
        QVERIFY(panel->level() >= static_cast<platform::Window*>(document->defaultWindow())->level());
        QCOMPARE(platform::Application::shared()->orderedWindows().value(0), panel);
        // The pixel at (2, 2) sits in the corner, away from the labels, so it shows the background
        // colour.
        QCOMPARE(panel->centralWidget()->grab().toImage().pixelColor(2, 2), QColor(Qt::white));
        QCOMPARE(platform::Application::shared()->keyWindow(), panel);

        QTest::keyClick(panel, Qt::Key_Escape);
        // Polled, because the panel may only disappear once the event loop has run after the key
        // press.
        QTRY_VERIFY(shownPanels().isEmpty());
        document->close();
    }
};

MAVU_TEST_MAIN(TestAboutPanel)
#include "tst_aboutpanel.moc"
