/*
 * Serves two uses with one window: assigning keys to functions, and, in execute mode, picking a
 * function to run. The selected tree node supplies a function code, from which the description,
 * the key list and the button states follow. Key changes go straight into the caller's KeyMaps, so
 * closing the dialog does not undo them, whereas the jump settings are only read from the widgets
 * by outcome(). A change of window kind or of the function sources rebuilds the tree and refreshes
 * everything that depends on it.
 */
#include "functions/ConfigKeyDialog.h"

#include "functions/FunctionCatalogue.h"
#include "functions/KeyAssignBox.h"
#include "functions/KeyMaps.h"
#include "functions/KeyTranslator.h"
#include "settings/StringTable.h"
#include "settings/TextFormat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vexo {

namespace {

// First of the consecutive window kind names; the WindowKind value is added to it.
constexpr int kTextFirstKind = 156;
constexpr int kTextJumpFirst = 170;
constexpr int kTextReassign = 171;
constexpr int kTextExecuteCaption = 172;

// Texts of the dialog (dialog 148).
constexpr int kDialogText = 114800;
constexpr int kTextTitle = kDialogText + 0;
constexpr int kTextKeyList = kDialogText + 1;
constexpr int kTextDelete = kDialogText + 2;
constexpr int kTextCapture = kDialogText + 3;
constexpr int kTextAdd = kDialogText + 4;
constexpr int kTextIncremental = kDialogText + 5;
constexpr int kTextEditExternal = kDialogText + 6;
constexpr int kTextEditRegistered = kDialogText + 7;
constexpr int kTextHelp = kDialogText + 8;
constexpr int kTextClose = kDialogText + 9;
constexpr int kTextExecute = kDialogText + 10;
constexpr int kTextKindLabel = kDialogText + 11;
constexpr int kTextJumpLabel = kDialogText + 12;
constexpr int kTextTreeLabel = kDialogText + 13;
constexpr int kTextJumpNone = kDialogText + 15; // then the four modifier choices

// Limit passed to keysOf() when the keys of one function are listed.
constexpr int kKeyListMaximum = 100;
// Holds a function code in the tree's column 0 and a key code in the key list.
constexpr int kCodeRole = Qt::UserRole;

// The jump combo box lists -1, 0, 1, 2, 3 in this order.
int jumpIndexOf(int modifiers)
{
    if (modifiers < 0)
        return 0;
    // The pair is tested before the single keys, since Shift with Ctrl would also pass either of
    // the tests below.
    if ((modifiers & KeyModifier::Shift) && (modifiers & KeyModifier::Ctrl))
        return 4;
    if (modifiers & KeyModifier::Ctrl)
        return 3;
    if (modifiers & KeyModifier::Shift)
        return 2;
    // Reached for 0, and also for modifiers that include neither Shift nor Ctrl.
    return 1;
}

// Adds the nodes depth first, each item before its children. A null parent puts the nodes at the
// top level of tree; the recursive calls pass the new item instead.
void addNodes(QTreeWidgetItem *parent, QTreeWidget *tree, const QList<FunctionTreeNode> &nodes)
{
    for (const FunctionTreeNode &node : nodes) {
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, node.text);
        item->setData(0, kCodeRole, int(node.code));
        addNodes(item, tree, node.children);
    }
}

} // namespace

