/*
 * Converts an external command to and from its one-line text form, and tells beforehand whether a
 * name and a program can survive that trip.
 */
#include "functions/ExternalCommandClass.h"

#include "settings/IniFile.h"

namespace vexo {

QString ExternalCommandClass::toIniValue() const
{
    return name + u',' + QString::number(flags) + u',' + program + u',' + parameters;
}

ExternalCommandClass ExternalCommandClass::fromIniValue(const QString &value)
{
    ExternalCommandClass command;
    QStringView rest(value);
    auto takeField = [&rest]() {
        const qsizetype comma = rest.indexOf(u',');
        const QStringView field = comma < 0 ? rest : rest.left(comma);
        // Without a further comma the rest becomes empty, so every later field is empty too:
        // "Edit,2" gives the name, flags 2, and no program or parameters.
        rest = comma < 0 ? QStringView() : rest.mid(comma + 1);
        return field;
    };
    command.name = takeField().toString();
    command.flags = std::uint16_t(IniFile::parseProfileInteger(takeField().trimmed()).value_or(0));
    command.program = takeField().toString();
    command.parameters = rest.toString();
    return command;
}

bool ExternalCommandClass::fitsStoredLine(const QString &name, const QString &program)
{
    return !name.contains(u',') && !program.contains(u',');
}

} // namespace vexo
