#include "grid/IconCache.h"

#include "grid/AppCollectionView.h"
#include "grid/IconDiskCache.h"
#include "model/App.h"
#include "platform/graphics/Image.h"
#include "platform/store/ManagedObjectContext.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QMutexLocker>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace {
// The cost of remembering that an app has no usable icon.
constexpr qint64 absentIconCost = 64;
// Marks a window whose first exposure has come.
constexpr char exposedBefore[] = "mavu-icons-exposed-before";

// The window shows a grid of apps, whose icons this cache decodes.
bool showsAGrid(QObject* object)
{
    const QWindow* window = qobject_cast<QWindow*>(object);
    if (!window)
        return false;
    const QWidgetList tops = QApplication::topLevelWidgets();
    const auto top = std::find_if(
        tops.begin(), tops.end(), [window](QWidget* widget) { return widget->windowHandle() == window; });
    return top != tops.end() && (*top)->findChild<AppCollectionView*>();
}

// The first exposure of a window showing a grid: true once for each such window. Every window
// is marked at its first exposure, so that the later ones of menus and dialogs are not looked
// through again.
bool firstExposureOfAGrid(QObject* window)
{
    if (window->property(exposedBefore).toBool())
        return false;
    window->setProperty(exposedBefore, true);
    return showsAGrid(window);
}

// The picture kept on disk for the data at that size, else decoded; `*digestToKeep` is then the
// data's digest, for keeping the picture once it has been delivered.
QImage findOrDecodeFitted(IconDiskCache* disk, const QByteArray& data, QSize pixels, QByteArray* digestToKeep)
{
    if (!disk)
        return platform::Image::decodeFitted(data, pixels);
    const QByteArray digest = IconDiskCache::digestOf(data);
    QImage image = disk->find(digest, pixels);
    if (image.isNull()) {
        image = platform::Image::decodeFitted(data, pixels);
        *digestToKeep = digest;
    }
    return image;
}
} // namespace

IconCache& IconCache::shared()
{
    static IconCache* cache = [] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const qreal dpr = screen ? std::max<qreal>(1, screen->devicePixelRatio()) : 1;
        // Kept to the very end: items released late in the shutdown still reach it.
        return new IconCache(qint64(defaultByteLimit * dpr * dpr));
    }();
    return *cache;
}

IconCache::IconCache(qint64 byteLimit, QObject* parent)
    : QObject(parent)
    , m_cache(byteLimit)
{
    // Two threads: decoding keeps up with scrolling without taking the machine.
    m_pool.setMaxThreadCount(2);
    m_pool.setObjectName(QStringLiteral("IconDecoding"));
    // One thread keeps the decoded pictures on disk, after they have reached their items: on a
    // first start each file written (and synced) there would otherwise hold back the first
    // window's icons. It runs only when a processor has nothing else to do (the scheduler's idle
    // class on Linux), so that on a machine of two cores it never slows the decoding or the
    // first paint; an entry it had no time for is decoded again on the next start.
    m_keeping.setMaxThreadCount(1);
    m_keeping.setThreadPriority(QThread::IdlePriority);
    m_keeping.setObjectName(QStringLiteral("IconKeeping"));
}

IconCache::~IconCache()
{
    watchPaints(false);
    {
        QMutexLocker lock(&m_doneLock);
        m_aheadQueue.clear();
    }
    m_pool.waitForDone();
    m_keeping.waitForDone();
}

void IconCache::keepDecodedIconsIn(const QString& directory)
{
    m_pool.waitForDone();
    m_keeping.waitForDone();
    m_disk = directory.isEmpty() ? nullptr : std::make_unique<IconDiskCache>(directory);
}

IconCache::Key IconCache::keyFor(App* app, QSize pixels) const
{
    return Key{ app->managedObjectContext(), app, pixels };
}

bool IconCache::contains(App* app, QSize pixelSize) const
{
    return app && m_cache.contains(keyFor(app, pixelSize));
}

QImage IconCache::request(App* app, QSize pixelSize, qreal dpr, bool* known)
{
    if (known)
        *known = false;
    if (!app || pixelSize.isEmpty())
        return {};
    // The window's own requests say what it shows from now on.
    adoptAheadDecodes(true);
    const Key key = keyFor(app, pixelSize);
    if (const QImage* found = m_cache.object(key)) {
        if (known)
            *known = true;
        return *found;
    }
    watchContext(app);
    if (auto running = m_running.find(key); running != m_running.end()) {
        if (++running->wanted.askers == 1) {
            QMutexLocker lock(&m_doneLock);
            m_withdrawn.remove(key); // wanted again before its turn came
        }
        return {};
    }
    if (auto following = m_following.find(key); following != m_following.end()) {
        ++following->wanted.askers;
        return {};
    }
    auto wanted = std::find_if(m_wanted.begin(), m_wanted.end(), [&](const Wanted& w) { return w.key == key; });
    Wanted entry{ key, app, pixelSize, dpr, 0 };
    if (wanted != m_wanted.end()) {
        entry = *wanted;
        m_wanted.erase(wanted);
    }
    ++entry.askers;
    m_wanted.push_back(entry); // the newest request is the one on screen now
    pump();
    if (const QImage* found = m_cache.object(key)) {
        if (known)
            *known = true;
        return *found;
    }
    return {};
}