// Keeps references to maps and translator, so both must outlive the dialog. m_kind is read from
// m_options because the options parameter has been moved from by then, which requires m_options to
// be declared before m_kind.
ConfigKeyDialog::ConfigKeyDialog(KeyMaps &maps, KeyTranslator &translator, KeyDialogOptions options, QWidget *parent)
    : QDialog(parent)
    , m_maps(maps)
    , m_translator(translator)
    , m_options(std::move(options))
    , m_kind(m_options.kind)
{
    setWindowTitle(uiText(m_options.executeMode ? kTextExecuteCaption : kTextTitle));

    m_kindCombo = new QComboBox(this);
    m_kindCombo->setObjectName(QStringLiteral("kindCombo"));
    for (int kind = 0; kind < kWindowKindCount; ++kind)
        m_kindCombo->addItem(uiText(kTextFirstKind + kind));
    // The combo's row number is the WindowKind value, an equality that onKindChanged() depends on.
    m_kindCombo->setCurrentIndex(int(m_kind));
    auto *kindLabel = new QLabel(uiText(kTextKindLabel), this);
    kindLabel->setBuddy(m_kindCombo);

    m_functionTree = new QTreeWidget(this);
    m_functionTree->setObjectName(QStringLiteral("functionTree"));
    m_functionTree->setHeaderHidden(true);
    m_functionTree->setMinimumSize(300, 380);
    auto *treeLabel = new QLabel(uiText(kTextTreeLabel), this);
    treeLabel->setBuddy(m_functionTree);

    m_description = new QLabel(this);
    m_description->setObjectName(QStringLiteral("descriptionText"));
    m_description->setWordWrap(true);
    m_description->setFrameShape(QFrame::StyledPanel);
    m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Room for four lines plus 8 pixels: a line spacing of 16 gives 72. This keeps the layout
    // steady between short and long descriptions.
    m_description->setMinimumHeight(m_description->fontMetrics().lineSpacing() * 4 + 8);
    m_description->setMinimumWidth(300);

    m_keyList = new QListWidget(this);
    m_keyList->setObjectName(QStringLiteral("keyList"));
    m_keyListLabel = new QLabel(uiText(kTextKeyList), this);
    m_keyListLabel->setBuddy(m_keyList);
    m_deleteButton = new QPushButton(uiText(kTextDelete), this);
    m_deleteButton->setObjectName(QStringLiteral("deleteButton"));
    m_deleteButton->setAutoDefault(false);

    m_captureBox = new KeyAssignBox(m_translator, this);
    m_captureBox->setObjectName(QStringLiteral("keyAssignBox"));
    m_captureLabel = new QLabel(uiText(kTextCapture), this);
    m_captureLabel->setBuddy(m_captureBox);
    m_currentBinding = new QLabel(this);
    m_currentBinding->setObjectName(QStringLiteral("currentBindingText"));
    m_addButton = new QPushButton(uiText(kTextAdd), this);
    m_addButton->setObjectName(QStringLiteral("addButton"));
    m_addButton->setAutoDefault(false);

    m_jumpCombo = new QComboBox(this);
    m_jumpCombo->setObjectName(QStringLiteral("jumpCombo"));
    for (int i = 0; i < 5; ++i)
        m_jumpCombo->addItem(uiText(kTextJumpNone + i));
    m_jumpCombo->setCurrentIndex(jumpIndexOf(m_options.jumpModifiers));
    m_jumpLabel = new QLabel(uiText(kTextJumpLabel), this);
    m_jumpLabel->setBuddy(m_jumpCombo);
    m_incrementalCheck = new QCheckBox(uiText(kTextIncremental), this);
    m_incrementalCheck->setObjectName(QStringLiteral("incrementalCheck"));
    m_incrementalCheck->setChecked(m_options.incrementalJump);
    // Row 0 means no jump key, where incremental jumping has no meaning. onJumpChanged() repeats
    // this rule later.
    m_incrementalCheck->setEnabled(m_jumpCombo->currentIndex() != 0);

    m_externalCommandsButton = new QPushButton(uiText(kTextEditExternal), this);
    m_externalCommandsButton->setObjectName(QStringLiteral("externalCommandsButton"));
    // A std::function converts to false when empty, so the button works only if the caller
    // supplied an editor.
    m_externalCommandsButton->setEnabled(bool(m_options.editExternalCommands));
    m_registeredButton = new QPushButton(uiText(kTextEditRegistered), this);
    m_registeredButton->setObjectName(QStringLiteral("registeredDirectoriesButton"));
    m_registeredButton->setEnabled(bool(m_options.editRegisteredDirectories));
    m_helpButton = new QPushButton(uiText(kTextHelp), this);
    m_helpButton->setObjectName(QStringLiteral("helpButton"));
    m_helpButton->setVisible(bool(m_options.showHelp));
    m_executeButton = new QPushButton(uiText(kTextExecute), this);
    m_executeButton->setObjectName(QStringLiteral("executeButton"));
    m_closeButton = new QPushButton(uiText(kTextClose), this);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    for (QPushButton *button : {m_externalCommandsButton, m_registeredButton, m_helpButton, m_closeButton})
        button->setAutoDefault(false);

    auto *left = new QVBoxLayout;
    left->addWidget(kindLabel);
    left->addWidget(m_kindCombo);
    left->addWidget(treeLabel);
    left->addWidget(m_functionTree, 1);

    auto *keyRow = new QHBoxLayout;
    keyRow->addWidget(m_keyList, 1);
    auto *keyButtons = new QVBoxLayout;
    keyButtons->addWidget(m_deleteButton);
    keyButtons->addStretch();
    keyRow->addLayout(keyButtons);

    auto *captureRow = new QHBoxLayout;
    captureRow->addWidget(m_captureBox, 1);
    captureRow->addWidget(m_addButton);

    auto *jumpRow = new QHBoxLayout;
    jumpRow->addWidget(m_jumpCombo, 1);
    jumpRow->addWidget(m_incrementalCheck);

    auto *right = new QVBoxLayout;
    right->addWidget(m_description);
    right->addWidget(m_keyListLabel);
    right->addLayout(keyRow, 1);
    right->addWidget(m_captureLabel);
    right->addLayout(captureRow);
    right->addWidget(m_currentBinding);
    right->addSpacing(8);
    right->addWidget(m_jumpLabel);
    right->addLayout(jumpRow);

    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_externalCommandsButton);
    buttons->addWidget(m_registeredButton);
    buttons->addWidget(m_helpButton);
    buttons->addStretch();
    buttons->addWidget(m_executeButton);
    buttons->addWidget(m_closeButton);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(buttons);

    // In execute mode the kind stays the caller's and the key list is for reading only. The
    // widgets for assigning are hidden, not left out, so the handlers can use them in both modes.
    if (m_options.executeMode) {
        m_kindCombo->setEnabled(false);
        m_keyList->setEnabled(false);
        for (QWidget *widget : std::initializer_list<QWidget *>{m_deleteButton, m_captureLabel, m_captureBox, m_currentBinding,
                                                                m_addButton, m_jumpLabel, m_jumpCombo, m_incrementalCheck,
                                                                m_externalCommandsButton, m_registeredButton, m_helpButton})
            widget->hide();
        m_executeButton->setDefault(true);
    } else {
        m_executeButton->hide();
    }

    // Connected after the combo boxes have their starting values, so that setting those does not
    // run the handlers; buildTree() below does the first fill.
    connect(m_kindCombo, &QComboBox::currentIndexChanged, this, &ConfigKeyDialog::onKindChanged);
    connect(m_functionTree, &QTreeWidget::currentItemChanged, this, &ConfigKeyDialog::onTreeItemChanged);
    connect(m_functionTree, &QTreeWidget::itemDoubleClicked, this, &ConfigKeyDialog::onItemActivated);
    // The mode is tested too, so a row becoming current can't enable deletion in execute mode.
    connect(m_keyList, &QListWidget::currentRowChanged, this,
            [this] { m_deleteButton->setEnabled(!m_options.executeMode && m_keyList->currentItem()); });
    connect(m_deleteButton, &QPushButton::clicked, this, &ConfigKeyDialog::onDelete);
    connect(m_captureBox, &KeyAssignBox::strokeChanged, this, &ConfigKeyDialog::onCapturedKeyChanged);
    connect(m_addButton, &QPushButton::clicked, this, &ConfigKeyDialog::onAdd);
    connect(m_jumpCombo, &QComboBox::currentIndexChanged, this, &ConfigKeyDialog::onJumpChanged);
    connect(m_externalCommandsButton, &QPushButton::clicked, this,
            [this] { editSources(m_options.editExternalCommands); });
    connect(m_registeredButton, &QPushButton::clicked, this,
            [this] { editSources(m_options.editRegisteredDirectories); });
    connect(m_helpButton, &QPushButton::clicked, this, [this] {
        // The member is looked up at the click, and calling an empty std::function would throw.
        if (m_options.showHelp)
            m_options.showHelp(kHelpContext);
    });
    connect(m_executeButton, &QPushButton::clicked, this, &ConfigKeyDialog::onExecute);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::accept);

    buildTree();
    m_functionTree->setFocus();
}

