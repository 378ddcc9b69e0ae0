/*
 * Drives the key assignment and mouse settings dialogs through their child widgets and checks both
 * what they show and what they change. The key dialog works on a KeyMaps object owned by the test,
 * so a new or removed binding can be looked up there directly, while outcome() tells what else was
 * changed. The mouse dialog takes a settings struct and gives one back from values(). None of the
 * dialogs is shown or run in a loop: clicks and key events go straight to the widgets.
 */
#include "functions/ConfigKeyDialog.h"
#include "functions/ConfigMouseDialog.h"
#include "functions/FunctionCatalogue.h"
#include "functions/KeyAssignBox.h"
#include "functions/KeyMaps.h"
#include "functions/KeyTranslator.h"
#include "settings/StringTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace vexo;

namespace {

// One application for the program, never destroyed: Qt's own statics go
// first at exit.
QApplication &application()
{
    // QApplication requires argc and argv to stay valid for its whole lifetime, hence the static
    // storage.
    static int argc = 1;
    static char name[] = "vexo_functions_tests";
    static char *argv[] = {name, nullptr};
    static QApplication *s_application = new QApplication(argc, argv);
    return *s_application;
}

// Walks the whole tree, groups included, and returns the first item that holds the code, or null
// if there is none. An item without stored data reads as 0, so 0 is no useful code to search for.
QTreeWidgetItem *itemWithCode(QTreeWidget *tree, int code)
{
    QTreeWidgetItemIterator it(tree);
    for (; *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toInt() == code)
            return *it;
    }
    return nullptr;
}

// Keeps the row order, so the comparisons below check the order of the keys as well.
QStringList texts(const QListWidget *list)
{
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        result.append(list->item(i)->text());
    return result;
}

KeyDialogOptions sampleOptions()
{
    KeyDialogOptions options;
    // The name given here comes back in the binding text for the N key, as 外部(first).
    options.sources.externalCommands = {{u"first"_qs, u"/usr/bin/true"_qs}};
    return options;
}

} // namespace

TEST(ConfigKeyDialogTest, ListsBindsAndRemovesKeysOfTheSelectedFunction)
{
    application();
    KeyMaps maps;
    KeyTranslator translator(KeyboardLayout::Us);
    ConfigKeyDialog dialog(maps, translator, sampleOptions());
    auto *tree = dialog.findChild<QTreeWidget *>(u"functionTree"_qs);
    auto *keyList = dialog.findChild<QListWidget *>(u"keyList"_qs);
    auto *box = dialog.findChild<KeyAssignBox *>(u"keyAssignBox"_qs);
    auto *binding = dialog.findChild<QLabel *>(u"currentBindingText"_qs);
    auto *add = dialog.findChild<QPushButton *>(u"addButton"_qs);
    auto *remove = dialog.findChild<QPushButton *>(u"deleteButton"_qs);
    auto *description = dialog.findChild<QLabel *>(u"descriptionText"_qs);
    // findChild() gives null when the object name or the type does not match, so the test stops
    // here before using the pointers.
    ASSERT_TRUE(tree && keyList && box && binding && add && remove && description);
    EXPECT_EQ(dialog.windowTitle(), u"キー設定");

    tree->setCurrentItem(itemWithCode(tree, 14)); // Sort
    // Nothing was loaded into the maps, so S and F6 are the built-in keys of function 14.
    EXPECT_EQ(texts(keyList), QStringList({u"S"_qs, u"F6"_qs}));
    EXPECT_EQ(description->text(), FunctionCatalogue::descriptionText(14));
    // A function is selected but no key has been captured yet, and adding needs both.
    EXPECT_FALSE(add->isEnabled());

    // The capture box shows what a key runs now, generated items by their text.
    QTest::keyClick(box, Qt::Key_C);
    EXPECT_EQ(box->text(), u"C");
    EXPECT_EQ(binding->text(), u"Copy");
    QTest::keyClick(box, Qt::Key_Escape);
    QTest::keyClick(box, Qt::Key_N);
    EXPECT_EQ(binding->text(), u"外部(first)");
    // Backspace empties the capture box instead of being captured as a key.
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), QString());

    QTest::keyClick(box, Qt::Key_F12, Qt::ControlModifier);
    EXPECT_EQ(box->text(), u"Ctrl + F12");
    EXPECT_EQ(binding->text(), QString());
    ASSERT_TRUE(add->isEnabled());
    add->click();
    // Ctrl + F12 is stored under key 0x7B with modifier value 2. The click writes to the maps at
    // once, without the dialog being accepted.
    EXPECT_EQ(maps.lookupKey(WindowKind::Dir, 0x7B, 2), 14);
    EXPECT_EQ(texts(keyList), QStringList({u"S"_qs, u"F6"_qs, u"Ctrl + F12"_qs}));
    EXPECT_FALSE(box->hasKey());
    EXPECT_TRUE(dialog.outcome().mapsChanged);

    // Row 1 is F6, as the list now holds S, F6 and Ctrl + F12.
    keyList->setCurrentRow(1);
    ASSERT_TRUE(remove->isEnabled());
    remove->click();
    // 117 is F6 without modifiers: F12 is 0x7B, or 123, and F6 lies six codes lower.
    EXPECT_EQ(maps.storedCode(WindowKind::Dir, 117), 0); // a default stays hidden
    EXPECT_EQ(texts(keyList), QStringList({u"S"_qs, u"Ctrl + F12"_qs}));

    auto *jump = dialog.findChild<QComboBox *>(u"jumpCombo"_qs);
    auto *incremental = dialog.findChild<QCheckBox *>(u"incrementalCheck"_qs);
    EXPECT_EQ(jump->currentIndex(), 2);
    // The stored value is one less than the combo row: row 0 gives -1, which also disables the
    // incremental check box, and row 4 gives 3.
    jump->setCurrentIndex(0);
    EXPECT_FALSE(incremental->isEnabled());
    EXPECT_EQ(dialog.outcome().jumpModifiers, -1);
    jump->setCurrentIndex(4);
    EXPECT_EQ(dialog.outcome().jumpModifiers, 3);

    auto *kind = dialog.findChild<QComboBox *>(u"kindCombo"_qs);
    // The rows of this combo follow the values of WindowKind. Each kind offers its own functions,
    // so the items are looked up again after the switch: 14 is gone and 23 is there.
    kind->setCurrentIndex(int(WindowKind::Preview));
    EXPECT_EQ(itemWithCode(tree, 14), nullptr);
    EXPECT_NE(itemWithCode(tree, 23), nullptr);
}

