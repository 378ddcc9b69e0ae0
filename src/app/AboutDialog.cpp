/*
 * Builds the whole about box in its constructor: icon, version and notice on top, a form with user
 * and settings path below, then an OK button that closes it. Parents and layouts own the widgets,
 * so nothing is deleted by hand.
 */
#include "app/AboutDialog.h"

#include "settings/StringTable.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace vexo {

namespace {
// Comes to 110000, the title's text number; the labels and the button use 110001 to 110003.
constexpr int kDialog = 100000 + 100 * 100;
constexpr const char *kLegalNotice = "Copyright (C) 2026 VexoFiler developers";
} // namespace

// The minor version is padded to two digits: 1 and 5 give "Ver.1.05  UNICODE x64".
QString AboutDialog::versionLine(int major, int minor)
{
    return QString::asprintf("Ver.%d.%02d  UNICODE x64", major, minor);
}

AboutDialog::AboutDialog(const QString &userName, const QString &settingsPath, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(uiText(kDialog));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *icon = new QLabel(this);
    // Without an application icon the style's folder icon is shown, so the space is not left
    // blank.
    const QIcon windowIcon = QApplication::windowIcon().isNull() ? style()->standardIcon(QStyle::SP_DirIcon)
                                                                  : QApplication::windowIcon();
    icon->setPixmap(windowIcon.pixmap(48, 48));
    top->addWidget(icon);
    auto *text = new QVBoxLayout;
    text->addWidget(new QLabel(QStringLiteral("VexoFiler  ") + versionLine(VEXO_VERSION_MAJOR, VEXO_VERSION_MINOR), this));
    text->addWidget(new QLabel(QString::fromLatin1(kLegalNotice), this));
    top->addLayout(text);
    layout->addLayout(top);
    auto *form = new QFormLayout;
    // Only the first 128 characters are shown, so a long name cannot stretch the dialog without
    // limit.
    auto *user = new QLabel(userName.left(128), this);
    auto *path = new QLabel(settingsPath, this);
    path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(uiText(kDialog + 1), user);
    form->addRow(uiText(kDialog + 2), path);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setText(uiText(kDialog + 3));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

} // namespace vexo
