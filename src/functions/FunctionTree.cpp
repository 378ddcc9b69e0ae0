/*
 * Builds the tree of functions for a window kind and maps function codes back to descriptions and
 * nodes. The catalogue's functions go under their groups first; generated items follow, most of
 * them with a target packed into the parameter byte of their code. Empty groups are dropped and
 * the rest sorted only after that. Describing a code unpacks the same byte, so it needs the source
 * lists the code was made from: a command is known only by its position, a directory by its
 * number.
 */
#include "functions/FunctionTree.h"

#include "functions/FunctionCatalogue.h"
#include "settings/StringTable.h"
#include "settings/TextFormat.h"

#include <QSet>

#include <algorithm>

namespace vexo {

namespace {

constexpr int kTextExternalCommands = 160;
constexpr int kTextExternal = 161;
constexpr int kTextRegisteredDirectories = 162;
constexpr int kTextRegisteredDir = 163;
constexpr int kTextRunExternalCommand = 164;
constexpr int kTextGoToRegistered = 165;
constexpr int kTextGoToDrive = 166;
constexpr int kTextAttributePreset = 167;
constexpr int kTextAttributeWord = 168;
constexpr int kTextDateWord = 169;
constexpr int kTextCursorExcluded = 445;

constexpr int kDriveCount = 26;
constexpr int kGroupDirectory = 3;
constexpr int kGroupFileOperation = 4;
constexpr int kGroupOther = 8;

// Picks the markings for which parameter 1 selects a second form. build() and describe() both ask
// here, so the extra item and its description stay in step.
bool isBelowCursorMarking(int number)
{
    return number == FunctionNumber::MarkAllBelowFile || number == FunctionNumber::MarkAllBelowFileAndDirectory
        || number == FunctionNumber::MarkToggleAllBelowFile || number == FunctionNumber::MarkToggleAllBelowFileAndDirectory;
}

void sortByText(QList<FunctionTreeNode> &nodes)
{
    std::stable_sort(nodes.begin(), nodes.end(), [](const FunctionTreeNode &a, const FunctionTreeNode &b) {
        // Texts that differ only in case are ordered by a case-sensitive comparison, and fully
        // equal ones keep their input order through the stable sort.
        const int folded = a.text.compare(b.text, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.text < b.text;
    });
}

bool isSubList(const RegisteredDirectoryItem &item)
{
    return item.place.startsWith(u'<');
}

// The entries of one level in list order, each sub-list with its own
// entries beneath it. A parent chain that loops is entered once.
QList<FunctionTreeNode> registeredLevel(const QList<RegisteredDirectoryItem> &items, int parent, QSet<int> &entered)
{
    QList<FunctionTreeNode> level;
    for (const RegisteredDirectoryItem &item : items) {
        // The number must fit the parameter byte: makeFunctionCode would mask 256 to 0 and the
        // item would carry another directory's code. Refusing negatives also keeps a sub-list
        // numbered -1 from matching the top level's parent value.
        if (item.parent != parent || item.number < 0 || item.number > 0xFF)
            continue;
        FunctionTreeNode node;
        node.text = TextFormat::format(u"%s:%x(%s)"_qs, {uiText(kTextRegisteredDir), item.number, item.displayText});
        node.code = makeFunctionCode(FunctionNumber::RegisteredDirectory, item.number);
        // The set is shared by the whole recursion and filled before descending. If a second item
        // numbered 3 names 3 as its parent, it is listed inside the first one but gets no
        // children, which ends the recursion.
        if (isSubList(item) && !entered.contains(item.number)) {
            entered.insert(item.number);
            node.children = registeredLevel(items, item.number, entered);
        }
        level.append(node);
    }
    return level;
}

} // namespace

QList<FunctionTreeNode> FunctionTree::build(WindowKind kind, const FunctionTreeSources &sources)
{
    QList<FunctionTreeNode> groups(FunctionCatalogue::kGroupCount);
    // Group numbers start at 1 and list indexes at 0, hence the shift here and in groupNode.
    for (int group = 1; group <= FunctionCatalogue::kGroupCount; ++group)
        groups[group - 1].text = FunctionCatalogue::groupText(group);
    auto groupNode = [&](int group) -> FunctionTreeNode & { return groups[group - 1]; };

    for (int number = 1; number < kFunctionCount; ++number) {
        if (FunctionCatalogue::isOffered(number, kind))
            groupNode(FunctionCatalogue::groupOf(number)).children.append({FunctionCatalogue::name(number), FunctionCode(number), {}});
    }

    FunctionTreeNode commands{uiText(kTextExternalCommands), 0, {}};
    // The position becomes the parameter byte, so commands past the 256th have no code of their
    // own and are left out.
    const int commandCount = int(std::min<qsizetype>(sources.externalCommands.size(), kMaximumExternalCommands));
    for (int i = 0; i < commandCount; ++i) {
        commands.children.append({TextFormat::format(u"%s(%s)"_qs, {uiText(kTextExternal), sources.externalCommands[i].name}),
                                  makeFunctionCode(FunctionNumber::ExternalCommand, i), {}});
    }
    // Sorting moves the items but not their codes, which were fixed by list position: the third
    // command keeps (2 << 8) | 40 = 552 wherever it lands.
    sortByText(commands.children);
    groupNode(kGroupOther).children.append(commands);

    if (kind == WindowKind::Dir) {
        FunctionTreeNode drives{QStringLiteral("JumpDrive"), 0, {}};
        // Drives count from 1, so C: is n = 3 with code (3 << 8) | 27 = 795; describe() takes the
        // 1 off again.
        for (int n = 1; n <= kDriveCount; ++n) {
            drives.children.append({QStringLiteral("JumpDriveTo %1:").arg(QChar(u'A' + n - 1)),
                                    makeFunctionCode(FunctionNumber::JumpDrive, n), {}});
        }
        groupNode(kGroupDirectory).children.append(drives);

        QSet<int> entered;
        FunctionTreeNode registered{uiText(kTextRegisteredDirectories), 0, {}};
        registered.children = registeredLevel(sources.registeredDirectories, -1, entered);
        groupNode(kGroupDirectory).children.append(registered);

        const QString attribute = FunctionCatalogue::name(FunctionNumber::Attribute);
        // The parameter tells the two forms apart: 1 gives code 274 and 2 gives 530.
        groupNode(kGroupFileOperation).children.append({attribute + QStringLiteral("(Attr)"), makeFunctionCode(FunctionNumber::Attribute, 1), {}});
        groupNode(kGroupFileOperation).children.append({attribute + QStringLiteral("(Date)"), makeFunctionCode(FunctionNumber::Attribute, 2), {}});

        for (int number = 1; number < kFunctionCount; ++number) {
            if (isBelowCursorMarking(number)) {
                groupNode(FunctionCatalogue::groupOf(number))
                    .children.append({FunctionCatalogue::name(number) + QStringLiteral(" (exCursor)"), makeFunctionCode(number, 1), {}});
            }
        }
    }

    // This has to follow all additions, because groupNode indexes by group number and a removal
    // shifts the groups behind it.
    groups.removeIf([](const FunctionTreeNode &group) { return group.children.isEmpty(); });
    // Only the direct children of a group are sorted here; drives stay in letter order and
    // registered directories in list order.
    for (FunctionTreeNode &group : groups)
        sortByText(group.children);
    return groups;
}

QString FunctionTree::describe(FunctionCode code, const FunctionTreeSources &sources)
{
    if (code == 0)
        return {};
    const int number = functionNumberOf(code);
    const int parameter = functionParameterOf(code);
    switch (number) {
    case FunctionNumber::ExternalCommand:
        // A position past the end of the list gives an empty text instead of an out-of-range
        // access.
        if (parameter < sources.externalCommands.size())
            return TextFormat::format(uiText(kTextRunExternalCommand), {sources.externalCommands[parameter].program});
        return {};
    case FunctionNumber::RegisteredDirectory: {
        QString place;
        for (const RegisteredDirectoryItem &item : sources.registeredDirectories) {
            if (item.number == parameter) {
                place = item.place;
                break;
            }
        }
        return TextFormat::format(uiText(kTextGoToRegistered), {parameter, place});
    }
    case FunctionNumber::JumpDrive:
        return TextFormat::format(uiText(kTextGoToDrive), {QChar(char16_t(u'A' + parameter - 1))});
    case FunctionNumber::Attribute:
        if (parameter != 0) {
            return TextFormat::format(uiText(kTextAttributePreset),
                                      {FunctionCatalogue::descriptionText(number), uiText(parameter == 1 ? kTextAttributeWord : kTextDateWord)});
        }
        break;
    default:
        if (isBelowCursorMarking(number) && parameter == 1)
            return FunctionCatalogue::descriptionText(number) + uiText(kTextCursorExcluded);
        break;
    }
    return FunctionCatalogue::descriptionText(number);
}

// The pointer leads into the caller's list and holds only while that list lives unchanged. Code 0
// is turned away first, since it would match the first group heading.
const FunctionTreeNode *FunctionTree::find(const QList<FunctionTreeNode> &roots, FunctionCode code)
{
    if (code == 0)
        return nullptr;
    for (const FunctionTreeNode &node : roots) {
        if (node.code == code)
            return &node;
        if (const FunctionTreeNode *found = find(node.children, code))
            return found;
    }
    return nullptr;
}

} // namespace vexo
