#pragma once
// The text of the browser status bar's address label, and its tool tip, for a page address.
#include <QString>
#include <QUrl>

#include <optional>

namespace browser {

struct StatusBarAddress {
    QString label;
    QString toolTip;
    bool operator==(const StatusBarAddress&) const = default;
};

// None for no address (the label stays as it is). Documents of the program's own resources
// read "Mavu Help" (the help folder) or "Mavu Browser"; other files show their path; a video
// site in video mode shows its name ("www." and "player." taken out, capitalised) followed by
// " Player", or "Video" without host; any other address shows itself.
std::optional<StatusBarAddress> statusBarAddress(const QUrl& url, const QString& resourcesPath, bool videoMode);

} // namespace browser
