/*
 * Edits one file-type command through widgets whose visibility follows the chosen kind. The
 * constructor loads the controls from the command whatever its kind is, and showControlsOfKind()
 * then hides those the kind does not use; it runs again whenever the kind changes. Hidden controls
 * keep their content, so switching to another kind and back loses nothing. command() reads back
 * only what the chosen kind uses and combines it with the initial flag bits that have no control
 * here.
 */
#include "functions/FileCommandBox.h"

#include "functions/FileTypeTable.h"
#include "settings/StringTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vexo {

namespace {

constexpr int kDialogText = 117700;
constexpr int kTextKind = kDialogText + 11;
constexpr int kTextPaneFolder = kDialogText + 12;
constexpr int kTextProgramFolder = kDialogText + 13;
constexpr int kTextBrowse = kDialogText + 14;
constexpr int kTextWidthGiven = kDialogText + 15;
constexpr int kTextTabSizeGiven = kDialogText + 16;
constexpr int kTextModeGiven = kDialogText + 17;
// The three mode texts take consecutive numbers, offsets 18 to 20, so the next text starts at 21.
constexpr int kTextFirstMode = kDialogText + 18; // automatic, text, binary
constexpr int kTextCodeGiven = kDialogText + 21;
constexpr int kTextDpiWarning = kDialogText + 22;
constexpr int kTextFirstCode = kDialogText + 30; // automatic .. UTF-16 big-endian
constexpr int kTextCodeCount = 7;

// The flag bits owned by the controls of this box. command() clears them all before it sets those
// of the chosen kind, so options of the former kind do not linger. A flag that gets a control must
// be added here too, or unchecking the control could not remove a bit that was set at the start.
constexpr std::uint16_t kControlledFlags = FileTypeFlag::RunInProgramFolder | FileTypeFlag::WidthGiven
    | FileTypeFlag::TabSizeGiven | FileTypeFlag::DisplayModeMask | FileTypeFlag::TextCodeMask
    | FileTypeFlag::DpiWarning;

} // namespace

FileCommandBox::FileCommandBox(const CFileCommand &command, QWidget *parent)
    : QWidget(parent), m_initialFlags(command.flags)
{
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("kindCombo"));
    // Added in the order of the kind numbers, so that the position in the list is the kind itself;
    // showControlsOfKind() and command() rely on this.
    for (std::uint32_t kind = 0; kind < FileTypeKind::Count; ++kind)
        m_kind->addItem(FileTypeTable::kindName(kind));
    // A kind number beyond the list is shown as Nothing, and command() then returns Nothing
    // instead of the original number.
    m_kind->setCurrentIndex(command.kind < FileTypeKind::Count ? int(command.kind) : int(FileTypeKind::Nothing));

    m_label1 = new QLabel(this);
    m_parameter1 = new QLineEdit(command.parameter1, this);
    m_parameter1->setObjectName(QStringLiteral("parameter1Edit"));
    m_parameter1->setMinimumWidth(320);
    m_label1->setBuddy(m_parameter1);
    m_browse = new QPushButton(uiText(kTextBrowse), this);
    // Keeps Enter in a surrounding dialog from pressing this button when it has the focus.
    m_browse->setAutoDefault(false);
    m_label2 = new QLabel(this);
    m_parameter2 = new QLineEdit(command.parameter2, this);
    m_parameter2->setObjectName(QStringLiteral("parameter2Edit"));
    m_label2->setBuddy(m_parameter2);

    // These are the only radio buttons directly under this widget, so the shared parent is enough
    // to make them exclusive.
    m_paneFolder = new QRadioButton(uiText(kTextPaneFolder), this);
    m_programFolder = new QRadioButton(uiText(kTextProgramFolder), this);
    (command.flags & FileTypeFlag::RunInProgramFolder ? m_programFolder : m_paneFolder)->setChecked(true);

    m_widthGiven = new QCheckBox(uiText(kTextWidthGiven), this);
    m_widthGiven->setChecked(command.flags & FileTypeFlag::WidthGiven);
    m_tabSizeGiven = new QCheckBox(uiText(kTextTabSizeGiven), this);
    m_tabSizeGiven->setChecked(command.flags & FileTypeFlag::TabSizeGiven);
    m_modeGiven = new QCheckBox(uiText(kTextModeGiven), this);
    m_mode = new QComboBox(this);
    for (int i = 0; i < 3; ++i)
        m_mode->addItem(uiText(kTextFirstMode + i));
    // The mode is stored from bit 4 up as its list position plus one, with 0 for none given. The
    // second entry, position 1, is stored as 0x20, read here as 2 and shown at position 1 again.
    const int mode = (command.flags & FileTypeFlag::DisplayModeMask) >> 4;
    m_modeGiven->setChecked(mode != 0);
    m_mode->setCurrentIndex(mode == 0 ? 0 : mode - 1);
    m_codeGiven = new QCheckBox(uiText(kTextCodeGiven), this);
    m_code = new QComboBox(this);
    for (int i = 0; i < kTextCodeCount; ++i)
        m_code->addItem(uiText(kTextFirstCode + i));
    // Same scheme as the mode, but from bit 8 up: the last of the seven entries, position 6, is
    // stored as 0x700.
    const int code = (command.flags & FileTypeFlag::TextCodeMask) >> 8;
    m_codeGiven->setChecked(code != 0);
    m_code->setCurrentIndex(code == 0 ? 0 : code - 1);
    m_dpiWarning = new QCheckBox(uiText(kTextDpiWarning), this);
    m_dpiWarning->setChecked(command.flags & FileTypeFlag::DpiWarning);

    auto *grid = new QGridLayout;
    auto *kindLabel = new QLabel(uiText(kTextKind), this);
    kindLabel->setBuddy(m_kind);
    grid->addWidget(kindLabel, 0, 0);
    grid->addWidget(m_kind, 0, 1);
    grid->addWidget(m_label1, 1, 0);
    auto *first = new QHBoxLayout;
    first->addWidget(m_parameter1, 1);
    first->addWidget(m_browse);
    grid->addLayout(first, 1, 1);
    grid->addWidget(m_label2, 2, 0);
    grid->addWidget(m_parameter2, 2, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_paneFolder);
    layout->addWidget(m_programFolder);
    layout->addWidget(m_widthGiven);
    layout->addWidget(m_tabSizeGiven);
    auto *modeRow = new QHBoxLayout;
    modeRow->addWidget(m_modeGiven);
    modeRow->addWidget(m_mode);
    modeRow->addStretch();
    layout->addLayout(modeRow);
    auto *codeRow = new QHBoxLayout;
    codeRow->addWidget(m_codeGiven);
    codeRow->addWidget(m_code);
    codeRow->addStretch();
    layout->addLayout(codeRow);
    layout->addWidget(m_dpiWarning);
    layout->addStretch();

    connect(m_kind, &QComboBox::currentIndexChanged, this, &FileCommandBox::showControlsOfKind);
    connect(m_browse, &QPushButton::clicked, this, [this] {
        // A cancelled file browser returns an empty text, and the parameter stays as it was.
        const QString chosen = QFileDialog::getOpenFileName(this, uiText(kTextBrowse), m_parameter1->text());
        if (!chosen.isEmpty())
            m_parameter1->setText(chosen);
    });
    // The kind was set before the signal was connected, so the first pass over labels and
    // visibility has to be made by hand.
    showControlsOfKind();
}

