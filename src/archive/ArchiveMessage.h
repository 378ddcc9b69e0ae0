#pragma once

#include <QString>

namespace vexo {

struct Error;

// The text to show for an archive operation's error: the string-table
// text with the module's name (or the path) put in, the library's own text
// and the system's text for the error code, one per line.
QString archiveErrorText(const Error &error);

} // namespace vexo
