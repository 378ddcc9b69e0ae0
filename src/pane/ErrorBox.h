#pragma once

#include <QMessageBox>
#include <QString>

#include <cstdint>
#include <functional>

class QWidget;

namespace vexo {

struct Error;

// The error boxes of the whole program (all modal, captioned "VEXO").

// The system-error box: the prefix and a line break (when there is a
// prefix), then the system's text for the error code (strerror), or
// "Unknown error" for 0 and codes without a text; an error icon.
void showSystemError(QWidget *parent, int errorCode, const QString &prefix);

// The same for an Error: its path is the prefix.
void showSystemError(QWidget *parent, const Error &error);

// An HRESULT-style code: one of facility 8 is reduced to its low 16 bits
// and shown as a system error code; any other gives "Unknown HRESULT error
// %08x" after the prefix.
void showHResultError(QWidget *parent, std::uint32_t code, const QString &prefix);

// The text of showSystemError / showHResultError (tests, logs).
QString systemErrorText(int errorCode, const QString &prefix);
QString hresultErrorText(std::uint32_t code, const QString &prefix);

// A message box with an error icon and the text alone.
void showErrorMessage(QWidget *parent, const QString &text);

// A message box of the given icon and buttons that gains a Help button
// when helpTopic is not 0; Help opens the help at that topic and leaves the
// box open. Returns the button that closed it.
QMessageBox::StandardButton messageBoxWithHelp(QWidget *parent, const QString &text, QMessageBox::Icon icon,
                                               QMessageBox::StandardButtons buttons, int helpTopic);

// How help opens at a topic; the application installs it at start-up.
void setHelpOpener(std::function<void(int topic)> opener);
void openHelp(int topic);

} // namespace vexo
