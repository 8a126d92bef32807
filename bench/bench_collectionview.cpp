// The first screen of a collection view over 10,000 items: the time from a reload (a category
// switch) or from a new view (a window opening) to a painted first screen, offscreen, and the
// number of item widgets that exist afterwards.
#include "platform/collectionview/CollectionView.h"
#include "platform/collectionview/CollectionViewDataSource.h"
#include "platform/collectionview/CollectionViewItem.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include <memory>

using namespace platform;

namespace {

const QString identifier = QStringLiteral("Item");

// An icon above a title, like a grid cell of the program.
class IconItem : public CollectionViewItem {
public:
    IconItem()
        : icon(new QLabel(this))
        , title(new QLabel(this))
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(4, 4, 4, 4);
        icon->setAlignment(Qt::AlignCenter);
        title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        title->setTextFormat(Qt::PlainText);
        title->setWordWrap(true);
        layout->addWidget(icon, 1);
        layout->addWidget(title);
    }
    QLabel* icon;
    QLabel* title;
};

class Source : public CollectionViewDataSource {
public:
    explicit Source(int count)
        : m_count(count)
        , m_icon(96, 96)
    {
        m_icon.fill(Qt::transparent);
        QPainter painter(&m_icon);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(70, 130, 180));
        painter.drawRoundedRect(QRectF(4, 4, 88, 88), 18, 18);
    }
    int numberOfItems(CollectionView*) override { return m_count; }
    CollectionViewItem* itemForIndex(CollectionView* view, int index) override
    {
        auto* item = static_cast<IconItem*>(view->makeItem(identifier, index));
        item->icon->setPixmap(m_icon);
        item->title->setText(QStringLiteral("Application %1").arg(index));
        return item;
    }
    void setCount(int count) { m_count = count; }

private:
    int m_count;
    QPixmap m_icon;
};

std::unique_ptr<CollectionView> makeView(Source* source)
{
    auto view = std::make_unique<CollectionView>();
    view->registerItemFactory(identifier, [] { return new IconItem; });
    CollectionViewFlowLayout layout; // the grid of the middle icon size
    layout.setItemSize(QSizeF(130, 162));
    layout.setSectionInset({ 80, 100, 30, 100 });
    layout.setMinimumInteritemSpacing(30);
    layout.setMinimumLineSpacing(33);
    view->setCollectionViewLayout(layout);
    view->setDataSource(source);
    view->resize(1200, 800);
    view->show();
    return view;
}

void firstPaint(CollectionView& view)
{
    view.reloadData();
    view.layoutIfNeeded();
    view.repaint(); // paints the view and its items into the offscreen backing store now
    QCoreApplication::processEvents();
}

// A shown view switches to another data set of 10,000 items.
void BM_ReloadToFirstScreen(benchmark::State& state)
{
    const int count = int(state.range(0));
    Source source(count);
    auto view = makeView(&source);
    firstPaint(*view);
    int round = 0;
    for (auto _ : state) {
        source.setCount(count - (++round % 2)); // another data set each time
        firstPaint(*view);
    }
    state.counters["item_widgets"] = double(view->visibleItems().size());
    state.counters["all_widgets"] = double(view->viewport()->findChildren<CollectionViewItem*>().size());
    view->setDataSource(nullptr);
}
BENCHMARK(BM_ReloadToFirstScreen)->Arg(10000)->Unit(benchmark::kMillisecond);

// A new view (a window opening) shows its first screen of 10,000 items.
void BM_NewViewToFirstScreen(benchmark::State& state)
{
    const int count = int(state.range(0));
    Source source(count);
    double widgets = 0;
    for (auto _ : state) {
        auto view = makeView(&source);
        firstPaint(*view);
        state.PauseTiming();
        widgets = double(view->viewport()->findChildren<CollectionViewItem*>().size());
        view->setDataSource(nullptr);
        view.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["all_widgets"] = widgets;
}
BENCHMARK(BM_NewViewToFirstScreen)->Arg(10000)->Unit(benchmark::kMillisecond);

// Scrolling one screen further: the items that leave are reused for those that come in.
void BM_ScrollOneScreen(benchmark::State& state)
{
    Source source(int(state.range(0)));
    auto view = makeView(&source);
    firstPaint(*view);
    int y = 0;
    for (auto _ : state) {
        y = (y + 800) % 300000;
        view->setContentOffset(QPoint(0, y));
        view->repaint();
    }
    state.counters["all_widgets"] = double(view->viewport()->findChildren<CollectionViewItem*>().size());
    view->setDataSource(nullptr);
}
BENCHMARK(BM_ScrollOneScreen)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
