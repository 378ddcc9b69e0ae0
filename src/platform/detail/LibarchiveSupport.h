#pragma once

// Shared by the platform's archive wrappers only.

#include "platform/Result.h"

#include <QString>

struct archive;

namespace vexo::platform::detail {

// Makes the archive library see a UTF-8 character type on this thread for
// the life of the object, whatever the process locale is: names it converts
// (UTF-16 in 7z and Joliet, flagged UTF-8 in zip) then arrive as UTF-8, and
// names it cannot convert arrive as their stored bytes.
class Utf8LocaleScope {
public:
    Utf8LocaleScope();
    ~Utf8LocaleScope();
    Utf8LocaleScope(const Utf8LocaleScope &) = delete;
    Utf8LocaleScope &operator=(const Utf8LocaleScope &) = delete;

private:
    void *m_previous;
};

// The library's error as ours: its errno (EIO when it gave none), the
// archive's path and the library's text as detail.
Error archiveError(struct archive *handle, const QString &path, int messageId = 0);

} // namespace vexo::platform::detail
