#pragma once
// Conditions of a fetch request, combined from simple conditions:
//   Predicate::compare("path", Predicate::Equal, path)
//   Predicate::compare("title", Predicate::Contains, text, Predicate::CaseDiacriticInsensitive)
//   Predicate::any("tags.name", Predicate::Contains, text, Predicate::CaseDiacriticInsensitive)
//   Predicate::count("categories", Predicate::Equal, 0)
//   Predicate::orOf({...}), notOf, truePredicate(), falsePredicate()
// Keys name attributes of the fetched entity; `any` walks one to-many relationship to an
// attribute of its destination. A key the entity does not have makes the fetch fail.
// Comparing with an absent value: `Equal` to an invalid QVariant matches absent values only;
// ordering and text operators never match an absent value.
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

namespace platform {

class ManagedObject;

class Predicate {
public:
    enum Operator { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual,
                    Contains, BeginsWith, EndsWith,
                    Like }; // Like: '*' any run of characters, '?' one character
    enum Option { NoOption = 0, CaseInsensitive = 1, DiacriticInsensitive = 2,
                  CaseDiacriticInsensitive = 3 };

    Predicate(); // always true
    static Predicate truePredicate();
    static Predicate falsePredicate();
    static Predicate compare(const QString& key, Operator op, const QVariant& value, int options = NoOption);
    static Predicate any(const QString& keyPath, Operator op, const QVariant& value, int options = NoOption);
    static Predicate count(const QString& relationship, Operator op, int value);
    static Predicate orOf(const QList<Predicate>& parts);  // empty: false
    static Predicate notOf(const Predicate& part);
    // A condition written in C++; evaluated as given.
    static Predicate block(std::function<bool(const ManagedObject&)> test);

    // Evaluates against one object (resolving keys by name: fetches compile it instead).
    bool evaluate(const ManagedObject& object) const;

    struct Node;
    const Node& node() const { return *m_node; }

private:
    explicit Predicate(std::shared_ptr<const Node> node) : m_node(std::move(node)) {}
    std::shared_ptr<const Node> m_node;
};

struct Predicate::Node {
    enum Kind { True, False, Compare, Any, Count, Or, Not, Block };
    Kind kind = True;
    QString key;       // attribute, "relationship.attribute" or relationship
    Operator op = Equal;
    QVariant value;
    int options = NoOption;
    QList<Predicate> parts;
    std::function<bool(const ManagedObject&)> test;
};

// Case and diacritic folding used by text comparisons ("Été" and "ete" fold alike).
QString foldText(const QString& text, int options);
// Wildcard match of folded texts.
bool likeMatch(QStringView text, QStringView pattern);

} // namespace platform
