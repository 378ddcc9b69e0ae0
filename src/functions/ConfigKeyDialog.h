#pragma once

#include "functions/FunctionCode.h"
#include "functions/FunctionTree.h"
#include "functions/KeyDialogOutcome.h"
#include "functions/WindowKind.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vexo {

class KeyAssignBox;
class KeyMaps;
class KeyTranslator;

// What the key dialog starts from and the editors it can open.
struct KeyDialogOptions {
    // Execute mode is the function-list executor: pick a function of the
    // active window's kind and run it; nothing is edited.
    bool executeMode = false;
    WindowKind kind = WindowKind::Dir;
    int jumpModifiers = 1; // IncrementalSearchShift
    bool incrementalJump = false;
    FunctionTreeSources sources;
    // The external-command and registered-directory editors: true when they
    // changed something, with the new lists in sources. A missing editor
    // disables its button.
    std::function<bool(FunctionTreeSources &sources)> editExternalCommands;
    std::function<bool(FunctionTreeSources &sources)> editRegisteredDirectories;
    // Opens help at a context id; without it there is no help button.
    std::function<void(int contextId)> showHelp;
};

// The key dialog: the function tree of a window kind, the keys bound to the
// selected function, a key-capture box to bind another, and the
// first-character jump settings. Key maps change in place while it is
// open; outcome() tells the caller what to store. In execute mode it only
// picks a function (chosenCode()).
class ConfigKeyDialog : public QDialog {
    Q_OBJECT
public:
    ConfigKeyDialog(KeyMaps &maps, KeyTranslator &translator, KeyDialogOptions options, QWidget *parent = nullptr);

    KeyDialogOutcome outcome() const;
    // The code to run (execute mode), 0 when none was chosen.
    FunctionCode chosenCode() const { return m_chosenCode; }

    static constexpr int kHelpContext = 114;

private:
    void buildTree();
    void onKindChanged();
    void onTreeItemChanged();
    void refreshKeyList();
    void onCapturedKeyChanged();
    void onAdd();
    void onDelete();
    void onJumpChanged();
    void onExecute();
    void onItemActivated(QTreeWidgetItem *item);
    void editSources(const std::function<bool(FunctionTreeSources &)> &editor);
    FunctionCode selectedCode() const;
    // The text that names what code runs: the function's name, or for a
    // generated code the text of the tree item that carries it.
    QString bindingText(FunctionCode code) const;
    bool confirm(const QString &question);

    KeyMaps &m_maps;
    KeyTranslator &m_translator;
    KeyDialogOptions m_options;
    QList<FunctionTreeNode> m_tree;
    WindowKind m_kind;
    bool m_mapsChanged = false;
    FunctionCode m_chosenCode = 0;

    QComboBox *m_kindCombo;
    QTreeWidget *m_functionTree;
    QLabel *m_description;
    QLabel *m_keyListLabel;
    QListWidget *m_keyList;
    QPushButton *m_deleteButton;
    QLabel *m_captureLabel;
    KeyAssignBox *m_captureBox;
    QLabel *m_currentBinding;
    QPushButton *m_addButton;
    QLabel *m_jumpLabel;
    QComboBox *m_jumpCombo;
    QCheckBox *m_incrementalCheck;
    QPushButton *m_externalCommandsButton;
    QPushButton *m_registeredButton;
    QPushButton *m_helpButton;
    QPushButton *m_executeButton;
    QPushButton *m_closeButton;
};

} // namespace vexo
