/*
 * Builds the function tree for a window kind and checks its groups, its order and the codes of its
 * items. Some items come straight from the catalogue; others are generated from drives, presets
 * and the external commands and registered directories in sampleSources(). A code is the function
 * number plus the parameter times 256, and find and describe work on the same codes. Headings have
 * code 0.
 */
#include "functions/FunctionCatalogue.h"
#include "functions/FunctionTree.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vexo;

namespace {

// A command's place in its list becomes its parameter, so zip is 0 and Abc is 1. A directory has a
// number, a name, a path and the number of its parent, with -1 for the top level: Work lies under
// 0x1f.
FunctionTreeSources sampleSources()
{
    FunctionTreeSources sources;
    sources.externalCommands = {{u"zip"_qs, u"/usr/bin/zip"_qs}, {u"Abc"_qs, u"/usr/bin/abc"_qs}};
    sources.registeredDirectories = {
        {0, u"/home/u/"_qs, u"/home/u/"_qs, -1},
        {0x1f, u"<Docs>"_qs, u"<Docs>"_qs, -1},
        {0x20, u"Work"_qs, u"/srv/work/"_qs, 0x1f},
    };
    return sources;
}

// Visits a node before its children, to any depth.
void walk(const QList<FunctionTreeNode> &nodes, const std::function<void(const FunctionTreeNode &)> &visit)
{
    for (const FunctionTreeNode &node : nodes) {
        visit(node);
        walk(node.children, visit);
    }
}

// Searches the given level only. The pointer leads into the caller's list, so that tree must
// outlive it; null means that no text matched.
const FunctionTreeNode *childNamed(const QList<FunctionTreeNode> &nodes, const QString &text)
{
    for (const FunctionTreeNode &node : nodes) {
        if (node.text == text)
            return &node;
    }
    return nullptr;
}

} // namespace

TEST(FunctionTreeTest, EveryItemIsOfferedInItsKindOrGeneratedForIt)
{
    for (int kind = 0; kind < kWindowKindCount; ++kind) {
        SCOPED_TRACE(kind);
        const QList<FunctionTreeNode> tree = FunctionTree::build(WindowKind(kind), sampleSources());
        ASSERT_FALSE(tree.isEmpty());
        for (const FunctionTreeNode &group : tree) {
            EXPECT_EQ(group.code, 0);
            ASSERT_FALSE(group.children.isEmpty());
            // Compares neighbours, which is why it starts at 1. Only the direct children of a
            // group are sorted; deeper lists may keep an order of their own.
            for (qsizetype i = 1; i < group.children.size(); ++i)
                EXPECT_LE(group.children[i - 1].text.compare(group.children[i].text, Qt::CaseInsensitive), 0) << group.children[i].text.toStdString();
        }
        walk(tree, [&](const FunctionTreeNode &node) {
            if (node.code == 0)
                return;
            const int number = functionNumberOf(node.code);
            const int parameter = functionParameterOf(node.code);
            SCOPED_TRACE(node.text.toStdString());
            EXPECT_NE(number, 105);
            // Leaves the visitor for this node only; walk goes on with the children.
            if (number == FunctionNumber::ExternalCommand)
                return; // every kind
            // A catalogue function without a parameter has to be offered in this kind of window.
            // What remains is generated, such as a drive or a preset, and may appear in directory
            // panes only.
            if (parameter == 0 && FunctionCatalogue::hasName(number)) {
                EXPECT_TRUE(FunctionCatalogue::isOffered(number, WindowKind(kind)));
                EXPECT_EQ(node.text, FunctionCatalogue::name(number));
            } else {
                EXPECT_EQ(WindowKind(kind), WindowKind::Dir);
            }
        });
    }

    // The preview window offers its few functions and the external commands.
    const QList<FunctionTreeNode> preview = FunctionTree::build(WindowKind::Preview, {});
    QStringList groups;
    for (const FunctionTreeNode &group : preview)
        groups.append(group.text);
    EXPECT_EQ(groups, QStringList({u"カーソル移動"_qs, u"ファイル操作"_qs, u"ウィンドウ操作"_qs, u"その他"_qs}));
    EXPECT_NE(childNamed(preview.last().children, u"外部コマンド"_qs), nullptr);
    EXPECT_EQ(FunctionTree::find(preview, makeFunctionCode(FunctionNumber::JumpDrive, 3)), nullptr);
}

