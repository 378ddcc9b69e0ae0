#pragma once

#include "functions/MacroExpander.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace vexo {

// Asks for a file name in one of a few folders (the $N macro): the name, at
// most 255 characters, and an editable list of folders, the first chosen.
class GetFileNameDiag : public QDialog {
    Q_OBJECT
public:
    GetFileNameDiag(const QString &caption, const QString &label, const QString &initialName,
                    const QStringList &directories, QWidget *parent = nullptr);

    // The folder, with a '/' added unless it ends with one, then the name.
    QString chosenPath() const;
    static QString joinPath(const QString &directory, const QString &name);

    // The $N query: this dialog with the label "ファイル名(&F)".
    static FileNameQuery query(QWidget *parent);

    static constexpr int kNameLimit = 255;

private:
    QLineEdit *m_name;
    QComboBox *m_directory;
    QPushButton *m_ok;
};

} // namespace vexo
