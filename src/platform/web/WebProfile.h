#pragma once
// The web engine profile every browser page of the program shares, set up once (and the engine
// with it, drawing in software where there is no graphics processor). It keeps what a person's
// browser keeps across quits: its data (cookies, local storage) under
// $XDG_DATA_HOME/io.brelmot.mavu/WebEngine, its cache under $XDG_CACHE_HOME/io.brelmot.mavu/WebEngine;
// at quit it is written out and released after the pages that use it. Pages never
// read local files on their own (LocalContentCanAccessFileUrls off), the engine's own error
// pages are off (the program shows its own), scripts may not open windows by themselves.
//
// LocalFileGuard: a page's request interceptor that blocks every request for a local file the
// page was not granted, whatever asks for it (an image, a frame, a script's fetch). Given a user
// agent, it also puts that agent in the header of every request of the page.
#include <QWebEngineUrlRequestInterceptor>
#include <functional>

class QWebEngineProfile;

namespace platform {

QWebEngineProfile* sharedWebProfile();

class LocalFileGuard : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    using Rule = std::function<bool(const QString& path)>;
    explicit LocalFileGuard(Rule allowed, QObject* parent = nullptr);
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
    // "" sends the profile's own agent.
    void setUserAgent(const QString& agent) { m_userAgent = agent.toUtf8(); }

private:
    Rule m_allowed;
    QByteArray m_userAgent;
};

} // namespace platform
