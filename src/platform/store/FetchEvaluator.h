#pragma once
// A predicate resolved against one entity (keys turned into indexes, the compared text
// folded once), so that a fetch over many objects evaluates it quickly.
#include "platform/store/ObjectModel.h"
#include "platform/store/Predicate.h"

#include <vector>

namespace platform {

class ManagedObject;
class ManagedObjectContext;

struct CompiledPredicate {
    Predicate::Node::Kind kind = Predicate::Node::True;
    int attribute = -1;     // of the fetched entity, or of the relationship's destination
    int relationship = -1;  // Any, Count
    AttributeType type = AttributeType::String;
    Predicate::Operator op = Predicate::Equal;
    int options = 0;
    QVariant value;
    QString text;           // folded compared text
    std::vector<CompiledPredicate> parts;
    std::function<bool(const ManagedObject&)> test;
    // Any: the destination entity and the inverse relationship (-1 when unknown); once
    // prepared for a fetch, `members` flags by slot the fetched objects that match.
    int destination = -1;
    int inverse = -1;
    bool prepared = false;
    std::vector<uint8_t> members;
};

class FetchEvaluator {
public:
    static bool compile(const ManagedObjectModel& model, const EntityDescription& entity,
                        const Predicate& predicate, CompiledPredicate* out, QString* error);
    // Before a fetch over many objects of `entity`: resolves each Any once over the
    // destination's objects (few, such as tags) and keeps which fetched objects they reach.
    static void prepare(CompiledPredicate& p, const ManagedObjectContext& context, int entity);
    // `entity` and `slot` place the object in its context's lists; the object itself is only
    // read when the predicate needs more than kept folded texts.
    static bool evaluate(const CompiledPredicate& p, const ManagedObject& object);
    static bool evaluate(const CompiledPredicate& p, const ManagedObject* object,
                         const ManagedObjectContext& context, int entity, int slot);

private:
    static bool compareAttribute(const CompiledPredicate& p, const ManagedObject* object,
                                 const ManagedObjectContext& context, int entity, int slot);
};

} // namespace platform
