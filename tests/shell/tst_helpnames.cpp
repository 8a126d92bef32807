// README.md and the help pages name the keys and menus the program has: every menu path written
// "*Menu ▸ Item*" leads through the menu bar to an item, every "<Name> menu" is a menu of the
// bar, and every key chord (Ctrl+…, Alt+…, Shift+…) is one of docs/HACKING.md's key table,
// which tst_keytable holds to the program's real shortcuts (the global hot key by its default).
#include "BuildInfo.h"
#include "TestMain.h"
#include "platform/core/Application.h"
#include "platform/menu/Menu.h"
#include "shell/MainMenu.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

using platform::Application;
using platform::Menu;
using platform::MenuItem;

namespace {

QString helpSourceRoot()
{
    return QStringLiteral(MAVU_SOURCE_RESOURCES "/..");
}

QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Each document's text with its lines joined, so a name broken over two lines is read whole.
QList<std::pair<QString, QString>> helpDocuments()
{
    QList<std::pair<QString, QString>> texts;
    QStringList names { QStringLiteral("README.md") };
    for (const QString& page :
        QDir(helpSourceRoot() + QStringLiteral("/resources/Help")).entryList({ QStringLiteral("*.md") }))
        names << QStringLiteral("resources/Help/") + page;
    for (const QString& name : std::as_const(names)) {
        QString text = readText(helpSourceRoot() + QLatin1Char('/') + name);
        texts.append({ name, text.replace(QRegularExpression(QStringLiteral("\\s*\\n\\s*")), QStringLiteral(" ")) });
    }
    return texts;
}

// The item the titles lead to through the menu bar; none when a title is missing.
MenuItem* menuItemAtPath(const QStringList& titles)
{
    Menu* menu = Application::shared()->mainMenu();
    MenuItem* item = nullptr;
    for (const QString& title : titles) {
        item = menu ? menu->itemWithTitle(title) : nullptr;
        if (!item)
            return nullptr;
        menu = item->submenu();
    }
    return item;
}

} // namespace

class TestHelpNames : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        shell::buildMainMenu(Application::shared()->mainMenu());
        QVERIFY(helpDocuments().size() >= 4);
    }

    void menuPathsLeadToItems()
    {
        static const QRegularExpression path(QStringLiteral("\\*([^*]+ \u25B8 [^*]+)\\*"));
        // A path written another way ("View > Show Toolbar") would go unchecked.
        QStringList bar;
        for (const MenuItem* item : Application::shared()->mainMenu()->items())
            bar << QRegularExpression::escape(item->title());
        const QRegularExpression unchecked(
            QStringLiteral("\\b(?:") + bar.join(QLatin1Char('|')) + QStringLiteral(") (?:>|\u25B8) "));
        int paths = 0;
        for (const auto& [name, text] : helpDocuments()) {
            QString rest = text;
            for (auto it = path.globalMatch(text); it.hasNext();) {
                const QRegularExpressionMatch match = it.next();
                const QString written = match.captured(1);
                ++paths;
                QStringList titles = written.split(QStringLiteral(" \u25B8 "));
                for (QString& title : titles)
                    title = title.trimmed();
                QVERIFY2(menuItemAtPath(titles), qPrintable(name + QStringLiteral(": ") + written));
                rest.replace(match.captured(0), QString());
            }
            const QRegularExpressionMatch other = unchecked.match(rest);
            QVERIFY2(!other.hasMatch(),
                qPrintable(name + QStringLiteral(": \"") + rest.mid(other.capturedStart(), 40)
                    + QStringLiteral("…\" (write menu paths as *Menu \u25B8 Item*)")));
        }
        QVERIFY(paths > 5);
    }

    void namedMenusAreMenusOfTheBar()
    {
        static const QRegularExpression named(QStringLiteral("\\b([A-Z][A-Za-z]+) menu\\b"));
        for (const auto& [name, text] : helpDocuments()) {
            for (auto it = named.globalMatch(text); it.hasNext();) {
                const QString menu = it.next().captured(1);
                MenuItem* item = Application::shared()->mainMenu()->itemWithTitle(menu);
                QVERIFY2(item && item->submenu(),
                    qPrintable(name + QStringLiteral(": the ") + menu + QStringLiteral(" menu")));
            }
        }
    }

    void keysAreTheProgramsKeys()
    {
        QString table;
        for (const QString& line :
            readText(helpSourceRoot() + QStringLiteral("/docs/HACKING.md")).split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("| ")))
                table += line + QLatin1Char('\n');
        QVERIFY(table.contains(QLatin1String("| Ctrl+N |")));
        static const QRegularExpression chord(QStringLiteral("\\b(?:Ctrl|Alt|Shift|Super|Meta)(?:\\+[A-Za-z0-9]+)+"));
        for (const auto& [name, text] : helpDocuments()) {
            for (auto it = chord.globalMatch(text); it.hasNext();) {
                const QString keys = it.next().captured(0);
                const QRegularExpression inTable(
                    QStringLiteral("(?<![\\w+])") + QRegularExpression::escape(keys) + QStringLiteral("(?![\\w+])"));
                QVERIFY2(inTable.match(table).hasMatch(), qPrintable(name + QStringLiteral(": ") + keys));
            }
        }
    }
};

MAVU_TEST_MAIN(TestHelpNames)
#include "tst_helpnames.moc"
