/*
 * Shows both sides of a name conflict and turns the checked radio button, the name box and the
 * check box into one answer. The constructor builds the widgets, turns off the choices that do not
 * apply, checks the first one and only then installs the event filter. While renaming is allowed,
 * the filter ties the rename button to the name box: focus on either ends in the box with Rename
 * checked, and the arrow keys treat the box as one of the choices. OK and Shift+Enter both call
 * takeAnswer() before accept(), so answer() is filled in when exec() returns.
 */
#include "fileops/SameNameDialog.h"

#include "pane/SizeText.h"
#include "settings/StringTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vexo {

namespace {

constexpr int kDialog = 114200;
// The values are offsets into the string table, so each number must match its string: Cancel is
// read as 114200 + 11 = 114211.
enum Text {
    Title = 0,
    Exists = 1,
    SourceGroup = 2,
    DestinationGroup = 3,
    Arrow = 4,
    NewerOnly = 5,
    Overwrite = 6,
    Rename = 7,
    Skip = 8,
    ApplyToAll = 9,
    Ok = 10,
    Cancel = 11,
    NewMarker = 12,
    LargeMarker = 13,
};

QString text(Text id)
{
    return uiText(kDialog + id);
}

// A marker beside a side's time or size, shown only when its flag is set.
QLabel *marker(const QString &caption, const char *style, bool shown, QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::Box);
    label->setStyleSheet(QString::fromLatin1(style));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    // Measured after the font turned bold, since the bold caption can be wider; 12 pixels are
    // added for the frame and some space.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(caption) + 12);
    // The space is kept, so that the two sides line up either way.
    QSizePolicy policy = label->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    label->setSizePolicy(policy);
    label->setVisible(shown);
    return label;
}

constexpr const char *kNewStyle = "color: red; background: yellow;";
constexpr const char *kLargeStyle = "color: rgb(0,64,0); background: rgb(0,255,0);";

QGroupBox *sideGroup(const QString &title, const QString &time, const QString &size, bool newer, bool larger,
                     const QString &objectPrefix, QWidget *parent)
{
    auto *group = new QGroupBox(title, parent);
    auto *grid = new QGridLayout(group);
    auto *timeLabel = new QLabel(time, group);
    timeLabel->setObjectName(objectPrefix + QStringLiteral("Time"));
    auto *sizeLabel = new QLabel(size, group);
    sizeLabel->setObjectName(objectPrefix + QStringLiteral("Size"));
    QLabel *newMarker = marker(text(NewMarker), kNewStyle, newer, group);
    newMarker->setObjectName(objectPrefix + QStringLiteral("New"));
    QLabel *largeMarker = marker(text(LargeMarker), kLargeStyle, larger, group);
    largeMarker->setObjectName(objectPrefix + QStringLiteral("Large"));
    grid->addWidget(timeLabel, 0, 0);
    grid->addWidget(newMarker, 0, 1);
    grid->addWidget(sizeLabel, 1, 0);
    grid->addWidget(largeMarker, 1, 1);
    grid->setColumnStretch(0, 1);
    return group;
}

} // namespace

