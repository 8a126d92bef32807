// Folded texts kept by the context and the substring scan that reads them: a search as you
// type over many objects compares each folded text in place, without evaluating a predicate
// tree per object.
#include "platform/store/ManagedObjectContext.h"

#include "platform/core/Dispatch.h"
#include "platform/store/FetchEvaluator.h"
#include "platform/store/ManagedObject.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

// Whether `needle` occurs in `text`, unit by unit (as QStringView::contains compares).
bool containsUnits(const char16_t* text, size_t length, const char16_t* needle, size_t needleLength)
{
    if (needleLength == 0)
        return true;
    if (needleLength > length)
        return false;
    const char16_t first = needle[0];
    const char16_t* const last = text + (length - needleLength);
    for (const char16_t* c = text; c <= last; ++c)
        if (*c == first && std::equal(needle + 1, needle + needleLength, c + 1))
            return true;
    return false;
}

bool isFoldedContains(const CompiledPredicate& p)
{
    return p.kind == Predicate::Node::Compare && p.type == AttributeType::String && p.op == Predicate::Contains
        && p.options == Predicate::CaseDiacriticInsensitive && p.value.isValid();
}

} // namespace

void ManagedObjectContext::foldColumn(int entity, int index) const
{
    if (m_textSearchPreparation)
        takeTextSearchPreparation(true);
    const std::vector<ManagedObject*>& objects = m_byEntity[entity];
    // Usually every text is folded already: one quick look over the states tells.
    const std::vector<uint8_t>& states = m_folded[entity][index].state;
    if (states.size() >= objects.size() && !std::memchr(states.data(), 0, states.size()))
        return;
    QStringView ignored;
    // Folding may start the column's buffer afresh part way (stale texts of renamed objects),
    // forgetting the texts folded before: a second pass folds those again.
    for (int pass = 0; pass < 2; ++pass) {
        bool complete = true;
        for (size_t i = 0; i < objects.size(); ++i) {
            const FoldColumn& column = m_folded[entity][index];
            if (i < column.state.size() && column.state[i] != 0)
                continue;
            complete = false;
            foldedText(entity, int(i), index, objects[i], &ignored);
        }
        if (complete)
            break;
    }
}

void ManagedObjectContext::FoldColumn::append(size_t at, const QString& text)
{
    const size_t begin = chars.size();
    bool ascii = true;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80) {
            ascii = false;
            break;
        }
        chars.push_back(u >= 'A' && u <= 'Z' ? char16_t(u + 32) : u);
    }
    if (!ascii) {
        chars.resize(begin);
        const QString folded = foldText(text, Predicate::CaseDiacriticInsensitive);
        chars.insert(chars.end(), folded.utf16(), folded.utf16() + folded.size());
    }
    start[at] = uint32_t(begin);
    length[at] = uint32_t(chars.size() - begin);
    liveChars += length[at];
    state[at] = 2;
}

bool ManagedObjectContext::FoldColumn::isEmpty() const
{
    return chars.empty() && std::all_of(state.begin(), state.end(), [](uint8_t s) { return s == 0; });
}

// A text, or the row it is still kept in: a collection just opened has made few of its objects'
// values, and the texts are read from their rows on the worker.
struct ManagedObjectContext::TextSearchPreparation {
    struct Text {
        QString text; // null: no text, or still in its row
        const StoredRows* rows = nullptr;
        uint32_t row = 0;
    };
    struct Job {
        int entity = 0;
        int attribute = 0;
        std::vector<Text> texts;
        // The rows the texts refer to, kept while the job reads them (the objects may make
        // their values meanwhile and let go of them).
        std::vector<QExplicitlySharedDataPointer<StoredRows>> rows;
        FoldColumn folded;
    };
    std::vector<Job> jobs;
    quint64 changes = 0;
    std::mutex mutex;
    std::condition_variable finishedCondition;
    bool finished = false;
};

