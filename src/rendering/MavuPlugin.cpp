/*
 * Reads a page plug-in's three parts lazily and builds the script that adds them to a page. html,
 * css and script each go through part, which calls load only the first time and keeps the outcome,
 * absent or present, in a two-level optional, so a missing file is not searched for again.
 * injectionScript puts the name and every non-empty part into JavaScript string literals through
 * escapedForJavaScript.
 */
#include "rendering/MavuPlugin.h"

#include "rendering/PageResources.h"

#include <QFile>
#include <QStringDecoder>

// Example: the text a="b" followed by a line feed becomes a=\"b\" followed by a space.
QString Code::escapedForJavaScript() const
{
    QString escaped = string;
    escaped.replace(u'"', QStringLiteral("\\\""));
    escaped.replace(u'\n', u' ');
    return escaped;
}

MavuPlugin::MavuPlugin(const QString& name)
    : m_name(name)
{
}

const std::optional<Code>& MavuPlugin::html()
{
    return part(m_html, QStringLiteral("html"));
}

const std::optional<Code>& MavuPlugin::css()
{
    return part(m_css, QStringLiteral("css"));
}

const std::optional<Code>& MavuPlugin::script()
{
    return part(m_script, QStringLiteral("js"));
}

// The outer optional records whether the file was read. The returned reference points into the
// slot and stays valid while the plug-in lives.
const std::optional<Code>& MavuPlugin::part(Part& slot, const QString& extension)
{
    if (!slot)
        slot = load(extension);
    return *slot;
}

// An empty path, a file that cannot be opened or invalid UTF-8 all give nothing; an empty file
// gives an empty Code, which injectionScript skips.
std::optional<Code> MavuPlugin::load(const QString& extension) const
{
    const QString path = rendering::pagePluginFile(m_name, extension);
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return Code{text};
}

QString MavuPlugin::injectionScript()
{
    QString js = QStringLiteral(
        "if (\"undefined\"===typeof mavuplugins){ var mavuplugins = document.createElement(\"DIV\"); "
        "mavuplugins.id = \"mavu-plugins\"; document.body.appendChild(mavuplugins); }; "
        "var mavuplugin = document.createElement(\"DIV\"); mavuplugin.dataset[\"plugin\"] = \"");
    js += m_name;
    js += QStringLiteral("\";");
    if (const auto& h = html(); h && !h->string.isEmpty()) {
        js += QStringLiteral("mavuplugin.innerHTML = \"");
        js += h->escapedForJavaScript();
        js += QStringLiteral("\";");
    }
    if (const auto& c = css(); c && !c->string.isEmpty()) {
        js += QStringLiteral("var mavucss = document.createElement(\"style\"); mavucss.innerHTML = \"");
        js += c->escapedForJavaScript();
        js += QStringLiteral("\"; mavuplugin.appendChild(mavucss);");
    }
    if (const auto& s = script(); s && !s->string.isEmpty()) {
        js += QStringLiteral("var mavuscript = document.createElement(\"script\"); "
                             "mavuscript.type = \"text/javascript\"; mavuscript.text = \"");
        js += s->escapedForJavaScript();
        js += QStringLiteral("\"; mavuplugin.appendChild(mavuscript); ");
    }
    // The plug-in DIV is attached last, after its HTML, style and script children are set.
    js += QStringLiteral("mavuplugins.appendChild(mavuplugin);");
    return js;
}
