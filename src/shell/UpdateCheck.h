#pragma once
// "Check for Updates…": reads the update feed whose address is the setting "UpdateFeedURL"
// (an http or https address; the program's own feed when it is missing or no such address)
// and tells the result in an alert. Nothing is downloaded beyond the feed, and nothing is
// installed or run. One check at a time; asking again meanwhile does nothing. Main thread only.
#include <QObject>
#include <QString>
#include <QUrl>

namespace shell {

class UpdateCheck : public QObject {
    Q_OBJECT
public:
    static UpdateCheck& shared();
    explicit UpdateCheck(QObject* parent = nullptr);

    // The feed address the next check reads.
    static QUrl feedURL();
    // Starts a check of `currentVersion` (the program's version when empty).
    void checkForUpdates(const QString& currentVersion = QString());
    bool isChecking() const { return m_checking; }

Q_SIGNALS:
    // The alert was answered.
    void checkFinished();

private:
    bool m_checking = false;
};

} // namespace shell
