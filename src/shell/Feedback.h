#pragma once
// The feedback mail: a "mailto:" link to the support address whose subject carries a random
// reference and whose body names the program's and the system's versions. Opening it starts a
// new message in the user's mail program.
#include <QString>

namespace shell {

// "mailto:<address>?subject=<subject>&body=<body>", subject and body percent-encoded (only
// letters, digits and "-._~!$'()*,;:" stay as they are; "&", "=" and "+" are encoded too).
// Subject: "Mavu - Feedback <reference>". Body lines: two empty lines, "------",
// "Mavu <shortVersion> (<buildVersion>)", the system line, "------".
QString feedbackLink(const QString& address, const QString& reference, const QString& shortVersion,
                     const QString& buildVersion, const QString& systemLine);

// The running system and its version, e.g. "Debian GNU/Linux 12 (bookworm)".
QString runningSystemName();

// Opens a new feedback mail with a fresh 13-character reference. Failures say nothing.
void sendFeedback();

} // namespace shell
