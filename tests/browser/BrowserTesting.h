#pragma once
// What the browser tests that open real pages share: how long a page may take on a busy
// machine, the browser view controller of a browser document, opening a web app's browser and
// closing browsers.
#include "TestSupport.h"
#include "browser/BrowserDocument.h"
#include "browser/WebBrowserViewController.h"
#include "browser/WebBrowserWindow.h"
#include "browser/api/BrowserModule.h"
#include "model/App.h"
#include "model/DocController.h"
#include "shell/AppDelegate.h"

namespace browsertesting {

constexpr int LoadTimeout = 30000;

inline WebBrowserViewController* browserOf(QObject* document)
{
    auto* browserDocument = qobject_cast<BrowserDocument*>(document);
    return browserDocument ? browserDocument->browser() : nullptr;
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
