#pragma once

#include "functions/ExternalCommandClass.h"
#include "functions/FunctionTree.h"
#include "platform/Result.h"

#include <QList>

#include <array>
#include <optional>

namespace vexo {

class AppSettings;
class IniFile;

// The external commands by index (0..255), the parameter of function 40.
// Read once from the ExternalCommand section; the dialog edits it and the
// whole section is written back. UI thread; a lookup is one array index.
class ExternalCommandSet {
public:
    static constexpr int kCapacity = 256;
    static constexpr const char16_t *kSection = u"ExternalCommand";

    // The command at index, nullptr when there is none (or index is out of
    // range).
    const ExternalCommandClass *commandAt(int index) const;
    // Its flags, -1 when there is no command.
    int commandFlags(int index) const;

    // Replaces the command at index, or with -1 puts it at the lowest free
    // index. Returns the index used; -1 (and nothing changes) when all 256
    // are taken or index is out of range.
    int setCommand(int index, const ExternalCommandClass &command);
    void removeCommand(int index);

    // The indexes in use, ascending.
    QList<int> indexes() const;
    int size() const;

    // Fills the set from the section: "index=name,flags,program,parameters".
    // A line whose index is not 0..255 is skipped; of repeated indexes the
    // first line wins, as the file's reader reads keys.
    void load(const IniFile &file);
    // Replaces the section with one line per command, ascending.
    void writeTo(IniFile &file) const;
    // writeTo through the settings' locked update of the file.
    Result<void> save(AppSettings &settings) const;

    // The commands as the function tree lists them.
    QList<ExternalCommandItem> treeItems() const;

    // The first-run command: string 179 "新規テキスト" running program on
    // the name asked for by $N ("\"$N\""), at the lowest free index.
    int addFirstRunCommand(const QString &program);

private:
    std::array<std::optional<ExternalCommandClass>, kCapacity> m_commands;
};

} // namespace vexo
