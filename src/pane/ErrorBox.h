#pragma once

#include <QString>

class QWidget;

namespace vexo {

struct Error;

// The system-error box: the prefix and a line break (when there is a
// prefix), then the system's text for the error code, or "Unknown error";
// an error icon.
void showSystemError(QWidget *parent, int errorCode, const QString &prefix);

// The same for an Error: its path is the prefix.
void showSystemError(QWidget *parent, const Error &error);

// A message box with an error icon and the text alone.
void showErrorMessage(QWidget *parent, const QString &text);

} // namespace vexo
