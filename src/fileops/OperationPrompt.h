#pragma once

#include "fileops/OpFailure.h"
#include "fileops/OperationUi.h"

namespace vexo {

struct OperationServices;

// A message box through the services' UI, on the UI thread (from any
// thread, waiting for the answer). Without a UI the cautious answer: Ok for
// a plain box, else No or Cancel.
MessageAnswer showOperationMessage(OperationServices &services, const MessageRequest &request);

// The operation error box: the path, "<caption> failed" and the reason of
// the failure, with a warning icon and OK and Cancel (Retry and Cancel in
// retry style). Callers take Cancel as a request to stop the whole run.
MessageAnswer showOperationError(OperationServices &services, const QString &caption, const QString &path,
                                 const OpOutcome &outcome, bool retryStyle = false);

} // namespace vexo
