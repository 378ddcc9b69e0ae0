/*
 * Builds the dialog's controls in code and translates between them and the 16-bit sort word. A
 * word is spread over the buttons by showChoices() and gathered again by result(). Between the
 * two, each change of the primary key runs updateSecondaryChoices(), which keeps the secondary row
 * to what that key offers. OK stores the word in a variable shared by all dialogs of the process,
 * from which the next one not in default mode starts.
 */
#include "pane/SortDialog.h"

#include "pane/ErrorBox.h"
#include "settings/StringTable.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <optional>

namespace vexo {

namespace {

// The first of a run of string ids; the captions are fixed offsets from it: 1 to 6 the primary
// keys, 7 to 12 the secondary keys, 13 and up the rest.
constexpr int kText = 115800;
// The order of the buttons in both rows and of their captions. None must stay last: indexOf()
// falls back to the last place, and updateSecondaryChoices() treats the last button as "none".
constexpr std::array<SortKey, 6> kKeys = {SortKey::Name, SortKey::Extension, SortKey::Date,
                                          SortKey::Size, SortKey::Attributes, SortKey::None};

// The choices of the last OK in this session.
std::optional<std::uint16_t> &rememberedChoices()
{
    // Empty until the first OK, which is how the constructor knows to use the default sort
    // instead.
    static std::optional<std::uint16_t> choices;
    return choices;
}

int indexOf(SortKey key)
{
    for (size_t i = 0; i < kKeys.size(); ++i) {
        if (kKeys[i] == key)
            return int(i);
    }
    return int(kKeys.size()) - 1;
}

} // namespace

SortDialog::SortDialog(std::uint16_t defaultSort, bool defaultMode, QWidget *parent)
    : QDialog(parent), m_defaultMode(defaultMode)
{
    setWindowTitle(uiText(kText));
    auto *layout = new QVBoxLayout(this);
    auto *keys = new QHBoxLayout;
    auto *primaryBox = new QGroupBox(uiText(kText + 18), this);
    auto *secondaryBox = new QGroupBox(uiText(kText + 19), this);
    auto *primaryLayout = new QVBoxLayout(primaryBox);
    auto *secondaryLayout = new QVBoxLayout(secondaryBox);
    auto *primaryGroup = new QButtonGroup(this);
    auto *secondaryGroup = new QButtonGroup(this);
    // Position i means the same key in both button arrays, in kKeys and in the caption offsets.
    for (int i = 0; i < 6; ++i) {
        m_primary[size_t(i)] = new QRadioButton(uiText(kText + 1 + i), primaryBox);
        m_secondary[size_t(i)] = new QRadioButton(uiText(kText + 7 + i), secondaryBox);
        primaryGroup->addButton(m_primary[size_t(i)], i);
        secondaryGroup->addButton(m_secondary[size_t(i)], i);
        primaryLayout->addWidget(m_primary[size_t(i)]);
        secondaryLayout->addWidget(m_secondary[size_t(i)]);
        // A change of key toggles two buttons, one off and one on; only the one going on needs
        // handling. The handler touches the whole secondary row, so no button may be checked
        // before this loop has ended.
        connect(m_primary[size_t(i)], &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                updateSecondaryChoices();
        });
    }
    keys->addWidget(primaryBox);
    keys->addWidget(secondaryBox);
    layout->addLayout(keys);

