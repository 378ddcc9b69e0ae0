/*
 * Builds a form around the plain values it is given and reads the widgets back in values(), so no
 * list of registered directories is touched here. The constructor fills the fields before it
 * connects their signals, which keeps the initial texts from running the handlers. After that,
 * typing, browsing and the current-folder button all change the folder line, and its textChanged
 * signal is the one path by which the name is filled in again.
 */
#include "pane/GetRegisteredDirDialog.h"

#include "settings/StringTable.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace vexo {

namespace {

constexpr int kTextBrowseTitle = 162;
constexpr int kText = 61400; // title, folder, name, parent, browse, current, OK, Cancel

// "/home/u/src/" => "src", "/" => ""
QString lastComponent(QString path)
{
    // Strips repeated slashes too: "/a/b//" gives "b". With no slash left, lastIndexOf returns -1
    // and mid(0) takes the whole text.
    while (path.endsWith(u'/'))
        path.chop(1);
    return path.mid(path.lastIndexOf(u'/') + 1);
}

} // namespace

GetRegisteredDirDialog::GetRegisteredDirDialog(const Values &values, bool isGroup,
                                               const QList<std::pair<int, QString>> &parents,
                                               const QString &currentPath, QWidget *parent)
    : QDialog(parent), m_isGroup(isGroup)
{
    setWindowTitle(uiText(kText));
    auto *layout = new QFormLayout(this);

    m_directory = new QLineEdit(values.place, this);
    m_directory->setMinimumWidth(fontMetrics().averageCharWidth() * 50);
    auto *browse = new QPushButton(uiText(kText + 4), this);
    auto *current = new QPushButton(uiText(kText + 5), this);
    auto *directoryRow = new QHBoxLayout;
    directoryRow->addWidget(m_directory, 1);
    directoryRow->addWidget(browse);
    directoryRow->addWidget(current);
    layout->addRow(uiText(kText + 1), directoryRow);

    m_name = new QLineEdit(values.name, this);
    layout->addRow(uiText(kText + 2), m_name);

    m_parent = new QComboBox(this);
    // Each row carries its sub-list number as data, as values() reads that and not the row; the
    // top level is the blank first row.
    m_parent->addItem(QString(), -1);
    for (const auto &[number, chain] : parents)
        m_parent->addItem(chain, number);
    // findData gives -1 for a parent that is not in the list; max turns that into row 0, the top
    // level.
    m_parent->setCurrentIndex(std::max(0, m_parent->findData(values.parent)));
    layout->addRow(uiText(kText + 3), m_parent);

    auto *buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(uiText(kText + 6), QDialogButtonBox::AcceptRole);
    m_ok->setDefault(true);
    buttons->addButton(uiText(kText + 7), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addRow(buttons);

    for (QWidget *control : {static_cast<QWidget *>(m_directory), static_cast<QWidget *>(browse),
                             static_cast<QWidget *>(current)})
        control->setEnabled(!isGroup);
    connect(m_directory, &QLineEdit::textChanged, this, &GetRegisteredDirDialog::onDirectoryEdited);
    connect(m_name, &QLineEdit::textChanged, this, [this] {
        // A sub-list is known by its name: it cannot go without one.
        m_ok->setEnabled(!m_isGroup || !m_name->text().trimmed().isEmpty());
    });
    // The initial text was set before the connection above, so the starting state of OK has to be
    // worked out once by hand.
    m_ok->setEnabled(!isGroup || !values.name.trimmed().isEmpty());
    connect(browse, &QPushButton::clicked, this, [this] {
        // An empty result means the user cancelled, and the line stays as it was. A chosen folder
        // gets a closing slash unless it has one, so "/" does not become "//".
        const QString folder = QFileDialog::getExistingDirectory(this, uiText(kTextBrowseTitle), m_directory->text());
        if (!folder.isEmpty())
            m_directory->setText(folder.endsWith(u'/') ? folder : folder + u'/');
    });
    connect(current, &QPushButton::clicked, this, [this, currentPath] { m_directory->setText(currentPath); });
    (isGroup ? m_name : m_directory)->setFocus();
}

// m_autoName starts empty, so a name passed to the constructor counts as the user's own and is
// kept. For a blank entry, "/home/u/src/" fills in "src"; a change to "/tmp/" finds the name still
// equal to m_autoName and makes it "tmp". Clearing the name field lets it follow the folder again.
void GetRegisteredDirDialog::onDirectoryEdited(const QString &text)
{
    // The name follows the folder until the user writes one of their own.
    if (!m_name->text().isEmpty() && m_name->text() != m_autoName)
        return;
    m_autoName = lastComponent(text);
    m_name->setText(m_autoName);
}

GetRegisteredDirDialog::Values GetRegisteredDirDialog::values() const
{
    return Values{m_name->text().trimmed(), m_isGroup ? QString() : m_directory->text(),
                  m_parent->currentData().toInt()};
}

} // namespace vexo
