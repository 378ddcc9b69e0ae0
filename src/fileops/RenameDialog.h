#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace vexo {

// Dialog 141, the new name of rename and duplicate: the current name, the
// new name (at most 255 characters, prefilled with the current one) and OK
// and Cancel, plus "中止" in marks mode (renaming one marked entry after
// another, where it stops them all). The dialog widens to show the whole
// name, within the screen.
class RenameDialog : public QDialog {
    Q_OBJECT
public:
    // selectBaseName: QueryDestOpt 0x4; a file's name is first selected
    // without its extension (up to its last '.'; a folder's whole).
    RenameDialog(const QString &caption, const QString &currentName, bool isDirectory, bool marksMode,
                 bool selectBaseName, QWidget *parent = nullptr);

    static constexpr int kNameLimit = 255;
    // The result code of "中止".
    static constexpr int kStopAll = 3;

    QString newName() const;

    // What is selected at first: 0..length of the name.
    static int baseNameLength(const QString &name, bool isDirectory, bool selectBaseName);

private:
    QLineEdit *m_name = nullptr;
};

} // namespace vexo