TEST(ConfigKeyDialogTest, ExecuteModeOnlyPicksAFunction)
{
    application();
    KeyMaps maps;
    KeyTranslator translator(KeyboardLayout::Us);
    KeyDialogOptions options = sampleOptions();
    options.executeMode = true;
    options.kind = WindowKind::Graph;
    ConfigKeyDialog dialog(maps, translator, options);
    EXPECT_EQ(dialog.windowTitle(), uiText(172));
    auto *tree = dialog.findChild<QTreeWidget *>(u"functionTree"_qs);
    auto *execute = dialog.findChild<QPushButton *>(u"executeButton"_qs);
    EXPECT_FALSE(dialog.findChild<QComboBox *>(u"kindCombo"_qs)->isEnabled());
    // isVisible() would be false for every child, because the dialog is never shown; isHidden()
    // tells whether the widget itself was hidden.
    EXPECT_TRUE(dialog.findChild<KeyAssignBox *>(u"keyAssignBox"_qs)->isHidden());
    EXPECT_TRUE(dialog.findChild<QPushButton *>(u"addButton"_qs)->isHidden());
    EXPECT_FALSE(execute->isHidden());

    tree->setCurrentItem(tree->topLevelItem(0));
    EXPECT_FALSE(execute->isEnabled()); // a group runs nothing
    tree->setCurrentItem(itemWithCode(tree, 120)); // Rotate Left
    execute->click();
    // result() can be read without exec(), since accepting a dialog sets it directly.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.chosenCode(), 120);
    EXPECT_FALSE(dialog.outcome().mapsChanged);
}

TEST(ConfigKeyDialogTest, MouseDialogReturnsWhatItWasGivenOrWhatWasChosen)
{
    application();
    MouseSettings values;
    values.dirWheelScroll = 7;
    values.textBlockModeShiftKey = 6;
    values.graphWheelFunc = 3;
    values.mouseOpt = 0x8 | MouseOptBit::ReverseWheelZoom; // a bit the dialog does not show
    ConfigMouseDialog dialog(values);
    EXPECT_EQ(dialog.values(), values);

    QList<QComboBox *> combos = dialog.findChildren<QComboBox *>();
    QComboBox *block = nullptr;
    for (QComboBox *combo : combos) {
        // The combo is recognised by its six entries alone. If another combo had six as well, the
        // last one found would be used.
        if (combo->count() == 6)
            block = combo;
    }
    ASSERT_NE(block, nullptr);
    QStringList order;
    for (int i = 0; i < block->count(); ++i)
        order.append(block->itemText(i));
    EXPECT_EQ(order, QStringList({u"Shift"_qs, u"CTRL"_qs, u"Shift+CTRL"_qs, u"ALT"_qs, u"Shift+ALT"_qs, u"CTRL+ALT"_qs}));
    // The stored value is the row plus one: 6 selects row 5, the last entry, and row 3, chosen
    // below, comes back as 4.
    EXPECT_EQ(block->currentText(), u"CTRL+ALT");

    block->setCurrentIndex(3);
    for (QCheckBox *check : dialog.findChildren<QCheckBox *>())
        check->setChecked(true);
    const MouseSettings chosen = dialog.values();
    EXPECT_EQ(chosen.textBlockModeShiftKey, 4);
    // The ticked boxes supply the low three bits, 0x7; the remaining 0x8 is the bit without a box,
    // carried over from the input.
    EXPECT_EQ(chosen.mouseOpt, 0xF);

    // A stored value the dialog has no choice for is kept.
    values.textBlockModeShiftKey = 9;
    EXPECT_EQ(ConfigMouseDialog(values).values().textBlockModeShiftKey, 9);
}
