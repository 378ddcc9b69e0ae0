#pragma once

#include "functions/FunctionCode.h"
#include "functions/WindowKind.h"

#include <QList>
#include <QString>

namespace vexo {

// An external command as the function tree shows it; its position in the
// list is its number.
struct ExternalCommandItem {
    QString name;
    QString program;
};

// A registered directory as the function tree shows it, in list order.
// A place "<name>" marks a sub-list; parent is the number of the sub-list
// the entry belongs to, -1 for the top level.
struct RegisteredDirectoryItem {
    int number = 0; // 0..254
    QString displayText;
    QString place;
    int parent = -1;
};

// The lists the tree draws on besides the catalogue.
struct FunctionTreeSources {
    QList<ExternalCommandItem> externalCommands;
    QList<RegisteredDirectoryItem> registeredDirectories;
};

// One item of the function tree; code 0 for group and heading nodes.
struct FunctionTreeNode {
    QString text;
    FunctionCode code = 0;
    QList<FunctionTreeNode> children;
};

// The tree of functions that the key dialog and the function-list executor
// show for one window kind: the catalogue's offered functions under their
// groups, the external commands and, for directory panes, the drive jumps,
// the registered directories and the preset forms of Attribute and of the
// below-cursor markings. Plain data; building costs a few hundred nodes.
class FunctionTree {
public:
    // The group nodes that have children, in group order, each with its
    // children sorted by text (ignoring case).
    static QList<FunctionTreeNode> build(WindowKind kind, const FunctionTreeSources &sources);

    // The description of the item carrying code: a filled-in text for the
    // generated items, the catalogue's description otherwise, "" for 0.
    static QString describe(FunctionCode code, const FunctionTreeSources &sources);

    // The first node, depth first, that carries exactly code; nullptr when
    // none does.
    static const FunctionTreeNode *find(const QList<FunctionTreeNode> &roots, FunctionCode code);

    // The number of codes external commands can have (the parameter byte).
    static constexpr int kMaximumExternalCommands = 256;
};

} // namespace vexo