    auto *orderBox = new QGroupBox(uiText(kText + 20), this);
    auto *orderLayout = new QHBoxLayout(orderBox);
    m_ascending = new QRadioButton(uiText(kText + 13), orderBox);
    m_descending = new QRadioButton(uiText(kText + 14), orderBox);
    orderLayout->addWidget(m_ascending);
    orderLayout->addWidget(m_descending);
    layout->addWidget(orderBox);
    m_directoriesFirst = new QCheckBox(uiText(kText + 15), this);
    m_numbersAsNumbers = new QCheckBox(uiText(kText + 16), this);
    m_makeDefault = new QCheckBox(uiText(kText + 17), this);
    layout->addWidget(m_directoriesFirst);
    layout->addWidget(m_numbersAsNumbers);
    layout->addWidget(m_makeDefault);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(uiText(kText + 21), QDialogButtonBox::AcceptRole);
    buttons->addButton(uiText(kText + 22), QDialogButtonBox::RejectRole);
    QPushButton *help = buttons->addButton(uiText(kText + 23), QDialogButtonBox::HelpRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &SortDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SortDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { openHelp(kHelpTopic); });
    layout->addWidget(buttons);

    const std::optional<std::uint16_t> &remembered = rememberedChoices();
    // Default mode edits the setting itself, so the remembered choices are passed over there.
    showChoices(SortSpecification(!defaultMode && remembered ? *remembered : defaultSort));
    // Must come after showChoices(), which sets this box from the word and could clear it again.
    if (defaultMode) {
        m_makeDefault->setChecked(true);
        m_makeDefault->setEnabled(false);
    }
}

void SortDialog::showChoices(SortSpecification sortOrder)
{
    // The primary key goes first, as checking it may run the toggled handler and reset the
    // secondary row.
    m_primary[size_t(indexOf(sortOrder.primaryKey()))]->setChecked(true);
    m_secondary[size_t(indexOf(sortOrder.secondaryKey()))]->setChecked(true);
    (sortOrder.descending() ? m_descending : m_ascending)->setChecked(true);
    m_directoriesFirst->setChecked(sortOrder.directoriesFirst());
    m_numbersAsNumbers->setChecked(sortOrder.numbersAsNumbers());
    m_makeDefault->setChecked(sortOrder.makeDefault());
    // Checks the secondary just set against the primary: the word 0x0202 asks for name in both
    // ranks, and its secondary falls back to none here.
    updateSecondaryChoices();
}

void SortDialog::updateSecondaryChoices()
{
    const SortKey primary = primaryChoice();
    const bool unsorted = primary == SortKey::None;
    // Leaves out the last button, because offersSecondary() answers false for None although "none"
    // must stay selectable.
    for (size_t i = 0; i + 1 < kKeys.size(); ++i)
        m_secondary[i]->setEnabled(SortSpecification::offersSecondary(primary, kKeys[i]));
    m_secondary.back()->setEnabled(!unsorted);
    // A choice that has just been disabled would otherwise stay checked. With size then date,
    // picking date as primary disables the secondary date and moves the choice to none.
    if (!m_secondary[size_t(indexOf(secondaryChoice()))]->isEnabled() || unsorted)
        m_secondary.back()->setChecked(true);
}

SortKey SortDialog::primaryChoice() const
{
    for (size_t i = 0; i < kKeys.size(); ++i) {
        if (m_primary[i]->isChecked())
            return kKeys[i];
    }
    return SortKey::None;
}

SortKey SortDialog::secondaryChoice() const
{
    for (size_t i = 0; i < kKeys.size(); ++i) {
        if (m_secondary[i]->isChecked())
            return kKeys[i];
    }
    // Reached while showChoices() sets the first primary key: the toggled handler then runs before
    // any secondary button is checked.
    return SortKey::None;
}

// Hides QDialog::result(), which is not virtual: through a QDialog pointer the caller gets the
// dialog's result code, not the sort word.
SortSpecification SortDialog::result() const
{
    return SortSpecification::fromChoices(primaryChoice(), secondaryChoice(), m_descending->isChecked(),
                                          m_directoriesFirst->isChecked(), m_numbersAsNumbers->isChecked(),
                                          m_makeDefault->isChecked());
}

void SortDialog::accept()
{
    // Keeps the whole word, make-default bit included. Cancel does not come through here, so it
    // leaves the earlier choices in place.
    rememberedChoices() = result().word();
    QDialog::accept();
}

} // namespace vexo