void IconCache::release(App* app, QSize pixelSize)
{
    if (!app)
        return;
    const Key key = keyFor(app, pixelSize);
    if (auto running = m_running.find(key); running != m_running.end()) {
        running->wanted.askers = std::max(0, running->wanted.askers - 1);
        if (running->wanted.askers == 0) {
            QMutexLocker lock(&m_doneLock);
            m_withdrawn.insert(key); // skipped if its turn has not come yet
        }
        return;
    }
    if (auto following = m_following.find(key); following != m_following.end()) {
        if (--following->wanted.askers <= 0)
            m_following.erase(following);
        return;
    }
    auto wanted = std::find_if(m_wanted.begin(), m_wanted.end(), [&](const Wanted& w) { return w.key == key; });
    if (wanted != m_wanted.end() && --wanted->askers <= 0)
        m_wanted.erase(wanted);
}

void IconCache::clear()
{
    m_cache.clear();
    m_holderOfContent.clear();
    m_wanted.clear();
    adoptAheadDecodes(true);
    for (Running& running : m_running)
        running.stale = true;
    for (Running& following : m_following)
        following.stale = true;
}

bool IconCache::decodesAtOnce(const QByteArray& data)
{
    const QSize declared = platform::Image::declaredPixelSize(data);
    return !declared.isValid() || qint64(declared.width()) * declared.height() <= cheapPixelCount;
}

IconCache::ContentKey IconCache::contentKeyOf(const QByteArray& data, QSize pixels)
{
    return ContentKey{qHash(data), data.size(), pixels};
}

bool IconCache::mayHandOutMore() const
{
    if (m_running.size() >= maxRunning)
        return false;
    if (m_running.size() < minRunning)
        return true;
    qint64 bytes = 0;
    for (const Running& running : m_running)
        bytes += running.content.bytes;
    return bytes < maxRunningBytes;
}

void IconCache::decodeAhead(const QList<App*>& apps, QSize pixelSize, qreal dpr)
{
    if (pixelSize.isEmpty())
        return;
    qint64 bytes = 0;
    QSet<ContentKey> contents;
    for (const Running& ahead : std::as_const(m_aheadOf))
        contents.insert(ahead.content);
    std::vector<Ahead> queued;
    for (App* app : apps) {
        if (!app || bytes >= maxRunningBytes)
            continue;
        const Key key = keyFor(app, pixelSize);
        if (m_cache.contains(key) || m_running.contains(key) || m_following.contains(key) || m_aheadOf.contains(key))
            continue;
        // Read now: the decoding threads never touch the collection.
        QByteArray data = app->iconUnretained();
        const ContentKey content = contentKeyOf(data, pixelSize);
        if (decodesAtOnce(data))
            continue; // decoded at once when asked for
        // An app of the same data as one decoded ahead gets its picture when asked for, as
        // any request for data under way or cached does.
        if (contents.contains(content))
            continue;
        contents.insert(content);
        watchContext(app);
        m_aheadOf.insert(key, Running{ Wanted{ key, app, pixelSize, dpr, 0 }, content, false });
        bytes += data.size();
        queued.push_back(Ahead{ key, std::move(data), dpr });
    }
    if (queued.empty())
        return;
    watchPaints(true);
    bool working = false;
    {
        QMutexLocker lock(&m_doneLock);
        for (Ahead& ahead : queued)
            m_aheadQueue.push_back(std::move(ahead));
        working = std::exchange(m_aheadWorking, true);
    }
    // One worker takes the queued decodes in turn, without the main thread, which is busy
    // making the window meanwhile: on a machine of two cores a second one would slow that.
    if (!working) {
        m_pool.start([this, disk = m_disk.get()] {
            for (;;) {
                Ahead ahead;
                {
                    QMutexLocker lock(&m_doneLock);
                    if (m_aheadQueue.empty()) {
                        m_aheadWorking = false;
                        return;
                    }
                    ahead = std::move(m_aheadQueue.front());
                    m_aheadQueue.pop_front();
                }
                decodeOnThread(disk, ahead.key, ahead.data, ahead.dpr, false);
            }
        });
    }
}

