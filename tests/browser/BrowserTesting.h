#pragma once
// What the browser tests that open real pages share: how long a page may take on a busy
// machine, the browser view controller of a browser document, opening a web app's browser and
// closing browsers.
#include "PageScript.h"
#include "TestSupport.h"
#include "browser/BrowserDocument.h"
#include "browser/WebBrowserViewController.h"
#include "browser/WebBrowserWKWebView.h"
#include "browser/WebBrowserWindow.h"
#include "browser/api/BrowserModule.h"
#include "model/App.h"
#include "model/DocController.h"
#include "shell/AppDelegate.h"

#include <QtTest>
#include <functional>

namespace browsertesting {

constexpr int LoadTimeout = 30000;

inline WebBrowserViewController* browserOf(QObject* document)
{
    auto* browserDocument = qobject_cast<BrowserDocument*>(document);
    return browserDocument ? browserDocument->browser() : nullptr;
}

// The value of `script` run in the browser's page.
inline QVariant evaluate(WebBrowserViewController* browser, const QString& script)
{
    return testsupport::evaluateInPage(browser->webView()->page(), script, LoadTimeout);
}

// Waits until `script` gives `expected` in the browser's page.
inline bool waitForScript(WebBrowserViewController* browser, const QString& script, const QVariant& expected,
                          int timeout = LoadTimeout)
{
    return QTest::qWaitFor([&] { return evaluate(browser, script) == expected; }, timeout);
}

// Waits until the browser has finished loading a page whose address satisfies `where`.
inline bool waitForPage(WebBrowserViewController* browser, const std::function<bool(const QUrl&)>& where)
{
    return QTest::qWaitFor(
        [&] {
            const QUrl url = browser->webView()->currentURL();
            return browser->loadingEnded() && !url.isEmpty() && where(url);
        },
        LoadTimeout);
}

// Closes a browser document's window and lets the close go through.
inline void closeBrowser(QObject* document)
{
    if (WebBrowserWindow* window = qobject_cast<BrowserDocument*>(document)->defaultWindow())
        window->performClose();
    testsupport::endEventLoopPass();
}

// Closes every document the program has open.
inline void closeAllDocuments(AppDelegate& delegate)
{
    for (platform::Document* document : delegate.documentController()->documents())
        document->close();
    testsupport::endEventLoopPass();
}

// A browser document showing `app` as its web app, its window on screen.
inline QObject* openWebApp(AppDelegate& delegate, App* app)
{
    auto* document = delegate.documentController()->makeUntitledDocumentOfType(browser::HTMLDocumentType, nullptr);
    delegate.documentController()->addDocument(document);
    document->makeWindowControllers();
    browserOf(document)->setProperty("webApp", QVariant::fromValue<QObject*>(app));
    document->showWindows();
    return document;
}

} // namespace browsertesting
