/*
 * Compares the whole name first and looks for forbidden characters second, so "..a" passes while
 * "../a" does not.
 */
#include "fileops/NewName.h"

namespace vexo {

int newNameProblem(const QString &name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return NewNameMessage::DotName;
    if (name.contains(u'/') || name.contains(QChar(0)))
        return NewNameMessage::WithSeparator;
    return 0;
}

} // namespace vexo
