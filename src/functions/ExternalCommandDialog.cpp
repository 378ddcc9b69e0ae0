/*
 * Fills a form from a command and reads the form back as a new value. The constructor copies the
 * given command and sets the widgets from it; command() starts from that copy and overlays what
 * the widgets hold. The OK button goes through accept(), which shows an error and keeps the dialog
 * open until the name and the program are present and free of commas. The dialog saves nothing
 * itself: the caller has to fetch the result with command().
 */
#include "functions/ExternalCommandDialog.h"

#include "pane/ErrorBox.h"
#include "settings/StringTable.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vexo {

namespace {

constexpr int kTextNameMissing = 423;
constexpr int kTextProgramMissing = 424;
constexpr int kTextCommaRefused = 61710;

constexpr int kDialogText = 115400;
constexpr int kTextTitle = kDialogText + 0;
constexpr int kTextName = kDialogText + 1;
constexpr int kTextProgram = kDialogText + 2;
constexpr int kTextBrowse = kDialogText + 3;
constexpr int kTextParameters = kDialogText + 4;
constexpr int kTextWorkingFolder = kDialogText + 5;
constexpr int kTextPaneFolder = kDialogText + 6;
constexpr int kTextProgramFolder = kDialogText + 7;
constexpr int kTextCloseViewer = kDialogText + 8;
constexpr int kTextOk = kDialogText + 9;
constexpr int kTextCancel = kDialogText + 10;

} // namespace

ExternalCommandDialog::ExternalCommandDialog(const ExternalCommandClass &command, QWidget *parent)
    : QDialog(parent), m_initial(command)
{
    setWindowTitle(uiText(kTextTitle));
    m_name = new QLineEdit(command.name, this);
    m_name->setObjectName(QStringLiteral("nameEdit"));
    // The limit also applies to the text already set: a longer name is cut to 255 characters here,
    // and command() then returns the cut name.
    m_name->setMaxLength(kNameLimit);
    m_program = new QLineEdit(command.program, this);
    m_program->setObjectName(QStringLiteral("programEdit"));
    m_program->setMinimumWidth(360);
    auto *browse = new QPushButton(uiText(kTextBrowse), this);
    // An auto-default button takes over Enter while it has the focus; without this, Enter there
    // would open the file browser instead of pressing OK.
    browse->setAutoDefault(false);
    m_parameters = new QLineEdit(command.parameters, this);
    m_parameters->setObjectName(QStringLiteral("parametersEdit"));

    auto *programRow = new QHBoxLayout;
    programRow->addWidget(m_program, 1);
    programRow->addWidget(browse);
    auto *form = new QFormLayout;
    form->addRow(uiText(kTextName), m_name);
    // QFormLayout sets no buddy for a row whose field is a layout, so this label is made by hand
    // to lead its shortcut key to the line edit.
    auto *programLabel = new QLabel(uiText(kTextProgram), this);
    programLabel->setBuddy(m_program);
    form->addRow(programLabel, programRow);
    form->addRow(uiText(kTextParameters), m_parameters);

    auto *folderGroup = new QGroupBox(uiText(kTextWorkingFolder), this);
    // Both radio buttons have the group box as parent, which makes them exclusive. Checking one is
    // therefore enough to set the pair.
    m_paneFolder = new QRadioButton(uiText(kTextPaneFolder), folderGroup);
    m_programFolder = new QRadioButton(uiText(kTextProgramFolder), folderGroup);
    m_programFolder->setObjectName(QStringLiteral("programFolderRadio"));
    (command.flags & ExternalCommandClass::kRunInProgramDirectory ? m_programFolder : m_paneFolder)->setChecked(true);
    auto *folderLayout = new QVBoxLayout(folderGroup);
    folderLayout->addWidget(m_paneFolder);
    folderLayout->addWidget(m_programFolder);
    m_closeViewer = new QCheckBox(uiText(kTextCloseViewer), this);
    m_closeViewer->setObjectName(QStringLiteral("closeViewerCheck"));
    m_closeViewer->setChecked(command.flags & ExternalCommandClass::kCloseViewer);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(uiText(kTextOk), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    buttons->addButton(uiText(kTextCancel), QDialogButtonBox::RejectRole);
    // Connected to the override below, so the checks run before the dialog can close.
    connect(buttons, &QDialogButtonBox::accepted, this, &ExternalCommandDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Linux programs carry no extension to filter by: every file is offered.
    connect(browse, &QPushButton::clicked, this, [this] {
        // The browser starts from the program typed so far. Cancelling it returns an empty text,
        // which must not wipe the field.
        const QString chosen = QFileDialog::getOpenFileName(this, uiText(kTextBrowse), m_program->text());
        if (!chosen.isEmpty())
            m_program->setText(chosen);
    });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(folderGroup);
    layout->addWidget(m_closeViewer);
    layout->addWidget(buttons);
}

ExternalCommandClass ExternalCommandDialog::command() const
{
    ExternalCommandClass command = m_initial;
    command.name = m_name->text();
    command.program = m_program->text();
    command.parameters = m_parameters->text();
    // Clears just the two bits that have controls, then sets them again from the widgets. With
    // 0x1006 at the start, 0x0004 remains; the pane folder chosen and the viewer box checked then
    // give 0x1004.
    command.flags &= ~(ExternalCommandClass::kRunInProgramDirectory | ExternalCommandClass::kCloseViewer);
    if (m_programFolder->isChecked())
        command.flags |= ExternalCommandClass::kRunInProgramDirectory;
    if (m_closeViewer->isChecked())
        command.flags |= ExternalCommandClass::kCloseViewer;
    return command;
}

void ExternalCommandDialog::accept()
{
    if (m_name->text().isEmpty()) {
        showErrorMessage(this, uiText(kTextNameMissing));
        m_name->setFocus();
        return;
    }
    if (m_program->text().isEmpty()) {
        showErrorMessage(this, uiText(kTextProgramMissing));
        m_program->setFocus();
        return;
    }
    if (!ExternalCommandClass::fitsStoredLine(m_name->text(), m_program->text())) {
        // The name takes precedence for the focus: if both texts hold a comma, the user is led to
        // the program only at the next OK.
        showErrorMessage(this, uiText(kTextCommaRefused));
        (m_name->text().contains(u',') ? m_name : m_program)->setFocus();
        return;
    }
    QDialog::accept();
}

} // namespace vexo
