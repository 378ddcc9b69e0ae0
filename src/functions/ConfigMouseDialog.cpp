/*
 * Builds a modal-style form from a copy of the mouse settings and reads the controls back into a
 * new settings value on request; nothing is stored here. The constructor fills one group for each
 * of the three viewers plus three check boxes, and values() does the reverse. In the wheel and
 * middle-button combos the item index is itself the stored number, so the order of the texts is
 * part of the settings format. A stored number with no matching item leaves its combo unselected,
 * and values() then takes that field from m_initial, so opening and accepting the dialog does not
 * lose it.
 */
#include "functions/ConfigMouseDialog.h"

#include "settings/StringTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace vexo {

namespace {

// These three ids lie outside the dialog's own block and title the three groups.
constexpr int kTextDirKind = 156;
constexpr int kTextTextKind = 157;
constexpr int kTextGraphKind = 158;

// Texts of the dialog (dialog 201).
constexpr int kDialogText = 120100;
constexpr int kTextTitle = kDialogText + 0;
constexpr int kTextScroll = kDialogText + 1;
constexpr int kTextPageScroll = kDialogText + 2;
constexpr int kTextZoom = kDialogText + 3;
constexpr int kTextHorizontalScroll = kDialogText + 4;
constexpr int kTextNone = kDialogText + 5;
constexpr int kTextPreviousNextImage = kDialogText + 6;
constexpr int kTextParentDirectory = kDialogText + 7;
constexpr int kTextRefresh = kDialogText + 8;
constexpr int kTextFitText = kDialogText + 9;
constexpr int kTextFitImage = kDialogText + 10;
constexpr int kTextCtrlClick = kDialogText + 11;
constexpr int kTextClickBelow = kDialogText + 12;
constexpr int kTextReverseZoom = kDialogText + 13;
constexpr int kTextBlockShift = kDialogText + 14; // then CTRL, ALT, Shift+CTRL, Shift+ALT, CTRL+ALT
// Offsets 14 to 19 are taken by the six block-mode texts, which are addressed as kTextBlockShift +
// n, so numbering resumes at 20.
constexpr int kTextWheelLines = kDialogText + 20;
constexpr int kTextShiftWheel = kDialogText + 21;
constexpr int kTextCtrlWheel = kDialogText + 22;
constexpr int kTextShiftCtrlWheel = kDialogText + 23;
constexpr int kTextWheel = kDialogText + 24;
constexpr int kTextMiddleButton = kDialogText + 25;
constexpr int kTextBlockMode = kDialogText + 26;
constexpr int kTextOk = kDialogText + 27;
constexpr int kTextCancel = kDialogText + 28;
constexpr int kTextHelp = kDialogText + 29;

// The range of the wheel step the settings accept.
constexpr int kWheelLinesMinimum = 1;
// Both limits fit in 16 bits, so the casts of the spin box values in values() lose nothing.
constexpr int kWheelLinesMaximum = 100;

// Item n stands for stored value n, so textIds must be listed in the order of the stored numbers;
// inserting a text in the middle would change the meaning of settings already saved.
QComboBox *comboOf(std::initializer_list<int> textIds, int value, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    for (int id : textIds)
        combo->addItem(uiText(id));
    // An index of -1 shows an empty combo instead of a wrong choice. With three texts, 2 selects
    // the last one, while 3 selects nothing and is later kept by indexOr().
    combo->setCurrentIndex(value >= 0 && value < combo->count() ? value : -1);
    return combo;
}

// The five wheel actions, stored as 0 to 4. Only action 1 depends on the pane: previous/next image
// in the image viewer, page scroll elsewhere.
QComboBox *wheelCombo(bool imageViewer, int value, QWidget *parent)
{
    return comboOf({kTextScroll, imageViewer ? kTextPreviousNextImage : kTextPageScroll, kTextZoom, kTextHorizontalScroll, kTextNone},
                   value, parent);
}

// Unlike the combos, a step out of range is not preserved: a stored 0 is shown as 1, and values()
// returns 1 even if the user touches nothing.
QSpinBox *linesBox(int value, QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setRange(kWheelLinesMinimum, kWheelLinesMaximum);
    box->setValue(std::clamp(value, kWheelLinesMinimum, kWheelLinesMaximum));
    return box;
}

// The counterpart of comboOf(): turns the selection back into the stored number, or returns the
// fallback when the combo has no selection.
std::uint16_t indexOr(const QComboBox *combo, std::uint16_t fallback)
{
    return combo->currentIndex() >= 0 ? std::uint16_t(combo->currentIndex()) : fallback;
}

} // namespace

