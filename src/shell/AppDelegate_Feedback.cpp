// The application delegate's feedback mail and update check actions.
#include "shell/AppDelegate.h"

#include "shell/Feedback.h"
#include "shell/UpdateCheck.h"

void AppDelegate::sendFeedback(QObject*)
{
    shell::sendFeedback();
}

void AppDelegate::checkForUpdates(QObject*)
{
    shell::UpdateCheck::shared().checkForUpdates();
}