void FileCommandBox::showControlsOfKind()
{
    const std::uint32_t kind = std::uint32_t(m_kind->currentIndex());
    // A label number of 0 means that the kind has no such parameter. It then serves as false below
    // and hides both the label and its field.
    const int label1 = FileTypeTable::parameterLabel(kind, 1);
    const int label2 = FileTypeTable::parameterLabel(kind, 2);
    m_label1->setText(label1 ? uiText(label1) : QString());
    m_label2->setText(label2 ? uiText(label2) : QString());
    m_label1->setVisible(label1);
    m_parameter1->setVisible(label1);
    m_label2->setVisible(label2);
    m_parameter2->setVisible(label2);
    const bool command = kind == FileTypeKind::Command;
    const bool text = kind == FileTypeKind::TextViewer;
    m_browse->setVisible(command);
    m_paneFolder->setVisible(command);
    m_programFolder->setVisible(command);
    // These belong to the text viewer alone and are switched together; each list is shown even
    // while the check box before it is off.
    for (QWidget *widget : std::initializer_list<QWidget *>{m_widthGiven, m_tabSizeGiven, m_modeGiven, m_mode,
                                                            m_codeGiven, m_code})
        widget->setVisible(text);
    m_dpiWarning->setVisible(kind == FileTypeKind::Preview);
}

CFileCommand FileCommandBox::command() const
{
    CFileCommand command;
    command.kind = std::uint32_t(m_kind->currentIndex());
    // A parameter the kind does not use stays empty in the result, even if its hidden field still
    // holds text from another kind.
    if (FileTypeTable::parameterLabel(command.kind, 1))
        command.parameter1 = m_parameter1->text();
    if (FileTypeTable::parameterLabel(command.kind, 2))
        command.parameter2 = m_parameter2->text();
    // Starts from the flags given to the constructor, not from an earlier result, so repeated
    // calls with unchanged controls return the same value.
    std::uint16_t flags = m_initialFlags & ~kControlledFlags;
    // Only the controls of the chosen kind add bits; a box left checked under another kind has no
    // effect.
    switch (command.kind) {
    case FileTypeKind::Command:
        if (m_programFolder->isChecked())
            flags |= FileTypeFlag::RunInProgramFolder;
        break;
    case FileTypeKind::TextViewer:
        if (m_widthGiven->isChecked())
            flags |= FileTypeFlag::WidthGiven;
        if (m_tabSizeGiven->isChecked())
            flags |= FileTypeFlag::TabSizeGiven;
        // The list counts only while its box is checked. The added one keeps the first entry apart
        // from "none given": position 0 becomes 0x10, position 2 becomes 0x30.
        if (m_modeGiven->isChecked())
            flags |= std::uint16_t((m_mode->currentIndex() + 1) << 4);
        if (m_codeGiven->isChecked())
            flags |= std::uint16_t((m_code->currentIndex() + 1) << 8);
        break;
    case FileTypeKind::Preview:
        if (m_dpiWarning->isChecked())
            flags |= FileTypeFlag::DpiWarning;
        break;
    // Kinds without options of their own return just the initial bits that have no control here.
    default:
        break;
    }
    command.flags = flags;
    return command;
}

} // namespace vexo
