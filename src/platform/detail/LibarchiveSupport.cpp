/*
 * Switches the calling thread to a UTF-8 character type for a scope, and turns the error state of
 * a libarchive handle into an Error.
 */
#include "platform/detail/LibarchiveSupport.h"

#include <archive.h>

#include <cerrno>
#include <locale.h>

namespace vexo::platform::detail {

namespace {

locale_t utf8Locale()
{
    // Never freed: it lives as long as the process, shared by all threads.
    static const locale_t locale = [] {
        locale_t made = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
        // Without C.UTF-8 the scope selects the process's global locale instead.
        return made ? made : LC_GLOBAL_LOCALE;
    }();
    return locale;
}

} // namespace

Utf8LocaleScope::Utf8LocaleScope() : m_previous(::uselocale(utf8Locale()))
{
}

// uselocale acts per thread, so the scope must end on the thread that began it.
Utf8LocaleScope::~Utf8LocaleScope()
{
    ::uselocale(static_cast<locale_t>(m_previous));
}

Error archiveError(struct archive *handle, const QString &path, int messageId)
{
    const int code = handle ? archive_errno(handle) : 0;
    Error error = Error::fromErrno(code > 0 ? code : EIO, path, messageId);
    if (handle) {
        if (const char *text = archive_error_string(handle))
            error.detail = QString::fromUtf8(text);
    }
    return error;
}

} // namespace vexo::platform::detail