QString SameNameDialog::timeText(std::int64_t secondsSince1970)
{
    return QDateTime::fromSecsSinceEpoch(secondsSince1970).toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

QString SameNameDialog::sizeText(std::uint64_t size)
{
    return formatWithSeparators(size, true) + QStringLiteral(" Bytes");
}

SameNameDialog::SameNameDialog(const SameNameQuestion &question, bool selectBaseName, QWidget *parent)
    : QDialog(parent), m_question(question), m_selectBaseName(selectBaseName)
{
    setWindowTitle(text(Title));
    auto *path = new QLabel(question.destinationPath, this);
    path->setObjectName(QStringLiteral("destinationPath"));
    path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    path->setWordWrap(true);
    auto *message = new QLabel(text(Exists), this);
    auto *arrow = new QLabel(text(Arrow), this);
    arrow->setAlignment(Qt::AlignCenter);

    m_newer = new QRadioButton(text(NewerOnly), this);
    m_newer->setObjectName(QStringLiteral("newerOnly"));
    m_overwrite = new QRadioButton(text(Overwrite), this);
    m_overwrite->setObjectName(QStringLiteral("overwrite"));
    m_rename = new QRadioButton(text(Rename), this);
    m_rename->setObjectName(QStringLiteral("rename"));
    m_name = new QLineEdit(question.proposedName, this);
    m_name->setObjectName(QStringLiteral("newName"));
    m_name->setMaxLength(kNameLimit);
    m_skip = new QRadioButton(text(Skip), this);
    m_skip->setObjectName(QStringLiteral("skip"));
    m_applyToAll = new QCheckBox(text(ApplyToAll), this);
    m_applyToAll->setObjectName(QStringLiteral("applyToAll"));

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(text(Ok), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    buttons->addButton(text(Cancel), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // The answer is taken first, because accept() ends exec() and the caller reads answer()
        // next.
        takeAnswer();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(path);
    layout->addWidget(message);
    layout->addWidget(sideGroup(text(SourceGroup), timeText(question.sourceTime), sizeText(question.sourceSize),
                                question.sourceNewer, question.sourceLarger, QStringLiteral("source"), this));
    layout->addWidget(arrow);
    layout->addWidget(sideGroup(text(DestinationGroup), timeText(question.destinationTime),
                                sizeText(question.destinationSize), question.destinationNewer,
                                question.destinationLarger, QStringLiteral("destination"), this));
    layout->addWidget(m_newer);
    layout->addWidget(m_overwrite);
    layout->addWidget(m_rename);
    layout->addWidget(m_name);
    layout->addWidget(m_skip);
    layout->addWidget(m_applyToAll);
    layout->addWidget(buttons);

    if (!question.renameAllowed) {
        m_rename->setEnabled(false);
        m_name->setEnabled(false);
    }
    if (question.sameFile) {
        m_newer->setEnabled(false);
        m_overwrite->setEnabled(false);
    }
    // Newer only stays the start when the preselection is none of the three below.
    QRadioButton *start = m_newer;
    switch (question.preselected) {
    case SameNameChoice::Overwrite: start = m_overwrite; break;
    case SameNameChoice::Rename: start = m_rename; break;
    case SameNameChoice::Skip: start = m_skip; break;
    default: break;
    }
    // This overrides the preselection, since Newer only and Overwrite are disabled here: with
    // Overwrite preselected and no renaming allowed, the start becomes Skip.
    if (question.sameFile)
        start = question.renameAllowed ? m_rename : m_skip;
    start->setChecked(true);

    // The focus test tells a click on the button from the setChecked() in the event filter, which
    // runs as the name box gets the focus and must not move it again.
    connect(m_rename, &QRadioButton::toggled, this, [this](bool on) {
        if (on && m_rename->hasFocus())
            enterNameBox();
    });
    // Tab passes the radio button by: focusing it would put the focus into
    // the name box again at once.
    m_rename->setFocusPolicy(Qt::ClickFocus);
    m_name->installEventFilter(this);
    m_rename->installEventFilter(this);
    m_overwrite->installEventFilter(this);
    m_skip->installEventFilter(this);
    // With OK focused, Enter takes the preselected choice, and the name box is not entered until
    // the user goes there.
    ok->setFocus();
}

void SameNameDialog::enterNameBox()
{
    // Moving the focus is enough: the event filter sees it arrive and checks the rename button.
    m_name->setFocus(Qt::OtherFocusReason);
}

bool SameNameDialog::eventFilter(QObject *watched, QEvent *event)
{
    const bool renaming = m_question.renameAllowed;
    if (watched == m_name && event->type() == QEvent::FocusIn) {
        // Entering the box checks Rename, so that a name typed there is the one OK uses.
        m_rename->setChecked(true);
        if (!m_nameBoxEntered) {
            m_nameBoxEntered = true;
            const QString name = m_name->text();
            const qsizetype dot = name.lastIndexOf(u'.');
            // For "photo.jpg" the dot is at 5 and "photo" gets selected; ".profile" has it at 0
            // and is left alone. The call is queued so that it comes after the line edit's own
            // focus handling, which may select everything.
            if (m_selectBaseName && dot > 0)
                QMetaObject::invokeMethod(m_name, [this, dot] { m_name->setSelection(0, int(dot)); },
                                          Qt::QueuedConnection);
        }
    } else if (watched == m_rename && event->type() == QEvent::FocusIn && renaming) {
        // Queued, so that this focus change is finished before the next one starts.
        QMetaObject::invokeMethod(this, [this] { enterNameBox(); }, Qt::QueuedConnection);
    } else if (event->type() == QEvent::KeyPress && renaming) {
        // From top to bottom the keys go through Overwrite, the name box and Skip. Returning true
        // keeps the radio buttons from also acting on the arrow key with their own movement, which
        // knows nothing of the box.
        const int key = static_cast<QKeyEvent *>(event)->key();
        QRadioButton *to = nullptr;
        if (watched == m_overwrite && key == Qt::Key_Down) {
            enterNameBox();
            return true;
        }
        if (watched == m_skip && key == Qt::Key_Up) {
            enterNameBox();
            return true;
        }
        // Up from the box goes to Overwrite, except for one file on both sides: Overwrite is
        // disabled then, and Skip is the only other choice left.
        if (watched == m_name && key == Qt::Key_Down)
            to = m_skip;
        else if (watched == m_name && key == Qt::Key_Up)
            to = m_question.sameFile ? m_skip : m_overwrite;
        if (to) {
            to->setChecked(true);
            to->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void SameNameDialog::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & Qt::ShiftModifier)) {
        takeAnswer();
        // Set after takeAnswer(), which replaces the whole answer and would undo it.
        m_answer.applyToAll = true;
        accept();
        return;
    }
    // Enter without Shift goes on to QDialog, which clicks the dialog's default button.
    QDialog::keyPressEvent(event);
}

void SameNameDialog::takeAnswer()
{
    SameNameAnswer answer;
    // Radio buttons of one parent exclude each other, so at most one of these tests holds; Skip is
    // the fallback.
    if (m_newer->isChecked())
        answer.choice = SameNameChoice::NewerOnly;
    else if (m_overwrite->isChecked())
        answer.choice = SameNameChoice::Overwrite;
    else if (m_rename->isChecked())
        answer.choice = SameNameChoice::Rename;
    else
        answer.choice = SameNameChoice::Skip;
    answer.newName = m_name->text();
    // Shift counts as it stands when the answer is taken, so it has to be down at the click on OK.
    answer.applyToAll = m_applyToAll->isChecked() || (QApplication::keyboardModifiers() & Qt::ShiftModifier);
    m_answer = answer;
}

} // namespace vexo
