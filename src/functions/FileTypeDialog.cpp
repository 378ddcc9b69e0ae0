/*
 * Shows a file type in editable controls and builds a new value from them on request. The
 * constructor fills a header tab and one tab per command, and edit() reads them back in tab order.
 * The tab positions carry meaning: 0 is the header, 1 the type's own command, and later ones its
 * additional commands. accept() checks the input before the dialog may close, and the caller
 * fetches the result with edit().
 */
#include "functions/FileTypeDialog.h"

#include "functions/FileCommandBox.h"
#include "functions/OffsetMacro.h"
#include "pane/ErrorBox.h"
#include "settings/StringTable.h"
#include "settings/TextFormat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vexo {

namespace {

constexpr int kTextHeaderTab = 155;
constexpr int kTextFirstFormat = 215;
constexpr int kTextMalformedMacro = 425;
constexpr int kTextCommaInParameter = 61711;
constexpr int kTextPatternMissing = 61714;

constexpr int kDialogText = 117700;
constexpr int kTextTitle = kDialogText + 0;
constexpr int kTextPattern = kDialogText + 1;
constexpr int kTextFormat = kDialogText + 2;
constexpr int kTextTerminator = kDialogText + 3;
constexpr int kTextMacro = kDialogText + 4;
constexpr int kTextFixedLength = kDialogText + 5;
constexpr int kTextReadSize = kDialogText + 6;
constexpr int kTextFromEnd = kDialogText + 7;
constexpr int kTextTextCode = kDialogText + 8;
constexpr int kTextRecognises = kDialogText + 9;
constexpr int kTextCommandTab = kDialogText + 10;
constexpr int kTextAddTab = kDialogText + 23;
constexpr int kTextRemoveTab = kDialogText + 24;
constexpr int kTextOk = kDialogText + 25;
constexpr int kTextCancel = kDialogText + 26;
constexpr int kTextNoCode = kDialogText + 29; // then the seven codes

} // namespace

// Rule flags without a control here are set aside and merged back in edit(), so that opening a
// type and pressing OK doesn't drop them.
FileTypeDialog::FileTypeDialog(const FileTypeEdit &initial, QWidget *parent)
    : QDialog(parent), m_otherRuleFlags(initial.rule.ruleFlags
                                        & ~(HeaderRule::kFromEnd | HeaderRule::kRecognisesFiles | HeaderRule::kTextCodeMask))
{
    setWindowTitle(uiText(kTextTitle));
    m_pattern = new QLineEdit(initial.pattern, this);
    m_pattern->setObjectName(QStringLiteral("patternEdit"));

    const HeaderRule &rule = initial.rule;
    auto *header = new QWidget(this);
    m_format = new QComboBox(header);
    m_format->setObjectName(QStringLiteral("formatCombo"));
    for (int i = 0; i < 4; ++i)
        m_format->addItem(uiText(kTextFirstFormat + i));
    // The combo index is the format number itself, and edit() passes it back unchanged, so the
    // items must stay in the order of the formats. A format beyond FixedLength is shown as the
    // first item.
    m_format->setCurrentIndex(rule.format <= HeaderRule::FixedLength ? int(rule.format) : 0);
    m_terminator = new QLineEdit(QString::number(rule.terminator, 16), header);
    // At most two hex digits keep the value within one byte: terminator 10 is shown as "a", and
    // "ff" is the largest. An empty field is allowed and reads back as 0.
    m_terminator->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9a-fA-F]{0,2}")), m_terminator));
    m_macro = new QLineEdit(rule.macroText, header);
    m_macro->setObjectName(QStringLiteral("macroEdit"));
    m_fixedLength = new QSpinBox(header);
    m_fixedLength->setRange(0, 65535);
    // The limit is applied before the cast: an unsigned value such as 0xFFFFFFFF would otherwise
    // become -1 and be shown as 0 instead of 65535.
    m_fixedLength->setValue(int(std::min<std::uint32_t>(rule.fixedLength, 65535)));
    m_readSize = new QSpinBox(header);
    m_readSize->setRange(0, int(HeaderRule::kReadLimit));
    m_readSize->setValue(int(std::min(rule.readSize, HeaderRule::kReadLimit)));
    m_fromEnd = new QCheckBox(uiText(kTextFromEnd), header);
    m_fromEnd->setChecked(rule.fromEnd());
    m_textCode = new QComboBox(header);
    for (int i = 0; i < 8; ++i)
        m_textCode->addItem(uiText(kTextNoCode + i));
    // The shift turns the flag bits into an index: 0x30 selects item 3, the third code, as item 0
    // stands for no code. edit() shifts by the same 4 bits back.
    m_textCode->setCurrentIndex(int((rule.ruleFlags & HeaderRule::kTextCodeMask) >> 4));
    m_recognises = new QCheckBox(uiText(kTextRecognises), header);
    m_recognises->setObjectName(QStringLiteral("recognisesCheck"));
    m_recognises->setChecked(rule.recognisesFiles());
    auto *headerForm = new QFormLayout(header);
    headerForm->addRow(uiText(kTextFormat), m_format);
    headerForm->addRow(uiText(kTextTerminator), m_terminator);
    headerForm->addRow(uiText(kTextMacro), m_macro);
    headerForm->addRow(uiText(kTextFixedLength), m_fixedLength);
    headerForm->addRow(uiText(kTextReadSize), m_readSize);
    headerForm->addRow(m_fromEnd);
    headerForm->addRow(uiText(kTextTextCode), m_textCode);
    headerForm->addRow(m_recognises);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->addTab(header, uiText(kTextHeaderTab));
    for (const CFileCommand &command : initial.commands)
        addCommandTab(command);
    // A type without commands still gets one blank tab, because tab 1 must exist for the type's
    // own command and is selected next.
    if (initial.commands.isEmpty())
        addCommandTab({FileTypeKind::Command, 0, {}, {}});
    m_tabs->setCurrentIndex(1);

    auto *add = new QPushButton(uiText(kTextAddTab), this);
    add->setObjectName(QStringLiteral("addTabButton"));
    auto *remove = new QPushButton(uiText(kTextRemoveTab), this);
    remove->setObjectName(QStringLiteral("removeTabButton"));
    for (QPushButton *button : {add, remove}) {
        // Keeps Enter with the OK button; an auto-default button would become the default one
        // while it has the focus.
        button->setAutoDefault(false);
        button->setFixedWidth(button->fontMetrics().height() * 2);
    }
    connect(add, &QPushButton::clicked, this, [this] {
        addCommandTab({FileTypeKind::Command, 0, {}, {}});
        m_tabs->setCurrentIndex(m_tabs->count() - 1);
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        // The header tab and the type's own command always stay.
        const int index = m_tabs->currentIndex();
        if (index < 2)
            return;
        QWidget *tab = m_tabs->widget(index);
        m_tabs->removeTab(index);
        // removeTab only takes the page out of the tab widget and doesn't delete it. Renumbering
        // then closes the gap: after removing tab 2 of three, the former 3 is titled with 2.
        tab->deleteLater();
        renumberTabs();
    });

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(uiText(kTextOk), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    buttons->addButton(uiText(kTextCancel), QDialogButtonBox::RejectRole);
    // Connected to the class's own accept(), so OK passes the checks there before the dialog
    // closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &FileTypeDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *patternForm = new QFormLayout;
    patternForm->addRow(uiText(kTextPattern), m_pattern);
    auto *tabButtons = new QHBoxLayout;
    tabButtons->addStretch();
    tabButtons->addWidget(add);
    tabButtons->addWidget(remove);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(patternForm);
    layout->addLayout(tabButtons);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);
}

