#pragma once

#include "functions/FunctionCatalogue.h"
#include "functions/FunctionCode.h"
#include "settings/StringTable.h"
#include "settings/TextFormat.h"

namespace vexo::detail {

constexpr int kTextNotAvailable = 61800;

// "<function> is not available yet": what a function whose feature is
// missing from this build shows instead of doing nothing.
inline QString notAvailableText(FunctionCode code)
{
    const int number = functionNumberOf(code);
    QString name = FunctionCatalogue::name(number);
    if (name.isEmpty())
        name = QString::number(number);
    return TextFormat::format(uiText(kTextNotAvailable), {name});
}

} // namespace vexo::detail