void IconCache::adoptAheadDecodes(bool dropWaiting)
{
    if (m_aheadOf.isEmpty())
        return;
    QSet<Key> waiting;
    {
        QMutexLocker lock(&m_doneLock);
        for (const Ahead& ahead : m_aheadQueue)
            waiting.insert(ahead.key);
        if (dropWaiting)
            m_aheadQueue.clear();
    }
    // A decode begun ahead is under way like any other (or done, its result waiting for
    // delivery); the others wait in the queue, or are dropped with it.
    for (auto entry = m_aheadOf.begin(); entry != m_aheadOf.end();) {
        if (!waiting.contains(entry.key())) {
            m_running.insert(entry.key(), *entry);
            entry = m_aheadOf.erase(entry);
        } else {
            ++entry;
        }
    }
    if (dropWaiting)
        m_aheadOf.clear();
}

void IconCache::decodeOnThread(
    IconDiskCache* disk, const Key& key, const QByteArray& data, qreal dpr, bool mayBeWithdrawn)
{
    const QSize pixels = key.pixels;
    QImage image;
    QByteArray digestToKeep;
    bool skipped = false;
    if (mayBeWithdrawn) {
        QMutexLocker lock(&m_doneLock);
        skipped = m_withdrawn.remove(key);
    }
    if (!skipped) {
        image = findOrDecodeFitted(disk, data, pixels, &digestToKeep);
        image.setDevicePixelRatio(dpr);
    }
    {
        QMutexLocker lock(&m_doneLock);
        m_done.push_back(Decoded{ key, image, skipped });
        m_decodeDone.wakeAll();
        if (!m_deliveryPosted) {
            m_deliveryPosted = true;
            QMetaObject::invokeMethod(this, &IconCache::deliver, Qt::QueuedConnection);
        }
    }
    if (!digestToKeep.isEmpty())
        m_keeping.start([disk, digestToKeep, pixels, image] { disk->store(digestToKeep, pixels, image); });
}

void IconCache::pump()
{
    while (mayHandOutMore() && !m_wanted.empty()) {
        Wanted wanted = m_wanted.back();
        m_wanted.pop_back();
        if (!wanted.app)
            continue;
        // Read now, just before decoding; the decoder owns the only copy.
        const QByteArray data = wanted.app->iconUnretained();
        const ContentKey content = contentKeyOf(data, wanted.pixels);
        if (auto holder = m_holderOfContent.find(content); holder != m_holderOfContent.end()) {
            if (const QImage* same = m_cache.object(*holder)) {
                QImage image = *same;
                image.setDevicePixelRatio(wanted.dpr);
                store(wanted, image);
                continue;
            }
            m_holderOfContent.erase(holder); // its picture has left the cache
        }
        const bool sameUnderway = std::any_of(m_running.cbegin(), m_running.cend(),
                                              [&](const Running& running) { return running.content == content; });
        if (sameUnderway) {
            m_following.insert(wanted.key, Running{wanted, content, false});
            continue;
        }
        if (decodesAtOnce(data)) {
            QImage image = platform::Image::decodeFitted(data, wanted.pixels);
            image.setDevicePixelRatio(wanted.dpr);
            store(wanted, image);
            m_holderOfContent.insert(content, wanted.key);
            continue;
        }
        const Key key = wanted.key;
        const qreal dpr = wanted.dpr;
        m_running.insert(key, Running{wanted, content, false});
        watchPaints(true);
        m_pool.start([this, data, key, dpr, disk = m_disk.get()] { decodeOnThread(disk, key, data, dpr, true); });
    }
}

void IconCache::deliver()
{
    adoptAheadDecodes(false);
    std::vector<Decoded> done;
    {
        QMutexLocker lock(&m_doneLock);
        done.swap(m_done);
        m_deliveryPosted = false;
        // Withdrawn after its decode began: nothing is left to skip.
        for (const Decoded& decoded : done)
            m_withdrawn.remove(decoded.key);
    }
    for (Decoded& decoded : done) {
        auto running = m_running.find(decoded.key);
        if (running == m_running.end())
            continue;
        const Running finished = *running;
        m_running.erase(running);
        // The requests for the same data get the same picture (or ask again when it is stale).
        std::vector<Running> served{finished};
        for (auto following = m_following.begin(); following != m_following.end();) {
            if (following->content == finished.content) {
                served.push_back(*following);
                following = m_following.erase(following);
            } else {
                ++following;
            }
        }
        for (const Running& request : served) {
            if (!request.wanted.app)
                continue;
            if (request.stale || finished.stale || decoded.skipped) {
                // Decoded from data that has changed since, or skipped: decode again for whoever
                // still asks.
                if (request.wanted.askers > 0)
                    m_wanted.push_back(request.wanted);
                continue;
            }
            QImage image = decoded.image;
            image.setDevicePixelRatio(request.wanted.dpr);
            store(request.wanted, image);
            m_holderOfContent.insert(request.content, request.wanted.key);
        }
    }
    pump();
    if (m_running.empty())
        watchPaints(false);
}

