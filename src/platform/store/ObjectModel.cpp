/*
 * Looks up entities, attributes and relationships by name and checks that a built model fits
 * together. Each lookup scans its list in order and returns the first match, so with duplicate
 * names the earlier one wins; an unknown name gives -1, or null from `entity`. Validation stops at
 * the first problem and writes its reason to `error` when one is given.
 */
#include "platform/store/ObjectModel.h"

namespace platform {

int EntityDescription::attributeIndex(const QString& name) const
{
    for (int i = 0; i < attributes.size(); ++i)
        if (attributes[i].name == name)
            return i;
    return -1;
}

int EntityDescription::relationshipIndex(const QString& name) const
{
    for (int i = 0; i < relationships.size(); ++i)
        if (relationships[i].name == name)
            return i;
    return -1;
}

int ManagedObjectModel::entityIndex(const QString& name) const
{
    for (int i = 0; i < entities.size(); ++i)
        if (entities[i].name == name)
            return i;
    return -1;
}

// The pointer points into `entities`, so changing that list may leave it dangling.
const EntityDescription* ManagedObjectModel::entity(const QString& name) const
{
    const int i = entityIndex(name);
    return i < 0 ? nullptr : &entities[i];
}

bool ManagedObjectModel::validate(QString* error) const
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    for (const EntityDescription& e : entities) {
        // An entity with 33 attributes fails here; 32 is the bit width of the uint32_t attribute
        // masks in ObjectSnapshot.
        if (e.attributes.size() > 32)
            return fail(QStringLiteral("%1 has more than 32 attributes").arg(e.name));
        for (const RelationshipDescription& r : e.relationships) {
            const EntityDescription* dest = entity(r.destination);
            if (!dest)
                return fail(QStringLiteral("%1.%2: unknown destination").arg(e.name, r.name));
            // Each relationship is checked from both ends. If A.items goes to B with inverse
            // owner, then B.owner must go to A with inverse items; a mismatch in either field
            // fails.
            const int inv = dest->relationshipIndex(r.inverse);
            if (inv < 0)
                return fail(QStringLiteral("%1.%2: unknown inverse").arg(e.name, r.name));
            const RelationshipDescription& back = dest->relationships[inv];
            if (back.destination != e.name || back.inverse != r.name)
                return fail(QStringLiteral("%1.%2: inverse does not point back").arg(e.name, r.name));
            // A relationship may be ordered on one side or on neither, but not on both.
            if (r.ordered && back.ordered)
                return fail(QStringLiteral("%1.%2: only one side may be ordered").arg(e.name, r.name));
        }
    }
    return true;
}

} // namespace platform
