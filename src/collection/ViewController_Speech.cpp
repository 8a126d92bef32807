// The spoken summary of a collection window: what is selected, the current category's most
// launched apps, the search or the running applications, read aloud by the desktop's offline
// speech engine.
#include "collection/ViewController.h"
#include "grid/AppCollectionView.h"
#include "model/App.h"
#include "model/Category.h"
#include "platform/dialog/Toasts.h"
#include "platform/speech/SpeechSynthesizer.h"

#include <algorithm>

namespace {

// Caps the spoken list. With 8 shown apps only the 5 most launched are read; with 3, all 3 are
// read.
constexpr int mostLaunchedCount = 5;

// A function-local static holds the engine name for every controller. setSpeechEngine writes it
// and startSpeaking reads it, so it stays empty until someone sets it.
QString& speechEngine()
{
    static QString engine;
    return engine;
}

// A selected app wins: its own sentence is returned and the shown apps are ignored. With no
// selection and no apps list the result is empty, so the summary ends without a detail part.
QString detailText(const App* selected, const std::optional<ShownApps>& apps)
{
    if (selected) {
        const QString title = selected->title();
        // One pass of substitution: a title holding "%1" stays as it is.
        return QStringLiteral(
            "\"%1\" is selected; and has been launched %2 times with Mavu...\n %3 have %4 tags; and %5 "
            "categories contains this app...")
            .arg(title.isEmpty() ? QStringLiteral("One app") : title, QString::number(selected->launch()),
                title.isEmpty() ? QStringLiteral("This app") : title, QString::number(selected->tags().count()),
                QString::number(selected->categories().count()));
    }
    if (!apps)
        return QString();
    QList<App*> list = apps->toList();
    // The sort is descending by launch count and stable, so ties keep grid order. Counts 3, 9, 3
    // give the 9 first, then the two 3s as they stood.
    std::stable_sort(list.begin(), list.end(), [](const App* a, const App* b) { return a->launch() > b->launch(); });
    const int n = std::min(int(list.size()), mostLaunchedCount);
    // Reached only when an apps list exists but holds no apps.
    if (n == 0)
        return QStringLiteral("This category is empty.");
    QStringList titles;
    for (int i = 0; i < n; ++i)
        titles << (list.at(i)->title().isEmpty() ? QStringLiteral("Unknow") : list.at(i)->title());
    return QStringLiteral("The %1 most launched applications in this category are: %2")
        .arg(QString::number(n), titles.join(QStringLiteral("; ")));
}

} // namespace

void ViewController::setSpeechEngine(const QString& engine)
{
    speechEngine() = engine;
}

QString ViewController::spokenSummary() const
{
    // Searching overrides the running-apps case. A search inside that category reports result
    // counts, not running applications.
    const bool searching = m_appCollectionView && m_appCollectionView->isSearching();
    const int shown = m_apps ? m_apps->count() : 0;
    if (isRunningAppsCategory() && !searching)
        return QStringLiteral("The Running Applications category contains %1 applications.")
            .arg(runningApps() ? int(runningApps()->size()) : 0);
    const QString detail = detailText(selectedApp(), m_apps);
    if (searching)
        return QStringLiteral("Your are currently in Search Mode ; %1 results are displayed. %2")
            .arg(QString::number(shown), detail);
    const Category* category = currentCategory();
    return QStringLiteral("The current category \"%1\" ; contains %2 applications. %3")
        .arg(category ? category->name() : QString(), QString::number(shown), detail);
}

void ViewController::startSpeaking(QObject*)
{
    // If speaking fails, the person is told by a toast and nothing is retried.
    if (!platform::SpeechSynthesizer::speak(spokenSummary(), speechEngine(), this))
        platform::Toasts::shared().send(QStringLiteral("English Voice not available on your system."));
}