// Reads the jump settings as they stand in the widgets now; onAdd() calls this while the dialog is
// still open. A disabled check box keeps its tick, so incrementalJump can be true while
// jumpModifiers is -1.
KeyDialogOutcome ConfigKeyDialog::outcome() const
{
    // The reverse of jumpIndexOf(), in the same row order: Ctrl goes to row 3 there, and row 3
    // gives Ctrl here.
    static constexpr int kJumpValues[] = {-1, 0, KeyModifier::Shift, KeyModifier::Ctrl, KeyModifier::Shift | KeyModifier::Ctrl};
    KeyDialogOutcome outcome;
    outcome.mapsChanged = m_mapsChanged;
    // The bounds matter because a combo box without a current row reports -1, which becomes row 0.
    outcome.jumpModifiers = kJumpValues[qBound(0, m_jumpCombo->currentIndex(), 4)];
    outcome.incrementalJump = m_incrementalCheck->isChecked();
    return outcome;
}

void ConfigKeyDialog::buildTree()
{
    // Kept as a member because bindingText() searches it for names the catalogue lacks.
    m_tree = FunctionTree::build(m_kind, m_options.sources);
    // Holds back repainting while the items are replaced.
    m_functionTree->setUpdatesEnabled(false);
    m_functionTree->clear();
    addNodes(nullptr, m_functionTree, m_tree);
    m_functionTree->setUpdatesEnabled(true);
    // Called directly so that the key list and description match the new tree even if no signal
    // arrives for the current item.
    onTreeItemChanged();
}

