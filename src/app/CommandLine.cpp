/*
 * Turns the words of a command line into option flags, up to two paths and a settings-file value,
 * then writes the flags and paths into the settings. A line of plain text goes through splitWords
 * first, and its words can then be parsed like an argument vector. Parsing touches no disk; only
 * applyTo asks the file system what a path is. The settings-file value is resolved separately by
 * settingsPathFor, as applyTo does not use it.
 */
#include "app/CommandLine.h"

#include "pane/PlacePath.h"
#include "platform/FileSystem.h"
#include "settings/AppSettings.h"

namespace vexo {

namespace {

struct OptionWord {
    const char16_t *keyword;
    std::uint32_t flag; // 0 for INI=
};

// No keyword here is a prefix of another, so at most one can match; a longer keyword that extends
// another would have to stand before it.
constexpr OptionWord kOptionWords[] = {
    {u"INI=", 0},
    {u"NOEXEC", CommandLineFlag::NoExec},
    {u"EXEC", CommandLineFlag::Exec},
    {u"NOMULTI", CommandLineFlag::NoMulti},
    {u"MULTI", CommandLineFlag::Multi},
    {u"NOTACT", CommandLineFlag::NotAct},
    {u"ACTORDER", CommandLineFlag::ActOrder},
};

} // namespace

CommandLine CommandLine::fromArguments(const QStringList &arguments)
{
    CommandLine line;
    int pathCount = 0;
    for (const QString &word : arguments) {
        if (word.size() > 1 && word.startsWith(u'-')) {
            const QStringView option = QStringView(word).mid(1);
            for (const OptionWord &candidate : kOptionWords) {
                const QStringView keyword(candidate.keyword);
                if (!option.startsWith(keyword, Qt::CaseInsensitive))
                    continue;
                // Flags accumulate over the words, while a later INI= replaces an earlier one. A
                // bare "-INI=" still sets iniValue, to an empty string.
                if (candidate.flag == 0)
                    line.iniValue = option.mid(keyword.size()).toString();
                else
                    line.flags |= candidate.flag;
                break;
            }
            continue;
        }
        // A lone "-" or an empty word also lands here and uses up a slot, so an empty first word
        // leaves pane 0 without a path and the next path goes to pane 1.
        if (pathCount < 2)
            line.paths[pathCount++] = word;
    }
    return line;
}

QStringList CommandLine::splitWords(const QString &text)
{
    QStringList words;
    qsizetype i = 0;
    const qsizetype size = text.size();
    auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (i < size) {
        while (i < size && isBlank(text.at(i)))
            ++i;
        if (i >= size)
            break;
        if (text.at(i) == u'"') {
            const qsizetype close = text.indexOf(u'"', i + 1);
            const qsizetype end = close < 0 ? size : close;
            words.append(text.mid(i + 1, end - i - 1));
            // Without a closing quote this is size + 1, which ends the loop. Text directly after a
            // closing quote starts a new word: "a"b gives a and b.
            i = end + 1;
            continue;
        }
        const qsizetype start = i;
        while (i < size && !isBlank(text.at(i)))
            ++i;
        words.append(text.mid(start, i - start));
    }
    return words;
}

QString CommandLine::settingsPathFor(const QString &current, const QString &value, const QString &workingDirectory)
{
    const qsizetype currentSlash = current.lastIndexOf(u'/');
    const qsizetype valueSlash = value.lastIndexOf(u'/');
    QString folder = valueSlash < 0 ? current.left(currentSlash + 1) : value.left(valueSlash + 1);
    if (!folder.startsWith(u'/'))
        folder = workingDirectory + folder;
    const QString name = value.mid(valueSlash + 1);
    // Only the last dot counts: "a.b.txt" has the base "a.b", and ".txt" has an empty base.
    const qsizetype dot = name.lastIndexOf(u'.');
    const bool hasExtension = dot >= 0;
    const QString base = hasExtension ? name.left(dot) : name;
    const QString extension = hasExtension ? name.mid(dot + 1) : QStringLiteral("INI");
    if (base.isEmpty())
        return current;
    return folder + base + u'.' + extension;
}

void CommandLine::applyTo(AppSettings &settings, const QString &workingDirectory) const
{
    settings.commandLineFlags = flags;
    for (int pane = 0; pane < 2; ++pane) {
        settings.startDirectory[pane].clear();
        settings.startCursorName[pane].clear();
        const QString &given = paths[pane];
        if (given.isEmpty())
            continue;
        // Must come before the path is made absolute, which would put the working directory in
        // front of the protocol.
        if (PlacePath::isProtocolPath(given)) {
            settings.startDirectory[pane] = given;
            continue;
        }
        QString path = given.startsWith(u'/') ? given : workingDirectory + given;
        path = PlacePath::normalized(path);
        Result<platform::FileStatus> status = platform::fileSystem().status(path, platform::FileSystem::Links::Follow);
        if (!status)
            continue; // a path that does not exist is dropped
        if (status->isDirectory()) {
            settings.startDirectory[pane] = PlacePath::withTrailingSeparator(path);
            continue;
        }
        // A slash left at the end would be the last one found below, and the cursor name would be
        // empty.
        if (path.endsWith(u'/'))
            path.chop(1);
        const qsizetype slash = path.lastIndexOf(u'/');
        settings.startDirectory[pane] = path.left(slash + 1);
        settings.startCursorName[pane] = path.mid(slash + 1);
    }
}

} // namespace vexo