ConfigMouseDialog::ConfigMouseDialog(const MouseSettings &values, std::function<void(int)> showHelp, QWidget *parent)
    : QDialog(parent)
    , m_initial(values)
{
    setWindowTitle(uiText(kTextTitle));

    auto *dirGroup = new QGroupBox(uiText(kTextDirKind), this);
    auto *dirForm = new QFormLayout(dirGroup);
    m_dirWheelScroll = linesBox(values.dirWheelScroll, dirGroup);
    m_dirWheelShift = wheelCombo(false, values.dirWheelFuncShift, dirGroup);
    m_dirWheelCtrl = wheelCombo(false, values.dirWheelFuncCtrl, dirGroup);
    m_dirWheelShiftCtrl = wheelCombo(false, values.dirWheelFuncShiftCtrl, dirGroup);
    // Middle-button numbers are local to each pane: 1 is the parent directory here, refresh in the
    // text viewer and fit image in the image viewer.
    m_dirMiddle = comboOf({kTextNone, kTextParentDirectory, kTextRefresh}, values.dirMButtonFunc, dirGroup);
    dirForm->addRow(uiText(kTextWheelLines), m_dirWheelScroll);
    dirForm->addRow(uiText(kTextShiftWheel), m_dirWheelShift);
    dirForm->addRow(uiText(kTextCtrlWheel), m_dirWheelCtrl);
    dirForm->addRow(uiText(kTextShiftCtrlWheel), m_dirWheelShiftCtrl);
    dirForm->addRow(uiText(kTextMiddleButton), m_dirMiddle);

    auto *textGroup = new QGroupBox(uiText(kTextTextKind), this);
    auto *textForm = new QFormLayout(textGroup);
    m_textWheelScroll = linesBox(values.textWheelScroll, textGroup);
    m_textWheelShift = wheelCombo(false, values.textWheelFuncShift, textGroup);
    m_textWheelCtrl = wheelCombo(false, values.textWheelFuncCtrl, textGroup);
    m_textWheelShiftCtrl = wheelCombo(false, values.textWheelFuncShiftCtrl, textGroup);
    m_textMiddle = comboOf({kTextNone, kTextRefresh, kTextFitText}, values.textMButtonFunc, textGroup);
    // Listed by value: Shift, CTRL, Shift+CTRL, ALT, Shift+ALT, CTRL+ALT.
    struct BlockChoice {
        int value;
        int text;
    };
    // The values add up modifier bits, Shift 1, CTRL 2 and ALT 4, so Shift+CTRL is 3 and CTRL+ALT
    // is 6. The texts are numbered in another order, single keys first, which is why each value is
    // paired with its text before sorting.
    BlockChoice choices[] = {{1, kTextBlockShift},     {2, kTextBlockShift + 1}, {4, kTextBlockShift + 2},
                             {3, kTextBlockShift + 3}, {5, kTextBlockShift + 4}, {6, kTextBlockShift + 5}};
    std::sort(std::begin(choices), std::end(choices), [](const BlockChoice &a, const BlockChoice &b) { return a.value < b.value; });
    m_blockMode = new QComboBox(textGroup);
    // The values start at 1, so index and value differ here and the value travels as item data;
    // indexOr() would be off by one for this combo.
    for (const BlockChoice &choice : choices)
        m_blockMode->addItem(uiText(choice.text), choice.value);
    // findData() returns -1 for a value outside 1 to 6, such as 0, which leaves the combo
    // unselected.
    m_blockMode->setCurrentIndex(m_blockMode->findData(int(values.textBlockModeShiftKey)));
    textForm->addRow(uiText(kTextWheelLines), m_textWheelScroll);
    textForm->addRow(uiText(kTextShiftWheel), m_textWheelShift);
    textForm->addRow(uiText(kTextCtrlWheel), m_textWheelCtrl);
    textForm->addRow(uiText(kTextShiftCtrlWheel), m_textWheelShiftCtrl);
    textForm->addRow(uiText(kTextMiddleButton), m_textMiddle);
    textForm->addRow(uiText(kTextBlockMode), m_blockMode);

    auto *graphGroup = new QGroupBox(uiText(kTextGraphKind), this);
    auto *graphForm = new QFormLayout(graphGroup);
    m_graphWheel = wheelCombo(true, values.graphWheelFunc, graphGroup);
    m_graphWheelShift = wheelCombo(true, values.graphWheelFuncShift, graphGroup);
    m_graphWheelCtrl = wheelCombo(true, values.graphWheelFuncCtrl, graphGroup);
    m_graphWheelShiftCtrl = wheelCombo(true, values.graphWheelFuncShiftCtrl, graphGroup);
    m_graphMiddle = comboOf({kTextNone, kTextFitImage}, values.graphMButtonFunc, graphGroup);
    graphForm->addRow(uiText(kTextWheel), m_graphWheel);
    graphForm->addRow(uiText(kTextShiftWheel), m_graphWheelShift);
    graphForm->addRow(uiText(kTextCtrlWheel), m_graphWheelCtrl);
    graphForm->addRow(uiText(kTextShiftCtrlWheel), m_graphWheelShiftCtrl);
    graphForm->addRow(uiText(kTextMiddleButton), m_graphMiddle);

    m_ctrlClickToggles = new QCheckBox(uiText(kTextCtrlClick), this);
    m_ctrlClickToggles->setChecked(values.mouseOpt & MouseOptBit::CtrlClickTogglesMark);
    m_clickBelowClears = new QCheckBox(uiText(kTextClickBelow), this);
    m_clickBelowClears->setChecked(values.mouseOpt & MouseOptBit::ClickBelowClearsMarks);
    m_reverseZoom = new QCheckBox(uiText(kTextReverseZoom), this);
    m_reverseZoom->setChecked(values.mouseOpt & MouseOptBit::ReverseWheelZoom);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(uiText(kTextOk), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(uiText(kTextCancel), QDialogButtonBox::RejectRole);
    // An empty function tests false, so without a handler no help button appears.
    if (showHelp) {
        QPushButton *help = buttons->addButton(uiText(kTextHelp), QDialogButtonBox::HelpRole);
        // The lambda holds its own copy of the handler, because the constructor's parameter is
        // gone by the time the button is clicked.
        connect(help, &QPushButton::clicked, this, [showHelp] { showHelp(kHelpContext); });
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Created without a parent; addLayout() below hands it to the dialog's main layout.
    auto *groups = new QHBoxLayout;
    groups->addWidget(dirGroup);
    groups->addWidget(textGroup);
    groups->addWidget(graphGroup);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addWidget(m_ctrlClickToggles);
    layout->addWidget(m_clickBelowClears);
    layout->addWidget(m_reverseZoom);
    layout->addWidget(buttons);
}

// Can be called whether or not the dialog was accepted, as it only reads the controls; the caller
// has to check the dialog result before using the values.
MouseSettings ConfigMouseDialog::values() const
{
    // Starting from the initial values carries over whatever has no control or no selection.
    MouseSettings values = m_initial;
    values.dirWheelScroll = std::uint16_t(m_dirWheelScroll->value());
    values.dirWheelFuncShift = indexOr(m_dirWheelShift, m_initial.dirWheelFuncShift);
    values.dirWheelFuncCtrl = indexOr(m_dirWheelCtrl, m_initial.dirWheelFuncCtrl);
    values.dirWheelFuncShiftCtrl = indexOr(m_dirWheelShiftCtrl, m_initial.dirWheelFuncShiftCtrl);
    values.dirMButtonFunc = indexOr(m_dirMiddle, m_initial.dirMButtonFunc);
    values.textWheelScroll = std::uint16_t(m_textWheelScroll->value());
    values.textWheelFuncShift = indexOr(m_textWheelShift, m_initial.textWheelFuncShift);
    values.textWheelFuncCtrl = indexOr(m_textWheelCtrl, m_initial.textWheelFuncCtrl);
    values.textWheelFuncShiftCtrl = indexOr(m_textWheelShiftCtrl, m_initial.textWheelFuncShiftCtrl);
    values.textMButtonFunc = indexOr(m_textMiddle, m_initial.textMButtonFunc);
    // Without a selection currentData() is invalid and converts to 0, which would overwrite the
    // stored modifier.
    if (m_blockMode->currentIndex() >= 0)
        values.textBlockModeShiftKey = std::uint16_t(m_blockMode->currentData().toInt());
    values.graphWheelFunc = indexOr(m_graphWheel, m_initial.graphWheelFunc);
    values.graphWheelFuncShift = indexOr(m_graphWheelShift, m_initial.graphWheelFuncShift);
    values.graphWheelFuncCtrl = indexOr(m_graphWheelCtrl, m_initial.graphWheelFuncCtrl);
    values.graphWheelFuncShiftCtrl = indexOr(m_graphWheelShiftCtrl, m_initial.graphWheelFuncShiftCtrl);
    values.graphMButtonFunc = indexOr(m_graphMiddle, m_initial.graphMButtonFunc);
    // Clears just the three bits that have check boxes, then sets them again from the boxes; other
    // bits of mouseOpt pass through unchanged.
    std::uint16_t options = m_initial.mouseOpt
        & ~(MouseOptBit::CtrlClickTogglesMark | MouseOptBit::ClickBelowClearsMarks | MouseOptBit::ReverseWheelZoom);
    if (m_ctrlClickToggles->isChecked())
        options |= MouseOptBit::CtrlClickTogglesMark;
    if (m_clickBelowClears->isChecked())
        options |= MouseOptBit::ClickBelowClearsMarks;
    if (m_reverseZoom->isChecked())
        options |= MouseOptBit::ReverseWheelZoom;
    values.mouseOpt = options;
    return values;
}

} // namespace vexo