void FileTypeDialog::addCommandTab(const CFileCommand &command)
{
    // The title stays empty for a moment, since renumberTabs() sets the titles of all command tabs
    // from their positions.
    m_tabs->addTab(new FileCommandBox(command, m_tabs), QString());
    renumberTabs();
}

void FileTypeDialog::renumberTabs()
{
    for (int i = 1; i < m_tabs->count(); ++i)
        m_tabs->setTabText(i, TextFormat::format(uiText(kTextCommandTab), {i}));
}

QList<FileCommandBox *> FileTypeDialog::commandBoxes() const
{
    QList<FileCommandBox *> boxes;
    // The cast holds because pages from index 1 on come from addCommandTab() alone. Box i in the
    // result therefore belongs to tab i + 1, which accept() uses to show a faulty one.
    for (int i = 1; i < m_tabs->count(); ++i)
        boxes.append(static_cast<FileCommandBox *>(m_tabs->widget(i)));
    return boxes;
}

FileTypeEdit FileTypeDialog::edit() const
{
    FileTypeEdit edit;
    edit.pattern = m_pattern->text().trimmed();
    std::uint32_t flags = m_otherRuleFlags | (std::uint32_t(m_textCode->currentIndex()) << 4);
    if (m_fromEnd->isChecked())
        flags |= HeaderRule::kFromEnd;
    if (m_recognises->isChecked())
        flags |= HeaderRule::kRecognisesFiles;
    // Should make() refuse the values, a default rule is returned in place of the edited one.
    // accept() has tested the macro by then, but edit() itself reports nothing.
    edit.rule = HeaderRule::make(std::uint32_t(m_format->currentIndex()), std::uint8_t(m_terminator->text().toUInt(nullptr, 16)),
                                 std::uint32_t(m_readSize->value()), std::uint32_t(m_fixedLength->value()), flags,
                                 m_macro->text())
                    .value_or(HeaderRule{});
    for (const FileCommandBox *box : commandBoxes())
        edit.commands.append(box->command());
    return edit;
}

void FileTypeDialog::accept()
{
    // The pattern is trimmed here just as in edit(), so one made of spaces counts as missing.
    if (m_pattern->text().trimmed().isEmpty()) {
        showErrorMessage(this, uiText(kTextPatternMissing));
        m_pattern->setFocus();
        return;
    }
    if (!OffsetMacro::compile(m_macro->text())) {
        showErrorMessage(this, uiText(kTextMalformedMacro));
        // The page is brought to the front first, since a field on a hidden page can't show the
        // focus to the user.
        m_tabs->setCurrentIndex(0);
        m_macro->setFocus();
        return;
    }
    // A virtual folder's list of archivers may be separated by commas; any
    // other first parameter is stored unescaped up to the next comma.
    const QList<FileCommandBox *> boxes = commandBoxes();
    for (int i = 0; i < boxes.size(); ++i) {
        const CFileCommand command = boxes[i]->command();
        // With "a,b" as first parameter, reading the line back would give "a" and move "b" into
        // the second parameter's field. The second parameter needs no check, because it is escaped
        // when stored.
        if (command.kind != FileTypeKind::VirtualFolder && command.parameter1.contains(u',')) {
            showErrorMessage(this, uiText(kTextCommaInParameter));
            m_tabs->setCurrentIndex(i + 1);
            boxes[i]->parameter1Edit()->setFocus();
            return;
        }
    }
    QDialog::accept();
}

} // namespace vexo
