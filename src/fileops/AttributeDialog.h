#pragma once

#include "fileops/AttributeRequest.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QLabel;
class QSpinBox;

namespace vexo {

// Dialog 150 "属性": the attribute group (read-only, system shown only,
// hidden with a line saying what renaming it means), the time group (the
// modification time; the access time when its own box is checked; the
// creation time shown, Linux cannot set it) and the details of a single
// entry. A box over entries that differ starts mixed and may stay so.
// Takes and gives plain values; checks no date (the caller does).
class AttributeDialog : public QDialog {
    Q_OBJECT
public:
    explicit AttributeDialog(const AttributeRequest &request, QWidget *parent = nullptr);
    ~AttributeDialog() override;

    AttributeAnswer answer() const;

private:
    // Six spin boxes for a date and a time.
    class DateRow;

    void updateEnabled();
    void updateHiddenNote();

    AttributeRequest m_request;
    QCheckBox *m_attributes = nullptr;
    QCheckBox *m_readOnly = nullptr;
    QCheckBox *m_system = nullptr;
    QCheckBox *m_hidden = nullptr;
    QLabel *m_hiddenNote = nullptr;
    QCheckBox *m_time = nullptr;
    QCheckBox *m_access = nullptr;
    std::unique_ptr<DateRow> m_written;
    std::unique_ptr<DateRow> m_accessed;
};

} // namespace vexo
