#pragma once

#include "functions/KeyCapture.h"

#include <QLineEdit>

namespace vexo {

class KeyTranslator;

// The key dialog's key-capture box: takes every key, Tab, arrows and
// characters included, before dialog navigation and shortcuts see them, and
// shows the captured key by its name (see KeyCapture for the rules).
class KeyAssignBox : public QLineEdit {
    Q_OBJECT
public:
    explicit KeyAssignBox(KeyTranslator &translator, QWidget *parent = nullptr);

    const KeyStroke &stroke() const { return m_capture.stroke(); }
    bool hasKey() const { return m_capture.hasKey(); }
    void setStroke(const KeyStroke &stroke);
    void clearStroke();

signals:
    void strokeChanged();

protected:
    bool event(QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showStroke();

    KeyTranslator &m_translator;
    KeyCapture m_capture;
    KeyStroke m_shown;
};

} // namespace vexo
