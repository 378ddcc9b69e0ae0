#pragma once

#include <QDialog>

namespace vexo {

// The about box: the program's icon, the version line, the legal notice,
// the user's name and the settings file in use.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    AboutDialog(const QString &userName, const QString &settingsPath, QWidget *parent = nullptr);

    // "Ver.%d.%02d  UNICODE x64" from the major and minor version.
    static QString versionLine(int major, int minor);
};

} // namespace vexo
