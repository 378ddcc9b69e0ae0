#pragma once

#include "pane/SortSpecification.h"

#include <QDialog>

#include <array>

class QButtonGroup;
class QCheckBox;
class QRadioButton;

namespace vexo {

// The sort dialog: a primary key (or none), a secondary key among those
// the primary offers, the direction, directories first, digits as numbers
// and make-default. It shows the choices of its last OK in this session,
// the first time (and always in default mode) the Sort setting given;
// default mode ticks make-default and locks it. Help opens topic 118.
class SortDialog : public QDialog {
    Q_OBJECT
public:
    SortDialog(std::uint16_t defaultSort, bool defaultMode, QWidget *parent = nullptr);

    // The word of the choices; after OK it is also what the next dialog of
    // this session shows.
    SortSpecification result() const;

    static constexpr int kHelpTopic = 118;

    void accept() override;

private:
    void showChoices(SortSpecification sortOrder);
    void updateSecondaryChoices();
    SortKey primaryChoice() const;
    SortKey secondaryChoice() const;

    std::array<QRadioButton *, 6> m_primary{};   // name, extension, date, size, attributes, none
    std::array<QRadioButton *, 6> m_secondary{}; // the same; the last is "none"
    QRadioButton *m_ascending = nullptr;
    QRadioButton *m_descending = nullptr;
    QCheckBox *m_directoriesFirst = nullptr;
    QCheckBox *m_numbersAsNumbers = nullptr;
    QCheckBox *m_makeDefault = nullptr;
    bool m_defaultMode;
};

} // namespace vexo
