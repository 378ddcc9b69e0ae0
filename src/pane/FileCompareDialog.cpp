/*
 * Asks which entries to mark after comparing two panes, using two independent sets of radio
 * buttons. The constructor fills them from a CompareChoice, and choice() reads the buttons back;
 * nothing else holds the selection.
 */
#include "pane/FileCompareDialog.h"

#include "settings/StringTable.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vexo {

namespace {

constexpr int kText = 116700;
constexpr int kSameNameGroup = kText + 1;
// The six labels take kText + 2 to kText + 7, so kNewGroup follows at kText + 8. A further choice
// would need the later numbers moved.
constexpr int kFirstSameName = kText + 2; // six choices in SameName order
constexpr int kNewGroup = kText + 8;
constexpr int kMarkNew = kText + 9;
constexpr int kLeaveNew = kText + 10;
constexpr int kOk = kText + 11;
constexpr int kCancel = kText + 12;

} // namespace

FileCompareDialog::FileCompareDialog(const CompareChoice &initial, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(uiText(kText));
    auto *layout = new QVBoxLayout(this);

    auto *sameBox = new QGroupBox(uiText(kSameNameGroup), this);
    auto *sameLayout = new QVBoxLayout(sameBox);
    auto *sameGroup = new QButtonGroup(this);
    for (int i = 0; i < int(m_sameName.size()); ++i) {
        m_sameName[size_t(i)] = new QRadioButton(uiText(kFirstSameName + i), sameBox);
        sameGroup->addButton(m_sameName[size_t(i)], i);
        sameLayout->addWidget(m_sameName[size_t(i)]);
    }
    // The enum value is used directly as an array index, so it must lie in 0 to 5 and match the
    // order of the labels.
    m_sameName[size_t(initial.sameName)]->setChecked(true);
    layout->addWidget(sameBox);

    auto *newBox = new QGroupBox(uiText(kNewGroup), this);
    auto *newLayout = new QVBoxLayout(newBox);
    // These two need no button group: radio buttons with the same parent exclude each other, and
    // newBox keeps them apart from the six above.
    m_markNew = new QRadioButton(uiText(kMarkNew), newBox);
    m_leaveNew = new QRadioButton(uiText(kLeaveNew), newBox);
    (initial.markNew ? m_markNew : m_leaveNew)->setChecked(true);
    newLayout->addWidget(m_markNew);
    newLayout->addWidget(m_leaveNew);
    layout->addWidget(newBox);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(uiText(kOk), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(uiText(kCancel), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &FileCompareDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &FileCompareDialog::reject);
    layout->addWidget(buttons);
}

// Reads the buttons whether the dialog was accepted or rejected, so the caller must check the
// dialog's result first.
CompareChoice FileCompareDialog::choice() const
{
    CompareChoice result;
    for (size_t i = 0; i < m_sameName.size(); ++i) {
        if (m_sameName[i]->isChecked())
            result.sameName = CompareChoice::SameName(i);
    }
    result.markNew = m_markNew->isChecked();
    return result;
}

} // namespace vexo
