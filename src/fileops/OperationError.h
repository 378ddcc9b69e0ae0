#pragma once

#include "fileops/OpFailure.h"

#include <QString>

namespace vexo {

class VirtualTransfer;

// The texts of the operation error box.

// The reason line of a failure: the system's text for a SystemError (or
// the text of the program's own refusal it carries), the kind's own text
// otherwise, followed for an archive error by the module's text when
// archives can give one.
QString operationFailureReason(const OpOutcome &outcome, VirtualTransfer *archives);

// "<path>\n<caption> failed.\n<reason>" (string 409).
QString operationErrorText(const QString &caption, const QString &path, const QString &reason);

} // namespace vexo
