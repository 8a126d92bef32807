#pragma once
// The program's Services interface on the user's session bus, "io.brelmot.mavu.Services" on the
// object the single-instance code publishes (/io/brelmot/mavu). Other programs of the same user
// ask it for the app selected in the front-most collection window:
//
//   WriteSelection(as types) -> a{sv}
//       `types` in the order wanted, among "text/uri-list" (a native app's file URL, a web app's
//       address) and "text/plain" (the app's path or web address as stored); the answer maps
//       each type written to its text. Empty without a selected app or when the app is served
//       for none of the types (a native app only as "text/uri-list").
//
// Main thread.
#include <QDBusAbstractAdaptor>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class AppCollectionView;

namespace shell {

class ServicesAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.brelmot.mavu.Services")
public:
    // `grid` gives the grid of the front-most collection window (none: no window).
    ServicesAdaptor(QObject* published, std::function<AppCollectionView*()> grid);

public Q_SLOTS:
    QVariantMap WriteSelection(const QStringList& types);

private:
    std::function<AppCollectionView*()> m_grid;
};

} // namespace shell
