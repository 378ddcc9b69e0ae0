#pragma once

#include "fileops/SameNameRule.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vexo {

// A message box of an operation.
struct MessageRequest {
    enum class Icon { Information, Warning, Error, Question };
    enum class Buttons { Ok, OkCancel, RetryCancel, YesNo, YesNoCancel };
    QString caption;
    QString text;
    Icon icon = Icon::Information;
    Buttons buttons = Buttons::Ok;
};
enum class MessageAnswer { Ok, Cancel, Retry, Yes, No };

// The destination dialog: plain (copy, move, unpack) or extended (with the
// two pattern lists).
struct DestinationRequest {
    QString caption;
    QString question;
    QString label;
    QString destination; // prefilled, normally the other pane's folder
    bool extended = false;
    bool focusOnEdit = false; // else the focus starts on the default button
};
struct DestinationAnswer {
    QString destination; // as typed
    QStringList include; // extended: in the order shown
    QStringList exclude;
};

// The new-name dialog of rename and duplicate.
struct NameRequest {
    QString caption;
    QString currentName;
    bool isDirectory = false;
};

// The questions an operation asks the user. The program implements it with
// its dialogs; tests with scripted answers. Always called on the UI thread
// (CMarkFile brings calls from its worker there and waits for the answer).
class OperationUi {
public:
    virtual ~OperationUi() = default;

    virtual MessageAnswer showMessage(const MessageRequest &request) = 0;
    // The same-name dialog.
    virtual SameNameAnswer askSameName(const SameNameQuestion &question) = 0;
    // nullopt: cancelled.
    virtual std::optional<DestinationAnswer> askDestination(const DestinationRequest &request) = 0;
    virtual std::optional<QString> askNewName(const NameRequest &request) = 0;
};

} // namespace vexo
