// The tags panel lists the tags of the collection it is given, sorted by name.
#include "inspectors/TagsPanelViewController.h"
#include "model/CollectionModel.h"
#include "model/Tag.h"
#include "platform/store/ManagedObjectContext.h"
#include "TestMain.h"

#include <QtTest>

class TestTagsPanel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fetchTagsSortsByName()
    {
        platform::ManagedObjectContext context(CollectionModel::shared());
        for (const char* name : {"work10", "Games", "work9"})
            context.insertNew<Tag>()->setName(QString::fromLatin1(name));
        TagsPanelViewController panel;
        panel.fetchTags(); // no context: empty
        QVERIFY(panel.tags().isEmpty());
        panel.setManagedObjectContext(&context);
        panel.fetchTags();
        QStringList names;
        for (Tag* tag : panel.tags())
            names << tag->name();
        QCOMPARE(names, (QStringList{"Games", "work9", "work10"}));
    }
};

MAVU_TEST_MAIN(TestTagsPanel)
#include "tst_tagspanel.moc"
