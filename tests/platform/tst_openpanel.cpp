// The open panel's file list under names of the program's choosing: listed and sorted by those
// names, while what the person picks is still the files themselves.
#include "TestMain.h"
#include "platform/dialog/OpenPanel.h"

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

class TestOpenPanel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pickingFilesListedByName()
    {
        QTemporaryDir folder;
        const QHash<QString, QString> names { { folder.filePath(QStringLiteral("b.desktop")), QStringLiteral("Zebra") },
            { folder.filePath(QStringLiteral("z.desktop")), QStringLiteral("Alpha") } };
        for (auto it = names.cbegin(); it != names.cend(); ++it) {
            QFile file(it.key());
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::ExistingFiles);
        dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Import"));
        dialog.setDirectory(folder.path());
        platform::listFilesByDisplayName(&dialog, [&](const QString& path) { return names.value(path); });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        // The dialog's file list, in whichever of its two views it shows.
        QAbstractItemView* list = nullptr;
        for (const char* name : { "listView", "treeView" })
            if (auto* view = dialog.findChild<QAbstractItemView*>(QLatin1String(name)); view && view->isVisible())
                list = view;
        QVERIFY(list);
        QTRY_COMPARE(list->model()->rowCount(list->rootIndex()), 2);
        // Listed by name: Alpha (z.desktop) above Zebra (b.desktop).
        const QModelIndex first = list->model()->index(0, 0, list->rootIndex());
        const QModelIndex second = list->model()->index(1, 0, list->rootIndex());
        QCOMPARE(first.data(QFileSystemModel::FileNameRole).toString(), QStringLiteral("z.desktop"));
        QCOMPARE(second.data(QFileSystemModel::FileNameRole).toString(), QStringLiteral("b.desktop"));

        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(first).center());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, list->visualRect(second).center());
        QPushButton* import = nullptr;
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("Import"))
                import = button;
        QVERIFY(import);
        // The name field, whose text a person can edit and the dialog opens, names the files.
        auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(field);
        QCOMPARE(field->text(), QStringLiteral("\"z.desktop\" \"b.desktop\""));
        QTRY_VERIFY(import->isEnabled());
        QTest::mouseClick(import, Qt::LeftButton);

        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QStringList chosen = dialog.selectedFiles();
        chosen.sort();
        QCOMPARE(chosen,
            QStringList(
                { folder.filePath(QStringLiteral("b.desktop")), folder.filePath(QStringLiteral("z.desktop")) }));
    }
};

MAVU_TEST_MAIN(TestOpenPanel)
#include "tst_openpanel.moc"
