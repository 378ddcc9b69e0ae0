#pragma once

#include <QList>
#include <QString>

namespace vexo {

// One compression option of a pack format, as the pack dialog lists it.
struct PackOption {
    QString label;
    int remarkId = 0;       // string-table text shown after the label, 0 none
    QString optionText;     // handed to the module's pack operation
    QString passwordSwitch; // appended when a password is asked for ("" none)
    QString headerEncryptionSwitch;
};

// A format a module creates: its extension and options, the first the
// standard one.
struct PackFormat {
    QString name;
    QList<PackOption> options;
};

} // namespace vexo
