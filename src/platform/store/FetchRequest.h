#pragma once
// What to fetch from a context: the objects of one entity that satisfy the predicate, in the
// order of the sort descriptors (ties keep insertion order), at most `fetchLimit` of them
// (0: no limit).
#include "platform/store/Predicate.h"
#include "platform/store/SortDescriptor.h"

#include <QList>
#include <QString>

namespace platform {

struct FetchRequest {
    QString entityName;
    Predicate predicate;
    QList<SortDescriptor> sortDescriptors;
    int fetchLimit = 0;

    FetchRequest() = default;
    explicit FetchRequest(const QString& entity) : entityName(entity) {}
};

} // namespace platform