void IconCache::watchPaints(bool watch)
{
    QCoreApplication* program = QCoreApplication::instance();
    if (watch == m_watchingPaints || !program)
        return;
    m_watchingPaints = watch;
    if (watch)
        program->installEventFilter(this);
    else
        program->removeEventFilter(this);
}

bool IconCache::eventFilter(QObject* watched, QEvent* event)
{
    // A window is about to paint (the first paint of a window comes with its exposure; later
    // ones with its update requests): decodes that finished since the last delivery reach their
    // items now and are drawn in this paint, instead of the next. The posted delivery comes
    // after the paint while the main thread is busy, as it is while a window first shows.
    if (event->type() == QEvent::UpdateRequest || event->type() == QEvent::Expose) {
        // A grid's first paint: rather than its placeholders now and a second paint once the
        // last few icons are in, the icons under way are waited for a moment. Other windows
        // (menus, dialogs, browsers) draw no icons of the cache and never wait.
        const bool waitForIcons = event->type() == QEvent::Expose && firstExposureOfAGrid(watched);
        bool finished = false;
        {
            QMutexLocker lock(&m_doneLock);
            if (waitForIcons) {
                QDeadlineTimer deadline(maxFirstPaintWait);
                while (m_done.size() < size_t(m_running.size()) && !deadline.hasExpired())
                    m_decodeDone.wait(&m_doneLock, deadline);
            }
            finished = !m_done.empty();
        }
        if (finished)
            deliver();
    }
    return QObject::eventFilter(watched, event);
}

void IconCache::store(const Wanted& wanted, const QImage& image)
{
    const qint64 cost = image.isNull() ? absentIconCost : std::max<qint64>(image.sizeInBytes(), absentIconCost);
    m_cache.insert(wanted.key, new QImage(image), cost);
    Q_EMIT iconReady(wanted.app, wanted.pixels);
}

void IconCache::waitForDecoding()
{
    while (!m_running.isEmpty() || !m_wanted.empty() || !m_following.isEmpty() || !m_aheadOf.isEmpty()) {
        pump();
        m_pool.waitForDone();
        deliver();
    }
    m_keeping.waitForDone();
}

void IconCache::watchContext(App* app)
{
    platform::ManagedObjectContext* context = app->managedObjectContext();
    if (!context || m_watchedContexts.contains(context))
        return;
    const void* address = context;
    // An edited app (its icon perhaps) is decoded afresh; a closed collection leaves nothing.
    m_watchedContexts.insert(address,
        connect(context, &platform::ManagedObjectContext::objectsDidChange, this,
                [this](const QList<platform::ManagedObject*>& inserted, const QList<platform::ManagedObject*>& updated,
                       const QList<platform::ManagedObject*>& deleted) {
                    for (const platform::ManagedObject* object : inserted) // edited before its first save
                        forgetApp(object);
                    for (const platform::ManagedObject* object : updated)
                        forgetApp(object);
                    for (const platform::ManagedObject* object : deleted)
                        forgetApp(object);
                }));
    connect(context, &QObject::destroyed, this, [this, address] { forgetContext(address); });
}

void IconCache::forgetApp(const void* object)
{
    // Its entries may hold another picture once decoded again.
    m_holderOfContent.removeIf([object](const auto& holder) { return holder.value().object == object; });
    const QList<Key> keys = m_cache.keys();
    for (const Key& key : keys)
        if (key.object == object)
            m_cache.remove(key);
    for (QHash<Key, Running>* underway : {&m_running, &m_following, &m_aheadOf})
        for (Running& running : *underway)
            if (running.wanted.key.object == object)
                running.stale = true;
}

void IconCache::forgetContext(const void* context)
{
    m_holderOfContent.removeIf([context](const auto& holder) { return holder.value().context == context; });
    m_watchedContexts.remove(context);
    const QList<Key> keys = m_cache.keys();
    for (const Key& key : keys)
        if (key.context == context)
            m_cache.remove(key);
    std::erase_if(m_wanted, [&](const Wanted& w) { return w.key.context == context; });
    for (QHash<Key, Running>* underway : {&m_running, &m_following, &m_aheadOf})
        for (Running& running : *underway)
            if (running.wanted.key.context == context)
                running.stale = true;
}
