#pragma once
// The collection of the search benchmarks: `count` apps with made-up titles, every fourth with
// one of 200 tags, the first 500 in the category "Everything" (the rest in no category). The
// same random sequence (seeded 2026) gives the same collection on every run.
#include "model/App.h"
#include "model/Category.h"
#include "model/Tag.h"
#include "platform/store/ManagedObjectContext.h"
#include "BenchTitle.h"

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>

#include <functional>

namespace bench {

// Fills `context`; `iconOf(i)` is app i's icon data. Answers the category.
inline Category* fillSearchCollection(platform::ManagedObjectContext& context, int count,
                                      const std::function<QByteArray(int)>& iconOf)
{
    QRandomGenerator random(2026);
    QList<Tag*> tags;
    for (int i = 0; i < 200; ++i) {
        Tag* tag = context.insertNew<Tag>();
        tag->setName(makeTitle(random));
        tags << tag;
    }
    auto* category = context.insertNew<Category>();
    category->setName(QStringLiteral("Everything"));
    for (int i = 0; i < count; ++i) {
        App* app = context.insertNew<App>();
        app->setTitle(makeTitle(random));
        app->setPath(QStringLiteral("/apps/%1.desktop").arg(i));
        app->setIcon(iconOf(i));
        if (i % 4 == 0)
            app->tags().add(tags.at(int(random.bounded(tags.size()))));
        if (i < 500)
            category->apps().append(app);
    }
    return category;
}

} // namespace bench
