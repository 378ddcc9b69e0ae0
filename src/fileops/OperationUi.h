#pragma once

#include "fileops/AttributeRequest.h"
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
    // The safe answer (No) is the default button, for questions whose Yes
    // cannot be undone.
    bool noByDefault = false;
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
    // One marked entry after another: Cancel skips this one ("スキップ")
    // and "中止" stops them all.
    bool marksMode = false;
    // What the name box holds at first ("": the current name), such as the
    // name typed before it was refused.
    QString proposedName;
};
struct NameAnswer {
    enum class Choice { Ok, Cancel, StopAll };
    Choice choice = Choice::Cancel;
    QString name;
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
    // The rename dialog, with "中止" in marks mode. By default the new-name
    // dialog, which has no "中止".
    virtual NameAnswer askRename(const NameRequest &request)
    {
        const std::optional<QString> name = askNewName(request);
        return name ? NameAnswer{NameAnswer::Choice::Ok, *name} : NameAnswer{};
    }
    // The make-directory dialog's name; nullopt: cancelled.
    virtual std::optional<QString> askDirectoryName() { return std::nullopt; }
    // The attribute dialog; nullopt: cancelled.
    virtual std::optional<AttributeAnswer> askAttributes(const AttributeRequest &) { return std::nullopt; }
};

} // namespace vexo
