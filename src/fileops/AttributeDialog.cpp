/*
 * Shows the attributes and times of the chosen entries and lets the user set new ones. The
 * constructor fills the widgets from the request, and two slots then keep the enabled state and
 * the note about hiding in step with the check boxes. The dialog changes no file: the widgets hold
 * the choices until answer() collects them.
 */
#include "fileops/AttributeDialog.h"

#include "fileops/CChangeAttributes.h"
#include "settings/StringTable.h"
#include "settings/TextFormat.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vexo {

namespace {

constexpr int kDialog = 115000;
constexpr int kTextAttributes = kDialog + 1;
constexpr int kTextReadOnly = kDialog + 2;
constexpr int kTextSystem = kDialog + 3;
constexpr int kTextHidden = kDialog + 4;
constexpr int kTextTime = kDialog + 5;
// DateRow adds the field index 0 to 5 to this number, so the six texts up to kDialog + 11 must
// stay consecutive and in field order.
constexpr int kTextYear = kDialog + 6; // then month, day, hour, minute, second
constexpr int kTextDetails = kDialog + 12;
constexpr int kTextOk = kDialog + 13;
constexpr int kTextCancel = kDialog + 14;
constexpr int kTextHiddenRenames = 62310;
constexpr int kTextHiddenMeans = 62311;
constexpr int kTextWritten = 62312;
constexpr int kTextAccessed = 62313;
constexpr int kTextCreated = 62314;
constexpr int kTextCreatedFixed = 62315;
constexpr int kTextSystemFixed = 62316;

// Converts in the opposite direction to stateOf(). The two must agree, because updateHiddenNote()
// compares a state read from the box with the one in the request.
Qt::CheckState checkStateOf(TriState state)
{
    switch (state) {
    case TriState::On: return Qt::Checked;
    case TriState::Mixed: return Qt::PartiallyChecked;
    default: return Qt::Unchecked;
    }
}

TriState stateOf(const QCheckBox *box)
{
    switch (box->checkState()) {
    case Qt::Checked: return TriState::On;
    case Qt::PartiallyChecked: return TriState::Mixed;
    default: return TriState::Off;
    }
}

// The third state is offered only when the box starts out mixed, meaning the entries differ.
// Otherwise a click just switches between on and off, and Mixed cannot be chosen by the user.
QCheckBox *makeTriStateBox(const QString &text, TriState state, const char *name, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    box->setTristate(state == TriState::Mixed);
    box->setCheckState(checkStateOf(state));
    return box;
}

} // namespace

// One line of six number fields for a date and time. The boxes belong to the parent widget, so
// destroying a DateRow deletes none of them.
class AttributeDialog::DateRow {
public:
    // The fields with their ranges (the year unchecked here, as the date
    // itself), each followed by its unit.
    DateRow(const DateFields &fields, const QString &namePrefix, QWidget *parent, QHBoxLayout *layout)
    {
        struct Field {
            const char *name;
            int minimum;
            int maximum;
            int value;
        };
        // The order here is relied on three times: by the unit texts, by first() and by the
        // positions read in fields().
        const Field fields6[] = {
            {"year", 1, 9999, fields.year},    {"month", 1, 12, fields.month},  {"day", 0, 31, fields.day},
            {"hour", 0, 23, fields.hour},      {"minute", 0, 59, fields.minute}, {"second", 0, 59, fields.second},
        };
        for (size_t i = 0; i < m_boxes.size(); ++i) {
            auto *box = new QSpinBox(parent);
            // The prefix keeps the two rows apart: the written row has "year", the accessed row
            // "accessyear".
            box->setObjectName(namePrefix + QLatin1String(fields6[i].name));
            // The range must be set before the value, because a new spin box stops at 99 and would
            // cut 2024 down to that. A value outside the range is moved to its nearest end, so a
            // year of 0 shows as 1.
            box->setRange(fields6[i].minimum, fields6[i].maximum);
            box->setValue(fields6[i].value);
            box->setButtonSymbols(QAbstractSpinBox::NoButtons);
            box->setAlignment(Qt::AlignRight);
            layout->addWidget(box);
            layout->addWidget(new QLabel(uiText(kTextYear + int(i)), parent));
            m_boxes[i] = box;
        }
        layout->addStretch();
    }

