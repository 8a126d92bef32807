#pragma once
// The apps' icons as the grid draws them: each decoded once, at the pixel size it is drawn at,
// and kept in a cache bounded by bytes that forgets the least recently shown first, so that
// scrolling back is instant and scrolling through any number of apps never grows memory past
// the bound.
//
// A grid item asks with `request` when it is configured (never while painting). A cached icon
// comes back at once; otherwise the item draws the default icon and `iconReady` follows when
// the decoded icon is in the cache. The stored PNG data is read from the collection only just
// before decoding (never kept beside the picture); data of a large picture is decoded on a
// small pool of background threads, a screen of icons handed to them at a time, newest request
// first, and an item that scrolls away before its turn withdraws its request with `release`.
// Decodes finished while the main thread was busy reach their items before the next paint of a
// window (while decodes are under way the cache watches the program's paint requests), so a
// window showing for the first time draws the icons decoded meanwhile in its first paint. The
// first paint of a window showing a grid of apps also waits a moment (at most
// `maxFirstPaintWait` ms) for the decodes under way, rather than drawing placeholders and
// painting again as the last few come in; other windows (menus, dialogs) never wait.
//
// The program also keeps the decoded icons on disk (`keepDecodedIconsIn`, an `IconDiskCache`):
// a decode of data decoded at that size in an earlier run reads the kept picture instead. A
// picture is written there after it has reached its items, on a thread of its own.
//
// Entries belong to the app's object and context: they are dropped when the app changes and
// when its context goes away, so an edited icon is decoded afresh.
//
// Apps whose icon data are the same bytes (apps imported with one theme icon, web apps of one
// site) share one decode and one picture: while a picture decoded at a size is in the cache,
// another app with that data gets it, and a request for data already being decoded waits for
// that decode.
//
// A window still being made can have its likely first screen decoded ahead (`decodeAhead`), so
// that on a first start, with no pictures kept on disk yet, the decoding runs beside the making
// of the window rather than after it.
//
// An app without icon data, or whose data makes no picture, is cached as such (a null image)
// and costs a few bytes. Main thread only, apart from the decoding itself.
#include <QCache>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QThreadPool>
#include <QWaitCondition>

#include <deque>
#include <memory>
#include <vector>

class App;
class IconDiskCache;

class IconCache : public QObject {
    Q_OBJECT
public:
    // About five screens of icons at the middle item size on a 1440 x 900 screen (a screen of
    // 30 icons of 100 x 100 pixels is 1.2 MB).
    static constexpr qint64 defaultByteLimit = 6 * 1024 * 1024;
    // Pictures of at most this many pixels are decoded at once on the main thread.
    static constexpr int cheapPixelCount = 64 * 64;

    // The program's cache; its bound grows with the square of the primary screen's device
    // pixel ratio, so it holds as many icons on a high-density screen.
    static IconCache& shared();

    explicit IconCache(qint64 byteLimit = defaultByteLimit, QObject* parent = nullptr);
    ~IconCache() override; // lets running decodes finish and drops their results

    // The app's icon at `pixelSize` (its device pixel ratio set to `dpr`), fitted into that
    // square with its proportions kept. A found icon counts as just shown. When it is not
    // cached, decoding is asked for and a null image answered, unless a cheap decode finished
    // within the call. `*known` (when given) tells whether the answer is settled: a null image
    // that is known means the app has no usable icon.
    QImage request(App* app, QSize pixelSize, qreal dpr, bool* known = nullptr);
    // The item that asked no longer needs the icon: a decode not started yet is dropped.
    void release(App* app, QSize pixelSize);
    // Decodes the icons of `apps`, in their order, at `pixelSize`, before anything asks for
    // them: for a window that is still being made, whose first screen is likely to show them.
    // One decoding thread takes them in turn (a second would slow the main thread, which is
    // making the window, on a machine of two cores); their pictures go into the cache as usual,
    // and those not begun by the next `request` are dropped (from then on the items on screen
    // say what is needed). Icons small enough to decode at once are left to be decoded when
    // asked for; icon data held for them meanwhile stays within the bound of the decodes under
    // way.
    void decodeAhead(const QList<App*>& apps, QSize pixelSize, qreal dpr);

    qint64 byteLimit() const { return m_cache.maxCost(); }
    qint64 byteCount() const { return m_cache.totalCost(); }
    int count() const { return int(m_cache.count()); }
    bool contains(App* app, QSize pixelSize) const;
    int pendingCount() const { return int(m_wanted.size() + m_aheadOf.size() + m_running.size() + m_following.size()); }
    // Decodes read and keep their pictures in an `IconDiskCache` on `directory` (none when
    // empty). Set before the first request.
    void keepDecodedIconsIn(const QString& directory);
    // Forgets every icon and every request (the pictures kept on disk stay).
    void clear();