void ManagedObjectContext::prepareTextSearchInBackground()
{
    using Preparation = TextSearchPreparation;
    if (m_textSearchPreparation)
        return; // one is under way
    auto preparation = std::make_shared<Preparation>();
    for (int e = 0; e < int(m_model->entities.size()); ++e) {
        const auto& attributes = m_model->entities[e].attributes;
        const std::vector<ManagedObject*>& objects = m_byEntity[e];
        for (int a = 0; a < int(attributes.size()); ++a) {
            if (!attributes[a].keepsFolded || attributes[a].type != AttributeType::String || objects.empty()
                || !m_folded[e][a].isEmpty())
                continue;
            Preparation::Job job{e, a, {}, {}, {}};
            job.texts.reserve(objects.size());
            for (const ManagedObject* o : objects) {
                if (const StoredRows* rows = o->m_values.storedRows()) {
                    if (job.rows.empty() || job.rows.back().data() != rows)
                        job.rows.emplace_back(const_cast<StoredRows*>(rows));
                    job.texts.push_back({QString(), rows, o->m_values.storedRow()});
                    continue;
                }
                const QVariant& v = o->m_values.at(a);
                job.texts.push_back({v.isValid() ? *static_cast<const QString*>(v.constData()) : QString()});
            }
            preparation->jobs.push_back(std::move(job));
        }
    }
    if (preparation->jobs.empty()) {
        Dispatch::mainAsync(this, [this] { Q_EMIT textSearchPrepared(); });
        return;
    }
    preparation->changes = m_changeCount;
    m_textSearchPreparation = preparation;
    QPointer<ManagedObjectContext> self(this);
    Dispatch::globalAsync([preparation, self] {
        for (Preparation::Job& job : preparation->jobs) {
            const size_t n = job.texts.size();
            FoldColumn& column = job.folded;
            column.state.assign(n, 1);
            column.start.assign(n, 0);
            column.length.assign(n, 0);
            for (size_t i = 0; i < n; ++i) {
                const Preparation::Text& text = job.texts[i];
                if (const QString t = text.rows ? text.rows->text(text.row, job.attribute) : text.text; !t.isNull())
                    column.append(i, t);
            }
            job.texts = {};
            job.rows = {};
        }
        {
            std::lock_guard lock(preparation->mutex);
            preparation->finished = true;
        }
        preparation->finishedCondition.notify_all();
        Dispatch::mainAsync([preparation, self] {
            if (!self)
                return;
            if (self->m_textSearchPreparation == preparation)
                self->takeTextSearchPreparation(false);
            Q_EMIT self->textSearchPrepared();
        });
    });
}

void ManagedObjectContext::takeTextSearchPreparation(bool wait) const
{
    const std::shared_ptr<TextSearchPreparation> preparation = m_textSearchPreparation;
    if (!preparation)
        return;
    {
        std::unique_lock lock(preparation->mutex);
        if (!preparation->finished && !wait)
            return;
        // What is left of the folding on the worker is less than folding everything again here.
        preparation->finishedCondition.wait(lock, [&] { return preparation->finished; });
    }
    m_textSearchPreparation.reset();
    // Kept only for the very graph they were made from (a file replaces the graph only of a
    // context that holds no objects, so no job runs then).
    if (m_changeCount != preparation->changes)
        return;
    for (TextSearchPreparation::Job& job : preparation->jobs) {
        FoldColumn& column = m_folded[job.entity][job.attribute];
        if (column.isEmpty() && m_byEntity[job.entity].size() == job.folded.state.size())
            column = std::move(job.folded);
    }
}

bool ManagedObjectContext::scanFoldedContains(const CompiledPredicate& p, int entity, const std::vector<int>* slots,
                                              QList<ManagedObject*>* found) const
{
    std::vector<const CompiledPredicate*> texts;
    std::vector<const std::vector<uint8_t>*> members;
    auto take = [&](const CompiledPredicate& part) {
        if (isFoldedContains(part)) {
            texts.push_back(&part);
            return true;
        }
        if (part.kind == Predicate::Node::Any && part.prepared) {
            members.push_back(&part.members);
            return true;
        }
        return false;
    };
    if (p.kind == Predicate::Node::Or) {
        for (const CompiledPredicate& part : p.parts)
            if (!take(part))
                return false;
    } else if (!isFoldedContains(p) || !take(p)) {
        return false;
    }
    if (texts.empty())
        return false;
    for (const CompiledPredicate* text : texts)
        foldColumn(entity, text->attribute);

    const std::vector<ManagedObject*>& objects = m_byEntity[entity];
    const std::vector<uint8_t>& deleted = m_deletedFlags[entity];
    auto test = [&](size_t i) {
        if (deleted[i])
            return;
        bool hit = false;
        for (const std::vector<uint8_t>* m : members)
            if (i < m->size() && (*m)[i]) {
                hit = true;
                break;
            }
        for (size_t t = 0; !hit && t < texts.size(); ++t) {
            const FoldColumn& column = m_folded[entity][texts[t]->attribute];
            if (column.state[i] != 2)
                continue;
            const QString& needle = texts[t]->text;
            hit = containsUnits(column.chars.data() + column.start[i], column.length[i],
                                reinterpret_cast<const char16_t*>(needle.utf16()),
                                size_t(needle.size()));
        }
        if (hit)
            found->append(objects[i]);
    };
    if (slots) {
        for (int i : *slots)
            test(size_t(i));
    } else {
        for (size_t i = 0; i < objects.size(); ++i)
            test(i);
    }
    return true;
}

} // namespace platform
