#pragma once

#include <QString>

#include <cstdint>

namespace vexo {

// One external command: a named program call whose program and parameter
// texts may hold parameter macros (MacroExpander). Stored as one line of
// the ExternalCommand section.
class ExternalCommandClass {
public:
    // Runs in the program's own folder instead of the pane's.
    static constexpr std::uint16_t kRunInProgramDirectory = 0x0002;
    // Started from a viewer: the viewer closes after the run.
    static constexpr std::uint16_t kCloseViewer = 0x1000;

    QString name;
    std::uint16_t flags = 0; // other bits pass through unchanged
    QString program;
    QString parameters;

    // "name,flags,program,parameters" ("%s,%d,%s,%s").
    QString toIniValue() const;
    // The fields up to the first three commas; the parameters take the rest
    // of the line, commas included. Missing fields are empty, a flags text
    // that is not a number is 0:
    //   "Edit,2,gedit,-s a,b" => {"Edit", 2, "gedit", "-s a,b"}
    //   "a,b,c,d"             => {"a", 0, "c", "d"}
    static ExternalCommandClass fromIniValue(const QString &value);

    // Whether the stored line can hold name and program: neither may hold a
    // comma, which would split the line differently when read back.
    static bool fitsStoredLine(const QString &name, const QString &program);

    bool operator==(const ExternalCommandClass &) const = default;
};

} // namespace vexo
