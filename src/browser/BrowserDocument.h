#pragma once
// The document of one built-in browser window. It reads and writes nothing: it remembers the
// address it was opened with and its type, makes the browser window, and hands both to the
// browser's view controller, which loads them when the window is first shown. It is never
// edited, so closing it never asks to save.
#include "browser/WebBrowserViewController.h"
#include "browser/WebBrowserWindow.h"
#include "platform/document/Document.h"

#include <QPointer>
#include <QUrl>


class BrowserDocument : public platform::Document {
    Q_OBJECT
    Q_PROPERTY(QUrl requestedURL READ requestedURL WRITE setRequestedURL)
    Q_PROPERTY(QObject* browser READ browserObject)
    Q_PROPERTY(QObject* defaultWindow READ defaultWindowObject)
public:
    explicit BrowserDocument(QObject* parent = nullptr);

    WebBrowserWindow* defaultWindow() const { return m_defaultWindow; }
    WebBrowserViewController* browser() const { return m_browser; }
    QObject* browserObject() const;
    QObject* defaultWindowObject() const;
    QUrl requestedURL() const { return m_requestedURL; }
    void setRequestedURL(const QUrl& url) { m_requestedURL = url; }

    bool readFromURL(const QUrl& url, const QString& type, QString* error) override;
    // Reading from data always fails (error domain OSStatus, code -4).
    bool readFromData(const QByteArray& data, const QString& type, QString* error);
    bool writeToURL(const QUrl& url, const QString& type, platform::SaveOperation operation, QString* error) override;
    QStringList writableTypesForSaveOperation(platform::SaveOperation operation) const;
    bool initUntitled(QString* error) override;
    void makeWindowControllers() override;
    QString displayName() const override;

    // Never edited: changes are not counted, nothing autosaves.
    void updateChangeCount(platform::ChangeType change) override;
    bool autosavesInPlace() const override { return false; }
    void canCloseDocument(std::function<void(bool)> reply) override;
    // Disables "Save…", "Save As…", "Duplicate", "Rename…", "Move To…" and "Revert to Saved".
    Q_INVOKABLE bool validateMenuItem(platform::MenuItem* item);

private:
    QPointer<WebBrowserWindow> m_defaultWindow;
    QPointer<WebBrowserViewController> m_browser;
    QUrl m_requestedURL;
};