    QSpinBox *first() const { return m_boxes[0]; }
    void setEnabled(bool enabled)
    {
        for (QSpinBox *box : m_boxes)
            box->setEnabled(enabled);
    }
    // Returns the numbers as they stand. The day range does not depend on the month, so 31 with
    // month 2 is possible here.
    DateFields fields() const
    {
        return {m_boxes[0]->value(), m_boxes[1]->value(), m_boxes[2]->value(),
                m_boxes[3]->value(), m_boxes[4]->value(), m_boxes[5]->value()};
    }

private:
    std::array<QSpinBox *, 6> m_boxes{};
};

// Builds the widgets from top to bottom and connects the signals last, so that setting the initial
// values triggers no slot.
AttributeDialog::AttributeDialog(const AttributeRequest &request, QWidget *parent)
    : QDialog(parent), m_request(request)
{
    setWindowTitle(uiText(kDialog));
    auto *layout = new QVBoxLayout(this);

    m_attributes = new QCheckBox(uiText(kTextAttributes), this);
    m_attributes->setObjectName(QStringLiteral("changeAttributes"));
    m_attributes->setChecked(request.changeAttributes);
    layout->addWidget(m_attributes);
    auto *flags = new QHBoxLayout;
    m_readOnly = makeTriStateBox(uiText(kTextReadOnly), request.readOnly, "readOnly", this);
    m_system = makeTriStateBox(uiText(kTextSystem), request.system, "system", this);
    // The system attribute is display only: updateEnabled() leaves this box alone and answer()
    // does not report it.
    m_system->setEnabled(false);
    m_system->setToolTip(uiText(kTextSystemFixed));
    m_hidden = makeTriStateBox(uiText(kTextHidden), request.hidden, "hidden", this);
    flags->addSpacing(20);
    flags->addWidget(m_readOnly);
    flags->addWidget(m_system);
    flags->addWidget(m_hidden);
    flags->addStretch();
    layout->addLayout(flags);
    m_hiddenNote = new QLabel(this);
    m_hiddenNote->setObjectName(QStringLiteral("hiddenNote"));
    m_hiddenNote->setWordWrap(true);
    m_hiddenNote->setContentsMargins(20, 0, 0, 0);
    layout->addWidget(m_hiddenNote);

    m_time = new QCheckBox(uiText(kTextTime), this);
    m_time->setObjectName(QStringLiteral("changeTime"));
    m_time->setChecked(request.changeTime);
    layout->addWidget(m_time);
    auto *times = new QGridLayout;
    times->setContentsMargins(20, 0, 0, 0);
    auto *writtenLabel = new QLabel(uiText(kTextWritten), this);
    auto *writtenRow = new QHBoxLayout;
    m_written = std::make_unique<DateRow>(request.written, QString(), this, writtenRow);
    // A label's buddy receives the focus when the label's shortcut key is used, here the year
    // field.
    writtenLabel->setBuddy(m_written->first());
    times->addWidget(writtenLabel, 0, 0);
    times->addLayout(writtenRow, 0, 1);
    // Starts unchecked whatever the request says, so access times are changed only when the user
    // asks for it.
    m_access = new QCheckBox(uiText(kTextAccessed), this);
    m_access->setObjectName(QStringLiteral("changeAccess"));
    auto *accessRow = new QHBoxLayout;
    m_accessed = std::make_unique<DateRow>(request.accessed, QStringLiteral("access"), this, accessRow);
    times->addWidget(m_access, 1, 0);
    times->addLayout(accessRow, 1, 1);
    // The creation time is a plain label, followed by the text kTextCreatedFixed, and has no part
    // in the answer.
    auto *created = new QLabel(QString::asprintf("%04d/%02d/%02d %02d:%02d:%02d", request.created.year,
                                                 request.created.month, request.created.day, request.created.hour,
                                                 request.created.minute, request.created.second)
                                   + QStringLiteral("  ") + uiText(kTextCreatedFixed),
                               this);
    created->setObjectName(QStringLiteral("created"));
    created->setEnabled(false);
    times->addWidget(new QLabel(uiText(kTextCreated), this), 2, 0);
    times->addWidget(created, 2, 1);
    layout->addLayout(times);

    auto *detailsBox = new QGroupBox(uiText(kTextDetails), this);
    auto *detailsLayout = new QVBoxLayout(detailsBox);
    auto *details = new QPlainTextEdit(request.details, detailsBox);
    details->setObjectName(QStringLiteral("details"));
    details->setReadOnly(true);
    details->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The lines align their values with tabs, eight characters apart.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    details->setFont(fixed);
    // Tab stops are measured in pixels, so the distance is worked out from the width of a space in
    // the font set just above. A different font would need it computed again.
    details->setTabStopDistance(8 * QFontMetricsF(fixed).horizontalAdvance(u' '));
    // An empty details text leaves the field visible but greyed out.
    details->setEnabled(!request.details.isEmpty());
    detailsLayout->addWidget(details);
    layout->addWidget(detailsBox);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(uiText(kTextOk), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    buttons->addButton(uiText(kTextCancel), QDialogButtonBox::RejectRole);
    // Both buttons only close the dialog with a result code; the choices are still in the widgets
    // afterwards.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    for (QCheckBox *box : {m_attributes, m_time, m_access})
        connect(box, &QCheckBox::toggled, this, &AttributeDialog::updateEnabled);
    connect(m_hidden, &QCheckBox::stateChanged, this, &AttributeDialog::updateHiddenNote);
    // The slots have not run yet, so both are called once to match the initial values.
    updateEnabled();
    updateHiddenNote();
}

// Defined here because DateRow is complete only in this file, and the unique_ptr members need that
// to delete it.
AttributeDialog::~AttributeDialog() = default;

// Recomputes everything from the current ticks, so it can run after any of the three boxes
// changes. Disabling a box does not clear it: with the time box switched off and on again, the
// access tick and its fields return as they were.
void AttributeDialog::updateEnabled()
{
    const bool attributes = m_attributes->isChecked();
    m_readOnly->setEnabled(attributes);
    m_hidden->setEnabled(attributes);
    m_hiddenNote->setEnabled(attributes);
    const bool time = m_time->isChecked();
    m_written->setEnabled(time);
    m_access->setEnabled(time);
    // The access fields need both ticks, the one for times and their own.
    m_accessed->setEnabled(time && m_access->isChecked());
}

// Chooses between a note naming the old and new file name and a general explanation of what hiding
// means.
void AttributeDialog::updateHiddenNote()
{
    const TriState hidden = stateOf(m_hidden);
    // For one entry say exactly what it will be called.
    if (!m_request.singleName.isEmpty() && hidden != TriState::Mixed && hidden != m_request.hidden) {
        const QString renamed = CChangeAttributes::hiddenName(m_request.singleName, hidden == TriState::On);
        // A word-wrapped label cannot break a long name: shortened in the
        // middle, where the start and the extension stay readable.
        const QFontMetrics metrics = m_hiddenNote->fontMetrics();
        // Each name gets about 24 average characters of the label's font. Only the displayed text
        // is shortened.
        const int width = 24 * metrics.averageCharWidth();
        m_hiddenNote->setText(TextFormat::format(uiText(kTextHiddenRenames),
                                                 {metrics.elidedText(m_request.singleName, Qt::ElideMiddle, width),
                                                  metrics.elidedText(renamed, Qt::ElideMiddle, width)}));
        return;
    }
    m_hiddenNote->setText(uiText(kTextHiddenMeans));
}

// Copies the boxes as they stand, even those that are disabled. The caller therefore has to look
// at changeAttributes and changeTime before using the values that belong to them.
AttributeAnswer AttributeDialog::answer() const
{
    AttributeAnswer answer;
    answer.changeAttributes = m_attributes->isChecked();
    answer.changeTime = m_time->isChecked();
    answer.readOnly = stateOf(m_readOnly);
    answer.hidden = stateOf(m_hidden);
    answer.written = m_written->fields();
    // Without the tick, accessed keeps its initial value. Only this box is tested, so the access
    // time can be filled in while changeTime is false.
    if (m_access->isChecked())
        answer.accessed = m_accessed->fields();
    return answer;
}

} // namespace vexo
