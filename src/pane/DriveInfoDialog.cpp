/*
 * Builds a dialog from finished free-space figures: the constructor stacks the root, an optional
 * description, a form of byte counts and one closing button, and leaves out rows whose figures are
 * not there.
 */
#include "pane/DriveInfoDialog.h"

#include "pane/SizeText.h"
#include "platform/FileName.h"
#include "settings/StringTable.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vexo {

namespace {
// Base of a run of text ids: the title is kText itself, the form labels are kText + 1 to + 5 and
// the button is kText + 6.
constexpr int kText = 115200;

QString bytesText(std::uint64_t value)
{
    return QStringLiteral("%1 Bytes").arg(formatWithSeparators(value, true));
}
} // namespace

DriveInfoDialog::DriveInfoDialog(const QString &root, const FreeSpaceFigures &figures, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(uiText(kText));
    auto *layout = new QVBoxLayout(this);
    auto *rootLabel = new QLabel(platform::displayText(root), this);
    rootLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(rootLabel);
    if (!figures.description.isEmpty())
        layout->addWidget(new QLabel(figures.description, this));
    auto *form = new QFormLayout;
    auto addRow = [&](int id, const QString &value) {
        auto *valueLabel = new QLabel(value, this);
        valueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        form->addRow(uiText(id), valueLabel);
    };
    if (figures.totalBytes > 0) {
        addRow(kText + 1, bytesText(figures.totalBytes));
        // Free space is capped at the total before subtracting, or the used space would come out
        // as a huge number: with 1000 total and 1200 free, used is 0, while the row below still
        // shows 1200.
        addRow(kText + 2, bytesText(figures.totalBytes - std::min(figures.freeBytes, figures.totalBytes)));
        addRow(kText + 3, bytesText(figures.freeBytes));
    }
    if (figures.bytesPerSector > 1 || figures.sectorsPerCluster > 1) {
        addRow(kText + 4, bytesText(figures.clusterSize()));
        addRow(kText + 5, bytesText(figures.bytesPerSector));
    }
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(uiText(kText + 6), QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

} // namespace vexo
