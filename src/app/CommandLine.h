#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

namespace vexo {

class AppSettings;

// The words of a command line: option flags (CommandLineFlag), up to two
// paths, and the settings file named by "INI=". Used at start-up and for
// every command line another instance hands over.
struct CommandLine {
    std::uint32_t flags = 0;
    std::array<QString, 2> paths;
    std::optional<QString> iniValue;

    // From the process's argument vector (without the program), word by
    // word as the shell split it, so names with blanks or quotes survive.
    // A word longer than one character that starts with '-' is an option
    // ('/' starts a path here); options compare by their leading
    // characters, ignoring case, in the order INI=, NOEXEC, EXEC, NOMULTI,
    // MULTI, NOTACT, ACTORDER ("-execute" counts as EXEC); unknown options
    // are ignored; a third path is ignored.
    static CommandLine fromArguments(const QStringList &arguments);

    // Splits one line of text into words: blanks and tabs separate; a word
    // that starts with '"' runs to the next '"' or the end, without them;
    // a quote inside another word is kept.
    //   a "b c" d"e  => {a, "b c", d"e}
    //   "unbalanced  => {unbalanced}
    static QStringList splitWords(const QString &text);

    // The settings path an "INI=" value names: a value without a folder
    // takes the folder of current, one without an extension gets ".INI";
    // an empty base name changes nothing; a relative folder is relative to
    // workingDirectory (ending in '/').
    //   ("/opt/tools/vexofiler.INI", "work")  => "/opt/tools/work.INI"
    //   ("/opt/tools/vexofiler.INI", "/cfg/a.txt") => "/cfg/a.txt"
    static QString settingsPathFor(const QString &current, const QString &value, const QString &workingDirectory);

    // Puts the paths into the start-up request of settings: each made
    // absolute against workingDirectory; one that does not exist is dropped;
    // a file becomes its folder plus the pane's start cursor name. Protocol
    // places ("ftp://", "mtp://") are kept as given.
    void applyTo(AppSettings &settings, const QString &workingDirectory) const;
};

} // namespace vexo
