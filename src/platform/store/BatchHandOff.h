#pragma once
// Batches handed from a thread that reads to the thread that builds from them, so that the two
// work side by side. The reading side ends every run with a batch that says so (its last rows,
// a failure); the building side takes batches until that one, or cancels and stops taking.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace platform {

template <typename Batch>
class BatchHandOff {
public:
    void push(Batch batch)
    {
        {
            std::lock_guard lock(m_mutex);
            m_batches.push_back(std::move(batch));
        }
        m_ready.notify_one();
    }

    // The next batch, waiting for the reading side while there is none.
    Batch take()
    {
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [this] { return !m_batches.empty(); });
        Batch batch = std::move(m_batches.front());
        m_batches.pop_front();
        return batch;
    }

    // The building side wants no more: the reading side stops at its next look.
    void cancel() { m_cancelled.store(true, std::memory_order_relaxed); }
    bool cancelled() const { return m_cancelled.load(std::memory_order_relaxed); }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<Batch> m_batches;
    std::atomic<bool> m_cancelled { false };
};

} // namespace platform
