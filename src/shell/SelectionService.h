#pragma once
// The selected app of a collection window as other programs of this user ask for it through the
// Services interface ("WriteSelection", see ServicesProvider.h):
//
//   `types` in the order wanted, among "text/uri-list" (a native app's file URL, a web app's
//   address) and "text/plain" (the app's path or web address as stored); the answer maps each
//   type written to its text. Empty without a grid or a selected app, or when the app is served
//   for none of the types (a native app only as "text/uri-list").
//
// Main thread.
#include <QStringList>
#include <QVariantMap>

class AppCollectionView;

namespace shell {

QVariantMap writeSelectionForService(AppCollectionView* grid, const QStringList& types);

} // namespace shell
