/*
 * Builds condition trees for fetches and evaluates them against managed objects. Each factory
 * wraps an immutable Node in a shared pointer, so copies of a Predicate share one tree.
 * FetchEvaluator::compile turns a tree into a CompiledPredicate for one entity: it resolves
 * attribute and relationship names to indexes and folds text operands once, and evaluate then
 * walks the compiled tree for each object. For Any conditions, prepare can first scan the
 * destination objects once and record which source slots match, after which evaluate only looks up
 * that entry. foldText and likeMatch hold the text rules that both paths share.
 */
#include "platform/store/Predicate.h"

#include "platform/store/FetchEvaluator.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"

namespace platform {

namespace {
// Gives a Node whose other fields keep their defaults (Equal, no options, no value), so each
// factory sets only what its kind reads.
Predicate::Node makeNode(Predicate::Node::Kind kind)
{
    Predicate::Node n;
    n.kind = kind;
    return n;
}
} // namespace

// The default Node has kind True, so a default-constructed predicate matches everything;
// truePredicate relies on this.
Predicate::Predicate() : m_node(std::make_shared<Node>()) {}

Predicate Predicate::truePredicate() { return Predicate(); }

Predicate Predicate::falsePredicate()
{
    return Predicate(std::make_shared<Node>(makeNode(Node::False)));
}

// The key is only looked up in compile, so a name the entity lacks fails there and not here.
Predicate Predicate::compare(const QString& key, Operator op, const QVariant& value, int options)
{
    Node n = makeNode(Node::Compare);
    n.key = key;
    n.op = op;
    n.value = value;
    n.options = options;
    return Predicate(std::make_shared<Node>(std::move(n)));
}

// keyPath joins a relationship and a destination attribute at the first dot, e.g. "tags.name";
// compile splits it.
Predicate Predicate::any(const QString& keyPath, Operator op, const QVariant& value, int options)
{
    Node n = makeNode(Node::Any);
    n.key = keyPath;
    n.op = op;
    n.value = value;
    n.options = options;
    return Predicate(std::make_shared<Node>(std::move(n)));
}

// The int is kept in the QVariant and compared in evaluate as a 64-bit count of related objects.
Predicate Predicate::count(const QString& relationship, Operator op, int value)
{
    Node n = makeNode(Node::Count);
    n.key = relationship;
    n.op = op;
    n.value = value;
    return Predicate(std::make_shared<Node>(std::move(n)));
}

// With no parts, the compiled Or loop finds no match and evaluates to false.
Predicate Predicate::orOf(const QList<Predicate>& parts)
{
    Node n = makeNode(Node::Or);
    n.parts = parts;
    return Predicate(std::make_shared<Node>(std::move(n)));
}

// Exactly one part is stored, which evaluate reads through parts.front().
Predicate Predicate::notOf(const Predicate& part)
{
    Node n = makeNode(Node::Not);
    n.parts = { part };
    return Predicate(std::make_shared<Node>(std::move(n)));
}

// The function is copied into the compiled predicate; an empty one evaluates to false.
Predicate Predicate::block(std::function<bool(const ManagedObject&)> test)
{
    Node n = makeNode(Node::Block);
    n.test = std::move(test);
    return Predicate(std::make_shared<Node>(std::move(n)));
}

// Compiles anew on every call, against the model of the object's context and the object's own
// entity, so name lookups and text folding are repeated per call. An object without a context, or
// a key its entity lacks, gives false.
bool Predicate::evaluate(const ManagedObject& object) const
{
    if (!object.managedObjectContext())
        return false;
    CompiledPredicate compiled;
    if (!FetchEvaluator::compile(object.managedObjectContext()->model(), object.entity(), *this, &compiled, nullptr))
        return false;
    return FetchEvaluator::evaluate(compiled, object);
}

// Pure-ASCII text takes a shortcut: it has no diacritics to strip, and for ASCII lowercasing gives
// what case folding would. Other text is decomposed to NFD and its combining marks removed, so "é"
// becomes "e" plus U+0301 and then "e"; case folding comes after, on the bare letters.
QString foldText(const QString& text, int options)
{
    bool ascii = true;
    for (QChar c : text) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return (options & Predicate::CaseInsensitive) ? text.toLower() : text;
    QString r = text;
    if (options & Predicate::DiacriticInsensitive) {
        r = r.normalized(QString::NormalizationForm_D);
        r.removeIf([](QChar c) {
            const auto cat = c.category();
            return cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining
                || cat == QChar::Mark_Enclosing;
        });
    }
    if (options & Predicate::CaseInsensitive)
        r = r.toCaseFolded();
    return r;
}

// Greedy matching with one backtrack point: star remembers the last '*' seen and mark the text
// position it started absorbing from. On a mismatch the '*' takes one more character and matching
// resumes after it. Example "abc" against "a*c": 'a' matches, '*' sets star=1, mark=1, 'c' fails
// on 'b', so t becomes 2, 'c' matches, the pattern is used up and the result is true.
bool likeMatch(QStringView text, QStringView pattern)
{
    qsizetype t = 0, p = 0, star = -1, mark = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == QLatin1Char('?') || pattern[p] == text[t])) {
            ++t;
            ++p;
        } else if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            star = p++;
            mark = t;
        } else if (star >= 0) {
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest, so "ab" matches "ab**"; any other unused pattern
    // character means no match.
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

// --- compiled evaluation

bool FetchEvaluator::compile(const ManagedObjectModel& model, const EntityDescription& entity,
                             const Predicate& predicate, CompiledPredicate* out, QString* error)
{
    // Fills out for one entity, recursing into out->parts for Or and Not. Fields common to all
    // kinds are copied first. On failure it returns false and, when error is given, the reason; in
    // a compound predicate compiling stops at the first failing part and keeps its reason.
    const Predicate::Node& n = predicate.node();
    out->kind = n.kind;
    out->op = n.op;
    out->options = n.options;
    out->value = n.value;
    out->test = n.test;
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // The operand is folded once here with the node's options, so compareAttribute folds only the
    // object's side; text stays empty for non-string attributes or an absent operand.
    auto prepareText = [&](AttributeType type) {
        out->type = type;
        if (type == AttributeType::String && n.value.isValid())
            out->text = foldText(n.value.toString(), n.options);
    };
    switch (n.kind) {
    case Predicate::Node::True:
    case Predicate::Node::False:
    case Predicate::Node::Block:
        return true;
    case Predicate::Node::Compare: {
        out->attribute = entity.attributeIndex(n.key);
        if (out->attribute < 0)
            return fail(QStringLiteral("%1 has no attribute %2").arg(entity.name, n.key));
        prepareText(entity.attributes[out->attribute].type);
        return true;
    }
    case Predicate::Node::Any: {
        // The relationship is the text before the first dot and the attribute the text after it:
        // "tags.name" gives relationship "tags" here and attribute "name" on its destination.
        // Without a dot, left(-1) returns the whole key, and the dot check then rejects it.
        const qsizetype dot = n.key.indexOf(QLatin1Char('.'));
        out->relationship = entity.relationshipIndex(n.key.left(dot));
        if (dot < 0 || out->relationship < 0)
            return fail(QStringLiteral("%1 has no relationship for %2").arg(entity.name, n.key));
        const EntityDescription* dest = model.entity(entity.relationships[out->relationship].destination);
        out->attribute = dest ? dest->attributeIndex(n.key.mid(dot + 1)) : -1;
        if (out->attribute < 0)
            return fail(QStringLiteral("%1: unknown key path %2").arg(entity.name, n.key));
        prepareText(dest->attributes[out->attribute].type);
        // Destination and inverse indexes serve only prepare; an inverse the destination lacks
        // leaves -1, and prepare then leaves the condition to the per-object walk.
        out->destination = model.entityIndex(dest->name);
        out->inverse = dest->relationshipIndex(entity.relationships[out->relationship].inverse);
        return true;
    }
    case Predicate::Node::Count:
        out->relationship = entity.relationshipIndex(n.key);
        if (out->relationship < 0)
            return fail(QStringLiteral("%1 has no relationship %2").arg(entity.name, n.key));
        return true;
    case Predicate::Node::Or:
    case Predicate::Node::Not:
        // parts is sized before recursing so each part compiles in place at its own index.
        out->parts.resize(n.parts.size());
        for (int i = 0; i < n.parts.size(); ++i)
            if (!compile(model, entity, n.parts[i], &out->parts[i], error))
                return false;
        return true;
    }
    return false;
}

namespace {
// Every operator is derived from == and < alone, so LessOrEqual is "not b<a". Text operators such
// as Contains reach default and give false here.
template <class T>
bool ordered(Predicate::Operator op, const T& a, const T& b)
{
    switch (op) {
    case Predicate::Equal: return a == b;
    case Predicate::NotEqual: return !(a == b);
    case Predicate::Less: return a < b;
    case Predicate::LessOrEqual: return !(b < a);
    case Predicate::Greater: return b < a;
    case Predicate::GreaterOrEqual: return !(a < b);
    default: return false;
    }
}
} // namespace

// Compares one attribute of object (a fetched object, or a destination object for Any) with the
// compiled operand; entity and slot locate it in the context for its stored folded text. For
// integers and booleans an absent value counts as 0, and an absent operand matches only NotEqual.
bool FetchEvaluator::compareAttribute(const CompiledPredicate& p, const ManagedObject* object,
                                      const ManagedObjectContext& context, int entity, int slot)
{
    const ManagedObject& o = *object;
    switch (p.type) {
    case AttributeType::Int16:
    case AttributeType::Int32:
    case AttributeType::Bool: {
        const QVariant v = o.attributeValue(p.attribute);
        const qint64 a = v.isValid() ? v.toLongLong() : 0;
        if (!p.value.isValid())
            return p.op == Predicate::NotEqual;
        return ordered<qint64>(p.op, a, p.value.toLongLong());
    }
    case AttributeType::Date: {
        const QVariant v = o.attributeValue(p.attribute);
        // With either side absent, dates are equal only when both are absent and unequal when just
        // one is; ordering gives false.
        if (!v.isValid() || !p.value.isValid())
            return p.op == Predicate::Equal ? v.isValid() == p.value.isValid()
                 : p.op == Predicate::NotEqual ? v.isValid() != p.value.isValid() : false;
        return ordered<qint64>(p.op, v.toDateTime().toMSecsSinceEpoch(), p.value.toDateTime().toMSecsSinceEpoch());
    }
    case AttributeType::Data: {
        const QVariant v = o.attributeValue(p.attribute);
        // Data compares bytes and answers only Equal and NotEqual; two absent values count as the
        // same.
        const bool same = v.isValid() == p.value.isValid() && (!v.isValid() || v.toByteArray() == p.value.toByteArray());
        return p.op == Predicate::Equal ? same : p.op == Predicate::NotEqual ? !same : false;
    }
    case AttributeType::String:
        break;
    }
    // Text: compare folded forms; the fully folded forms are kept by the context.
    QString scratch;
    QStringView view;
    bool present;
    // Only the exact combination of both folds uses the context's stored folded form; other option
    // sets fold the value here into scratch, which view points into and which is therefore
    // declared outside this branch.
    if (p.options == Predicate::CaseDiacriticInsensitive) {
        present = context.foldedText(entity, slot, p.attribute, object, &view);
    } else {
        const QVariant v = o.attributeValue(p.attribute);
        present = v.isValid();
        if (present) {
            scratch = foldText(v.toString(), p.options);
            view = scratch;
        }
    }
    // An absent text matches Equal only against an absent operand; text and ordering operators
    // never match it.
    if (!present || !p.value.isValid()) {
        const bool same = !present && !p.value.isValid();
        return p.op == Predicate::Equal ? same : p.op == Predicate::NotEqual ? !same : false;
    }
    switch (p.op) {
    case Predicate::Contains: return view.contains(p.text);
    case Predicate::BeginsWith: return view.startsWith(p.text);
    case Predicate::EndsWith: return view.endsWith(p.text);
    case Predicate::Like: return likeMatch(view, p.text);
    // The remaining operators order the folded forms by UTF-16 code units.
    default: return ordered<QStringView>(p.op, view, QStringView(p.text));
    }
}

// Precomputes an Any condition for every object of entity at once: it tests each live destination
// object once and, through the inverse relationship, marks the slots of the source objects related
// to it. members has one entry per slot of entity; once prepared is set, evaluate answers by
// lookup. Parts are prepared first, so an Any inside Or or Not is covered too.
void FetchEvaluator::prepare(CompiledPredicate& p, const ManagedObjectContext& context, int entity)
{
    for (CompiledPredicate& part : p.parts)
        prepare(part, context, entity);
    if (p.kind != Predicate::Node::Any || p.destination < 0 || p.inverse < 0)
        return;
    p.members.assign(context.m_byEntity[entity].size(), 0);
    const std::vector<ManagedObject*>& destinations = context.m_byEntity[p.destination];
    // Deleted destinations are skipped, and sources of another entity or with a slot beyond
    // members are not marked.
    for (size_t i = 0; i < destinations.size(); ++i) {
        if (context.isDeletedAt(p.destination, int(i))
            || !compareAttribute(p, destinations[i], context, p.destination, int(i)))
            continue;
        for (const ManagedObject* source : destinations[i]->relatedObjects(p.inverse))
            if (source->m_entityIndex == entity && size_t(source->m_slot) < p.members.size())
                p.members[size_t(source->m_slot)] = 1;
    }
    p.prepared = true;
}

// Reads the context, entity index and slot from the object, so the object must have a context.
bool FetchEvaluator::evaluate(const CompiledPredicate& p, const ManagedObject& o)
{
    return evaluate(p, &o, *o.managedObjectContext(), o.m_entityIndex, o.m_slot);
}

bool FetchEvaluator::evaluate(const CompiledPredicate& p, const ManagedObject* o,
                              const ManagedObjectContext& context, int entity, int slot)
{
    switch (p.kind) {
    case Predicate::Node::True: return true;
    case Predicate::Node::False: return false;
    case Predicate::Node::Block: return p.test && p.test(*o);
    case Predicate::Node::Compare: return compareAttribute(p, o, context, entity, slot);
    case Predicate::Node::Any:
        // A prepared Any answers from the membership table, a slot beyond it counting as no match.
        // Otherwise related objects are tested one by one, each with its own entity and slot so
        // the context can supply their folded text.
        if (p.prepared)
            return size_t(slot) < p.members.size() && p.members[size_t(slot)];
        for (const ManagedObject* r : o->relatedObjects(p.relationship))
            if (compareAttribute(p, r, context, r->m_entityIndex, r->m_slot))
                return true;
        return false;
    case Predicate::Node::Count:
        // E.g. count("categories", Equal, 0) matches objects with no related categories.
        return ordered<qint64>(p.op, o->relatedObjects(p.relationship).size(), p.value.toLongLong());
    case Predicate::Node::Or:
        for (const CompiledPredicate& part : p.parts)
            if (evaluate(part, o, context, entity, slot))
                return true;
        return false;
    case Predicate::Node::Not:
        return !evaluate(p.parts.front(), o, context, entity, slot);
    }
    return false;
}

} // namespace platform
