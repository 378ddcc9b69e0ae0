/*
 * Puts an operation's messages before the user. showOperationError only fills in a request and
 * hands it to showOperationMessage, the one place that chooses between the real box and a fallback
 * answer.
 */
#include "fileops/OperationPrompt.h"

#include "fileops/OperationError.h"
#include "fileops/OperationServices.h"
#include "fileops/UiThread.h"

namespace vexo {

MessageAnswer showOperationMessage(OperationServices &services, const MessageRequest &request)
{
    if (!services.ui) {
        switch (request.buttons) {
        case MessageRequest::Buttons::Ok:
            return MessageAnswer::Ok;
        case MessageRequest::Buttons::YesNo:
            return MessageAnswer::No;
        // Covers the button sets that contain Cancel, so an error box without a UI answers Cancel,
        // which callers take as a stop.
        default:
            return MessageAnswer::Cancel;
        }
    }
    // Capturing by reference holds because the call waits for the answer, keeping request alive
    // meanwhile.
    return runOnUiThread([&] { return services.ui->showMessage(request); });
}

MessageAnswer showOperationError(OperationServices &services, const QString &caption, const QString &path,
                                 const OpOutcome &outcome, bool retryStyle)
{
    MessageRequest request;
    request.caption = caption;
    request.text = operationErrorText(caption, path, operationFailureReason(outcome, services.virtualTransfer));
    request.icon = MessageRequest::Icon::Warning;
    request.buttons = retryStyle ? MessageRequest::Buttons::RetryCancel : MessageRequest::Buttons::OkCancel;
    return showOperationMessage(services, request);
}

} // namespace vexo