TEST(FunctionTreeTest, DirectoryPanesGetDrivesRegisteredDirectoriesAndPresets)
{
    const QList<FunctionTreeNode> tree = FunctionTree::build(WindowKind::Dir, sampleSources());
    const FunctionTreeNode *directory = childNamed(tree, u"ディレクトリ移動"_qs);
    ASSERT_NE(directory, nullptr);

    const FunctionTreeNode *drives = childNamed(directory->children, u"JumpDrive"_qs);
    ASSERT_NE(drives, nullptr);
    ASSERT_EQ(drives->children.size(), 26);
    // Parameters of drives start at 1, one above the index: C: has index 2 and parameter 3, so its
    // code is 27 + 768 = 795.
    EXPECT_EQ(drives->children[2].text, u"JumpDriveTo C:");
    EXPECT_EQ(drives->children[2].code, 27 + (3 << 8));
    EXPECT_EQ(drives->children[25].text, u"JumpDriveTo Z:");

    const FunctionTreeNode *registered = childNamed(directory->children, u"登録ディレクトリ"_qs);
    ASSERT_NE(registered, nullptr);
    ASSERT_EQ(registered->children.size(), 2); // list order, not sorted
    // The directory's number is written in hexadecimal without a prefix, so 0x1f reads 1f. Number
    // 0 leaves the code at the bare 29.
    EXPECT_EQ(registered->children[0].text, u"登録DIR:0(/home/u/)");
    EXPECT_EQ(registered->children[0].code, 29);
    const FunctionTreeNode &docs = registered->children[1];
    EXPECT_EQ(docs.text, u"登録DIR:1f(<Docs>)");
    // Work names 0x1f as its parent, so it hangs below Docs and is missing from the top level.
    ASSERT_EQ(docs.children.size(), 1);
    EXPECT_EQ(docs.children[0].text, u"登録DIR:20(Work)");
    EXPECT_EQ(docs.children[0].code, 29 + (0x20 << 8));

    const FunctionTreeNode *fileOps = childNamed(tree, u"ファイル操作"_qs);
    ASSERT_NE(fileOps, nullptr);
    // Presets are parameters of function 18: 18 + 256 = 274 for the attributes and 18 + 2 * 256 =
    // 530 for the date.
    EXPECT_EQ(childNamed(fileOps->children, u"Attribute(Attr)"_qs)->code, 274);
    EXPECT_EQ(childNamed(fileOps->children, u"Attribute(Date)"_qs)->code, 530);
    const FunctionTreeNode *marks = childNamed(tree, u"マーク操作"_qs);
    ASSERT_NE(marks, nullptr);
    EXPECT_EQ(childNamed(marks->children, u"Mark All Below File (exCursor)"_qs)->code, 112 + 256);

    const FunctionTreeNode *commands = childNamed(tree.last().children, u"外部コマンド"_qs);
    ASSERT_NE(commands, nullptr);
    ASSERT_EQ(commands->children.size(), 2);
    // Sorting changes the place but not the code: Abc comes first here and keeps parameter 1 from
    // its place in the sources.
    EXPECT_EQ(commands->children[0].text, u"外部(Abc)");
    EXPECT_EQ(commands->children[0].code, 40 + (1 << 8));
    EXPECT_EQ(commands->children[1].code, 40);

    // Depth first: the drive item, found by its exact code.
    EXPECT_EQ(FunctionTree::find(tree, 27 + (3 << 8)), &drives->children[2]);
    // Headings do have code 0, but looking for 0 must not return one of them.
    EXPECT_EQ(FunctionTree::find(tree, 0), nullptr);
}

TEST(FunctionTreeTest, DescriptionsOfGeneratedItems)
{
    const FunctionTreeSources sources = sampleSources();
    struct Row {
        const char *name;
        FunctionCode code;
        QString expected;
    };
    // Needs no tree, only the code and the sources. 0x0102 is function 2 with parameter 1, which
    // has no special meaning there, so the plain description is used. An external command that is
    // not in the list gives an empty text, while a directory number without an entry keeps its
    // sentence and leaves the path blank.
    const Row rows[] = {
        {"heading", 0, QString()},
        {"plain", 1, FunctionCatalogue::descriptionText(1)},
        {"parameter-on-plain-function", 0x0102, FunctionCatalogue::descriptionText(2)},
        {"external-command", 40 + (1 << 8), u"外部コマンド /usr/bin/abc を実行"_qs},
        {"missing-external-command", 40 + (9 << 8), QString()},
        {"registered", 29 + (0x20 << 8), u"登録ディレクトリ 20番へ移動。\n現在の割り当ては /srv/work/"_qs},
        {"unassigned-registered", 29 + (0x50 << 8), u"登録ディレクトリ 50番へ移動。\n現在の割り当ては "_qs},
        {"drive", 27 + (3 << 8), u"ドライブ C: へ移動"_qs},
        {"attribute-preset", 18 + (1 << 8), u"ファイル属性の変更\n（属性変更にデフォルトでチェック）"_qs},
        {"date-preset", 18 + (2 << 8), u"ファイル属性の変更\n（日付変更にデフォルトでチェック）"_qs},
        {"below-cursor", 114 + (1 << 8), FunctionCatalogue::descriptionText(114) + u"\n(カーソル位置は含めない）"_qs},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FunctionTree::describe(row.code, sources), row.expected);
    }
}
