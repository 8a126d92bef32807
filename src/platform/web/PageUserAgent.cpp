#include "platform/web/PageUserAgent.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace platform {

namespace {

const QString ScriptName = QStringLiteral("page-user-agent");

// The agent as a script literal: JSON quoting keeps any text a plain string.
QString scriptLiteral(const QString& text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

} // namespace

void setPageUserAgentScript(QWebEnginePage* page, const std::optional<QString>& agent)
{
    if (!page)
        return;
    QWebEngineScriptCollection& scripts = page->scripts();
    for (const QWebEngineScript& script : scripts.find(ScriptName))
        scripts.remove(script);
    if (!agent)
        return;
    const QString literal = scriptLiteral(*agent);
    QWebEngineScript script;
    script.setName(ScriptName);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(true);
    script.setSourceCode(QStringLiteral("(function(){var ua=%1;var version=ua.indexOf('/')>=0?ua.substring(ua.indexOf('/')+1):ua;"
                                        "try{Object.defineProperty(Navigator.prototype,'userAgent',{get:function(){return ua;},configurable:true});"
                                        "Object.defineProperty(Navigator.prototype,'appVersion',{get:function(){return version;},configurable:true});"
                                        "}catch(e){}})();")
                             .arg(literal));
    scripts.insert(script);
}

void appendApplicationNameToUserAgent(QWebEngineProfile* profile, const QString& name)
{
    if (!profile || name.isEmpty())
        return;
    const QString agent = profile->httpUserAgent();
    if (!agent.endsWith(name))
        profile->setHttpUserAgent(agent + QLatin1Char(' ') + name);
}

} // namespace platform
