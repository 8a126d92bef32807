#pragma once
// Running a script in a web page from a test (only for tests that link the web engine). The
// answer is kept in storage of its own: an answer that arrives after the wait gave up lands
// there, never in a caller's frame that is gone.
#include <QVariant>
#include <QWebEnginePage>
#include <QtTest>
#include <memory>
#include <optional>

namespace testsupport {

// The script's answer, or an invalid value when none came within `timeout` milliseconds.
inline QVariant evaluateInPage(QWebEnginePage* page, const QString& script, int timeout)
{
    auto answer = std::make_shared<std::optional<QVariant>>();
    page->runJavaScript(script, [answer](const QVariant& value) { *answer = value; });
    if (!QTest::qWaitFor([answer] { return answer->has_value(); }, timeout))
        return QVariant();
    return **answer;
}

} // namespace testsupport
