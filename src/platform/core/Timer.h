#pragma once
// A one-shot or repeating timer on `platform::Clock`, so tests can drive it with virtual time.
#include <QObject>
#include <cstdint>
#include <functional>

namespace platform {

class Timer : public QObject {
    Q_OBJECT
public:
    explicit Timer(QObject* parent = nullptr);
    ~Timer() override;

    // Fires `timeout` after `interval` seconds, again every `interval` when `repeats`.
    void start(double interval, bool repeats = false);
    void stop();
    bool isActive() const { return m_scheduled != 0; }
    double interval() const { return m_interval; }
    bool repeats() const { return m_repeats; }

    // Convenience: a timer owned by `context` that calls `block` (stops with its owner).
    static Timer* scheduled(double interval, bool repeats, QObject* context, std::function<void()> block);

Q_SIGNALS:
    void timeout();

private:
    void arm();
    double m_interval = 0;
    bool m_repeats = false;
    uint64_t m_scheduled = 0;
};

} // namespace platform