void ConfigKeyDialog::onKindChanged()
{
    // Bounded because the combo's index can be -1 and must not become an invalid WindowKind.
    m_kind = WindowKind(qBound(0, m_kindCombo->currentIndex(), kWindowKindCount - 1));
    buildTree();
}

FunctionCode ConfigKeyDialog::selectedCode() const
{
    const QTreeWidgetItem *item = m_functionTree->currentItem();
    // Code 0 stands for no function, so having no current item and having an item without a
    // function are handled alike.
    return item ? FunctionCode(item->data(0, kCodeRole).toInt()) : 0;
}

void ConfigKeyDialog::onTreeItemChanged()
{
    refreshKeyList();
    m_description->setText(FunctionTree::describe(selectedCode(), m_options.sources));
    // The Add button depends on the selected function as well as on the captured key, so it is
    // worked out again here.
    onCapturedKeyChanged();
    if (m_options.executeMode)
        m_executeButton->setEnabled(selectedCode() != 0);
}

void ConfigKeyDialog::refreshKeyList()
{
    m_keyList->clear();
    const FunctionCode code = selectedCode();
    if (code != 0) {
        // Only keys of the current window kind are listed; the same function may have others in
        // another kind.
        for (KeyCode key : m_maps.keysOf(m_kind, code, kKeyListMaximum)) {
            auto *item = new QListWidgetItem(m_translator.keyName(key), m_keyList);
            // The key code travels with the row, so onDelete() need not turn the shown name back
            // into a key.
            item->setData(kCodeRole, int(key));
        }
    }
    // The rebuilt list has no current row yet; the row signal enables the button again once one is
    // chosen.
    m_deleteButton->setEnabled(false);
}

QString ConfigKeyDialog::bindingText(FunctionCode code) const
{
    // An unbound key gives an empty text, for which onAdd() asks no reassign question.
    if (code == 0)
        return {};
    const int number = functionNumberOf(code);
    // The catalogue serves plain functions. Codes with a parameter, and numbers without a name,
    // are looked up by their full code in the current tree.
    if (functionParameterOf(code) == 0 && FunctionCatalogue::hasName(number))
        return FunctionCatalogue::name(number);
    // External command 0 has no parameter bits but no name either.
    const FunctionTreeNode *node = FunctionTree::find(m_tree, code);
    return node ? node->text : QString();
}

