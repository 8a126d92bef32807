#pragma once
// A modal chooser of files or folders: a title, a message above the file list, a prompt on the
// button that confirms, the folder it starts in, and what may be chosen.
//
// It is Qt's own file dialog rather than the desktop's, because only that one can show the
// message, and the message says why the program asks. Every text is shown as plain text.
//
// Tests answer panels without a display through `setTestResponder`; while a responder is set no
// dialog is shown and every panel is recorded. Without a display (offscreen or minimal platform)
// and without a responder, `runModal` warns and answers as if the person had cancelled.
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

class QFileDialog;

namespace platform {

struct OpenPanelRecord;

class OpenPanel {
public:
    QString title;
    QString message;
    QString prompt;                 // the confirming button's title; empty keeps the dialog's own
    QUrl directoryURL;              // the folder it starts in; empty keeps the dialog's choice
    bool canChooseFiles = true;
    bool canChooseDirectories = false;
    bool allowsMultipleSelection = false;
    QStringList allowedFileTypes;   // name patterns ("*.desktop"); empty: every file
    // The name a file is listed by, where this answers one (for files whose own name means
    // little to a person); empty keeps the file name.
    std::function<QString(const QString& path)> displayName;

    // Runs the panel application-modal. Answers the first chosen address, or none when the
    // person cancelled; `urls()` then holds every chosen address (file addresses).
    std::optional<QUrl> runModal();
    QList<QUrl> urls() const { return m_urls; }

    // Test hook: while set, panels are answered by `responder` (the chosen addresses; an empty
    // list cancels) and recorded. An empty function removes the hook and forgets the records.
    using Responder = std::function<QList<QUrl>(const OpenPanel&)>;
    static void setTestResponder(Responder responder);
    static QList<OpenPanelRecord> recordedPanels();

private:
    QList<QUrl> m_urls;
};

// What a panel looked like when it was answered without a display.
struct OpenPanelRecord {
    QString title;
    QString message;
    QString prompt;
    QUrl directoryURL;
    bool canChooseFiles = true;
    bool canChooseDirectories = false;
    bool allowsMultipleSelection = false;
    QList<QUrl> answer;
    QStringList allowedFileTypes;
    std::function<QString(const QString& path)> displayName;
};

// Lists the files of a (non-native) file dialog under `displayName` and in its order; the
// dialog's name field and what it answers stay the files' own names. How `runModal` shows a
// panel's `displayName`.
void listFilesByDisplayName(QFileDialog* dialog, std::function<QString(const QString& path)> displayName);

} // namespace platform