    // Finishes every asked-for decode now, delivers the results and keeps them on disk (tests
    // and benchmarks).
    void waitForDecoding();

Q_SIGNALS:
    // The icon of `app` at `pixelSize` is in the cache (or is known to be absent).
    void iconReady(App* app, QSize pixelSize);

private:
    struct Key {
        const void* context = nullptr;
        const void* object = nullptr; // objects live as long as their context
        QSize pixels;
        friend bool operator==(const Key&, const Key&) = default;
    };
    friend size_t qHash(const Key& key, size_t seed)
    {
        return qHashMulti(seed, key.context, key.object, key.pixels.width(), key.pixels.height());
    }
    struct Wanted {
        Key key;
        QPointer<App> app;
        QSize pixels;
        qreal dpr = 1;
        int askers = 0;
    };
    // Icon data by content, at a pixel size.
    struct ContentKey {
        size_t hash = 0;
        qsizetype bytes = 0;
        QSize pixels;
        friend bool operator==(const ContentKey&, const ContentKey&) = default;
    };
    friend size_t qHash(const ContentKey& key, size_t seed)
    {
        return qHashMulti(seed, key.hash, key.bytes, key.pixels.width(), key.pixels.height());
    }
    struct Running {
        Wanted wanted;
        ContentKey content;
        bool stale = false; // the app changed while it was decoded
    };
    struct Decoded {
        Key key;
        QImage image;
        bool skipped = false; // withdrawn before its turn: not decoded
    };

    // Decodes handed to the threads at once: a screen of distinct icons, so that decoding goes
    // on while the main thread is busy (as it is while a window first shows) instead of waiting
    // for it after every few. A decode withdrawn before its turn is skipped when its turn comes.
    static constexpr int maxRunning = 32;
    // The icon data those decodes hold meanwhile stays within a bound, past the first few.
    static constexpr int minRunning = 4;
    static constexpr qint64 maxRunningBytes = 16 * 1024 * 1024;
    // How long the first paint of a window showing a grid waits for the decodes under way: a
    // screen of sixteen distinct 256 x 256 icons decodes in about four milliseconds on one
    // thread, a screen of other pictures (which Qt's reader decodes) in about three times that.
    static constexpr int maxFirstPaintWait = 25;
    Key keyFor(App* app, QSize pixels) const;
    void watchContext(App* app);
    void forgetApp(const void* object);
    void forgetContext(const void* context);
    // A decode asked for ahead, as the decoding threads take it.
    struct Ahead {
        Key key;
        QByteArray data;
        qreal dpr = 1;
    };
    // Decodes begun ahead become running ones; the others are dropped when `dropWaiting`, else
    // left waiting.
    void adoptAheadDecodes(bool dropWaiting);
    // On a decoding thread: the picture at `key.pixels`, delivered through m_done.
    void decodeOnThread(IconDiskCache* disk, const Key& key, const QByteArray& data, qreal dpr, bool mayBeWithdrawn);
    void pump();
    bool mayHandOutMore() const;
    void store(const Wanted& wanted, const QImage& image);
    static ContentKey contentKeyOf(const QByteArray& data, QSize pixels);
    // Data of a small picture (at most `cheapPixelCount` pixels), or of none, is decoded on the
    // main thread when asked for rather than handed to the decoding threads.
    static bool decodesAtOnce(const QByteArray& data);
    void deliver();
    // Delivers finished decodes as a window is about to paint.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void watchPaints(bool watch);

    QCache<Key, QImage> m_cache;
    std::vector<Wanted> m_wanted; // oldest first; the newest is decoded first
    QHash<Key, Running> m_aheadOf; // decodes asked for ahead and not adopted yet (none asks)
    QHash<Key, Running> m_running; // decodes under way
    QHash<Key, Running> m_following; // requests waiting for a running decode of the same data
    // For icon data: an entry of the cache that holds its picture (gone entries are pruned when met).
    QHash<ContentKey, Key> m_holderOfContent;
    QHash<const void*, QMetaObject::Connection> m_watchedContexts;
    std::unique_ptr<IconDiskCache> m_disk; // used by the decoding and keeping threads
    QThreadPool m_pool;
    QThreadPool m_keeping; // writes the decoded pictures to m_disk
    QMutex m_doneLock;
    QWaitCondition m_decodeDone; // a decode has been added to m_done
    std::vector<Decoded> m_done; // filled by the pool, emptied on the main thread
    std::deque<Ahead> m_aheadQueue; // decodes asked for ahead, not begun yet (in order; under m_doneLock)
    bool m_aheadWorking = false; // a thread takes them (under m_doneLock)
    QSet<Key> m_withdrawn; // decodes handed out whose requests were all withdrawn since
    bool m_deliveryPosted = false;
    bool m_watchingPaints = false;
};
