#pragma once

#include <QDialog>

class QLineEdit;

namespace vexo {

// Dialog 139 "ディレクトリの作成": the new folder's name (at most 255
// characters) with OK and Cancel; OK needs a name.
class MkDirDialog : public QDialog {
    Q_OBJECT
public:
    explicit MkDirDialog(QWidget *parent = nullptr);

    static constexpr int kNameLimit = 255;

    QString name() const;

private:
    QLineEdit *m_name = nullptr;
};

} // namespace vexo
