#pragma once
// One key of a fetch's order. Absent values sort before every value when ascending (and after
// every value when descending). Texts compare by code point (Plain), by the user's locale
// without regard to case (LocalizedCaseInsensitive) or as a file manager lists names: locale,
// no case, digits as numbers (LocalizedStandard). A comparator, when given, replaces them; it
// answers <0, 0 or >0 for two values of the key (absent values included).
#include <QString>
#include <QVariant>
#include <functional>

namespace platform {

struct SortDescriptor {
    enum Comparison { Plain, LocalizedCaseInsensitive, LocalizedStandard };
    QString key;
    bool ascending = true;
    Comparison comparison = Plain;
    std::function<int(const QVariant&, const QVariant&)> comparator;

    SortDescriptor() = default;
    SortDescriptor(const QString& k, bool asc = true, Comparison c = Plain)
        : key(k), ascending(asc), comparison(c) {}
    static SortDescriptor withComparator(const QString& key, bool ascending,
                                         std::function<int(const QVariant&, const QVariant&)> comparator)
    {
        SortDescriptor d(key, ascending);
        d.comparator = std::move(comparator);
        return d;
    }
};

} // namespace platform
