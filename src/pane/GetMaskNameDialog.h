#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;

namespace vexo {

// The mask dialog: a label, an edit box with the mask history (255
// characters at most) and the regular-expression switch. Takes and returns
// plain values; the caller builds the mask and keeps the history.
class GetMaskNameDialog : public QDialog {
    Q_OBJECT
public:
    GetMaskNameDialog(const QString &caption, const QString &label, const QString &initialText,
                      const QStringList &history, QWidget *parent = nullptr);

    QString text() const;
    bool isRegularExpression() const;

private:
    QComboBox *m_edit = nullptr;
    QCheckBox *m_regularExpression = nullptr;
};

} // namespace vexo
