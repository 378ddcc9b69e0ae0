#include "platform/Result.h"

#include <cstring>

namespace vexo {

QString Error::systemText() const
{
    if (errorCode <= 0)
        return {};
    // strerror_r in its GNU form may return a static string instead of
    // filling the buffer.
    char buffer[256];
    const char *text = ::strerror_r(errorCode, buffer, sizeof buffer);
    return QString::fromLocal8Bit(text);
}

} // namespace vexo
