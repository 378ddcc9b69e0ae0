#pragma once

#include "functions/MouseSettings.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace vexo {

// The mouse dialog: the wheel actions, wheel steps and middle-button
// actions of the directory panes, the text viewer and the image viewer,
// the block-selection modifier and the MouseOpt switches. Takes and
// returns plain values; the caller stores them and re-reads the panes.
class ConfigMouseDialog : public QDialog {
    Q_OBJECT
public:
    explicit ConfigMouseDialog(const MouseSettings &values, std::function<void(int contextId)> showHelp = {},
                               QWidget *parent = nullptr);

    // The values as the controls hold them; a control left without a
    // choice keeps the value it was given.
    MouseSettings values() const;

    static constexpr int kHelpContext = 121;

private:
    MouseSettings m_initial;

    QSpinBox *m_dirWheelScroll;
    QComboBox *m_dirWheelShift;
    QComboBox *m_dirWheelCtrl;
    QComboBox *m_dirWheelShiftCtrl;
    QComboBox *m_dirMiddle;
    QSpinBox *m_textWheelScroll;
    QComboBox *m_textWheelShift;
    QComboBox *m_textWheelCtrl;
    QComboBox *m_textWheelShiftCtrl;
    QComboBox *m_textMiddle;
    QComboBox *m_blockMode;
    QComboBox *m_graphWheel;
    QComboBox *m_graphWheelShift;
    QComboBox *m_graphWheelCtrl;
    QComboBox *m_graphWheelShiftCtrl;
    QComboBox *m_graphMiddle;
    QCheckBox *m_ctrlClickToggles;
    QCheckBox *m_clickBelowClears;
    QCheckBox *m_reverseZoom;
};

} // namespace vexo