void ConfigKeyDialog::onCapturedKeyChanged()
{
    const KeyStroke &stroke = m_captureBox->stroke();
    const bool held = m_captureBox->hasKey();
    // The binding is looked up in the map of the current window kind, so the same key can show
    // another function after the kind changes.
    m_currentBinding->setText(held ? bindingText(m_maps.lookupKey(m_kind, stroke.virtualKey, stroke.modifiers)) : QString());
    m_addButton->setEnabled(held && selectedCode() != 0);
}

// No is the default button, so pressing Enter out of habit does not confirm.
bool ConfigKeyDialog::confirm(const QString &question)
{
    return QMessageBox::question(this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

void ConfigKeyDialog::onAdd()
{
    const FunctionCode code = selectedCode();
    // Checked again here, independently of the button's enabled state, because code 0 would remove
    // the key's binding instead of adding one.
    if (!m_captureBox->hasKey() || code == 0)
        return;
    const KeyStroke stroke = m_captureBox->stroke();
    const QString keyText = m_translator.keyName(stroke.virtualKey, stroke.modifiers);
    // Tests against the row now chosen in the jump combo, not the value the dialog was opened
    // with. The question comes up only for a jump key, and declining it leaves the maps and the
    // captured key as they were.
    if (KeyMaps::isJumpKey(stroke.virtualKey, stroke.modifiers, outcome().jumpModifiers)
        && !confirm(TextFormat::format(uiText(kTextJumpFirst), {keyText})))
        return;
    // The label holds the name that onCapturedKeyChanged() found for this key, so it must be read
    // before the key is cleared. A key can bring up both questions, one after the other.
    const QString current = m_currentBinding->text();
    if (!current.isEmpty() && !confirm(TextFormat::format(uiText(kTextReassign), {keyText, current})))
        return;
    m_maps.assignKey(m_kind, stroke.code(), code);
    m_mapsChanged = true;
    m_captureBox->clearStroke();
    m_functionTree->setFocus();
    refreshKeyList();
    // Runs after the assignment so that the binding text and the Add button reflect the cleared
    // capture box.
    onCapturedKeyChanged();
}

void ConfigKeyDialog::onDelete()
{
    const QListWidgetItem *item = m_keyList->currentItem();
    if (!item)
        return;
    // Assigning code 0 is how a binding is removed; the key is taken from the row, not from the
    // capture box.
    m_maps.assignKey(m_kind, KeyCode(item->data(kCodeRole).toInt()), 0);
    m_mapsChanged = true;
    refreshKeyList();
    // The capture box may hold the very key just freed, whose binding text would otherwise stay on
    // display.
    onCapturedKeyChanged();
}

void ConfigKeyDialog::onJumpChanged()
{
    m_incrementalCheck->setEnabled(m_jumpCombo->currentIndex() != 0);
}

void ConfigKeyDialog::editSources(const std::function<bool(FunctionTreeSources &)> &editor)
{
    // The editor changes m_options.sources in place and returns whether the tree must follow. An
    // empty editor is skipped, and m_mapsChanged is left alone because the key maps are not
    // involved.
    if (editor && editor(m_options.sources))
        buildTree();
}

void ConfigKeyDialog::onExecute()
{
    // Stored before accept() so that the caller finds it once the dialog ends; with 0 the dialog
    // stays open.
    m_chosenCode = selectedCode();
    if (m_chosenCode != 0)
        accept();
}

void ConfigKeyDialog::onItemActivated(QTreeWidgetItem *item)
{
    // The signal is connected in both modes, but a double-click chooses a function only in execute
    // mode.
    if (!m_options.executeMode || !item)
        return;
    const FunctionCode code = FunctionCode(item->data(0, kCodeRole).toInt());
    // An item without a function doesn't close the dialog, and the earlier m_chosenCode is kept.
    if (code == 0)
        return;
    m_chosenCode = code;
    accept();
}

} // namespace vexo
