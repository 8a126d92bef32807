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

// Gives a window's navigator the agent (once per document's window). A frame a page makes without loading
// a document into it (an empty or "about:blank" frame) gets no script of its own: its window is
// given the agent as soon as the page can reach it, when the frame's window or document is read
// and when a frame joins the page's document.
const char* const AgentScript = R"((function(){
var ua=%1;var version=ua.indexOf('/')>=0?ua.substring(ua.indexOf('/')+1):ua;
var done=new WeakSet();
function patchFrames(w){try{for(var i=0;i<w.frames.length;i++)patch(w.frames[i]);}catch(e){}}
function wrapGetter(proto,name,toWindow){var d=proto&&Object.getOwnPropertyDescriptor(proto,name);if(!d||!d.get)return;
var get=d.get;Object.defineProperty(proto,name,{get:function(){var r=get.call(this);try{var w=toWindow(r);if(w)patch(w);}catch(e){}return r;},
set:d.set,configurable:true,enumerable:d.enumerable});}
function wrapInsertion(proto,name){var f=proto&&proto[name];if(typeof f!=='function')return;
proto[name]=function(){var r=f.apply(this,arguments);try{var d=this.ownerDocument||this;if(d.defaultView)patchFrames(d.defaultView);}catch(e){}return r;};}
function patch(w){try{var proto=w&&w.Navigator.prototype;if(!proto||done.has(proto))return;done.add(proto);
Object.defineProperty(proto,'userAgent',{get:function(){return ua;},configurable:true});
Object.defineProperty(proto,'appVersion',{get:function(){return version;},configurable:true});
['HTMLIFrameElement','HTMLFrameElement','HTMLObjectElement'].forEach(function(n){var c=w[n];if(!c)return;
wrapGetter(c.prototype,'contentWindow',function(r){return r;});
wrapGetter(c.prototype,'contentDocument',function(r){return r&&r.defaultView;});});
['appendChild','insertBefore','replaceChild'].forEach(function(n){wrapInsertion(w.Node.prototype,n);});
['append','prepend','after','before','replaceWith','insertAdjacentElement','insertAdjacentHTML'].forEach(function(n){wrapInsertion(w.Element.prototype,n);});
['innerHTML','outerHTML'].forEach(function(n){var d=Object.getOwnPropertyDescriptor(w.Element.prototype,n);if(!d||!d.set)return;
var set=d.set;Object.defineProperty(w.Element.prototype,n,{get:d.get,set:function(v){set.call(this,v);try{var doc=this.ownerDocument;if(doc&&doc.defaultView)patchFrames(doc.defaultView);}catch(e){}},configurable:true,enumerable:d.enumerable});});
patchFrames(w);}catch(e){}}
patch(window);})();)";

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
    script.setSourceCode(QString::fromLatin1(AgentScript).arg(literal));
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
