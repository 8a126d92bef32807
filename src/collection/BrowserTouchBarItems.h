#pragma once
// The items of a browser window's touch bar: back, forward and reload buttons and the two
// buttons of the browser options "title bar hidden" and "float on top". Every button is a
// TouchBarButton without target: its action travels the responder chain of the key window (the
// browser's web view and view controller, its window and document, the application delegate).
// A browser's bar makes one of these its delegate.
#include "platform/touchbar/TouchBar.h"

#include <QObject>
#include <QStringList>

class BrowserTouchBarItems : public QObject, public platform::TouchBarDelegate {
    Q_OBJECT
public:
    using QObject::QObject;

    // back, forward, a flexible space, reload, title-bar visibility, float on top, and the
    // place of other items.
    static QStringList defaultItemIdentifiers();
    // The action a button of `identifier` sends; empty for any other identifier.
    static QString actionFor(const QString& identifier);

    platform::TouchBarItem* makeItemForIdentifier(platform::TouchBar* bar, const QString& identifier) override;
};
