#include "shell/ResourceCheck.h"

#include "kit/Utility.h"
#include "platform/core/Bundle.h"
#include "platform/dialog/Alert.h"

namespace shell {

bool resourcesAreComplete(const platform::Bundle& bundle)
{
    // The preferences button, an app's badge, the main help page and the browser's start page:
    // one of each kind of file the program reads from its folder.
    for (const char* file : { "Images/PrefsButton.svg", "Images/LabelWebApp.svg", "Help/MavuHelp.md", "Web/home.html" })
        if (bundle.pathForResource(QLatin1String(file)).isEmpty())
            return false;
    return true;
}

void tellWhenResourcesAreMissing()
{
    const platform::Bundle& bundle = platform::Bundle::main();
    if (resourcesAreComplete(bundle))
        return;
    const QString info
        = QStringLiteral("Mavu did not find its images, help and web pages in \"%1\", so buttons, badges, "
                         "help and the browser's start page are missing. Install Mavu again.")
              .arg(bundle.resourcePath());
    qWarning("%s", qPrintable(info));
    platform::Alert alert = Utility::shared().alert(
        QStringLiteral("Mavu's Files Are Missing"), info, platform::AlertStyle::Warning, { QStringLiteral("OK") });
    alert.beginSheetModal(nullptr, [](int) {});
}

} // namespace shell
