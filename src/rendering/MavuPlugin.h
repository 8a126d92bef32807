#pragma once
// Page plug-ins: an HTML fragment, a style sheet and a script kept among the program's
// resources ("Web/<name>.mavuplugin/<name>.html|css|js"), either embedded into a page the
// program builds (the Markdown page) or injected into the page a web view shows
// (browser::injectPlugin).
#include <QString>
#include <optional>

// The text of one part of a plug-in.
struct Code {
    QString string;

    // The text made ready for a JavaScript string literal in double quotes: every double quote
    // gets a backslash and every line feed becomes a space; nothing else changes. Plug-in texts
    // are written for this: no carriage returns, no literal backslashes, no line comments.
    QString escapedForJavaScript() const;
};

// Made from its name alone; each part is read from the resources on first use and kept, as is
// the fact that it is missing (a missing or non-UTF-8 file). Owned through std::shared_ptr.
class MavuPlugin {
public:
    explicit MavuPlugin(const QString& name);

    const QString& name() const { return m_name; }
    const std::optional<Code>& html();
    const std::optional<Code>& css();
    const std::optional<Code>& script();

    // Reads the part with this extension ("html", "css" or "js") from the resources.
    std::optional<Code> load(const QString& extension) const;

    // The script that adds this plug-in to a page: a shared container DIV with id
    // "mavu-plugins" (made once per page), then one DIV per injection carrying the name in its
    // data attribute "plugin", holding the HTML, a style element and a script element.
    QString injectionScript();

private:
    using Part = std::optional<std::optional<Code>>;  // not read yet / read: absent or present
    const std::optional<Code>& part(Part& slot, const QString& extension);

    QString m_name;
    Part m_html;
    Part m_css;
    Part m_script;
};
