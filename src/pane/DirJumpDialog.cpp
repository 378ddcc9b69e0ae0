/*
 * Runs a dialog with two lists, one level of the registered directories and a history of paths, on
 * its own copy of the values. Changes go into the copy first and the list widgets are then
 * refilled from it; each registered row carries its entry number, or kUpItem, to lead back to the
 * data. m_level is the group being shown, and m_historyChosenLast decides which list a jump reads.
 * A jump stores its target and accepts, while the close button rejects, yet edits stay in values()
 * either way.
 */
#include "pane/DirJumpDialog.h"

#include "pane/GetRegisteredDirDialog.h"
#include "settings/StringTable.h"
#include "settings/TextFormat.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vexo {

namespace {

constexpr int kDialog = 100000 + 160 * 100;
// Offsets added to kDialog to form text ids, so JumpButton is 116012. The order is fixed by those
// ids: inserting an enumerator in the middle would shift the texts of all that follow.
enum DialogText {
    DirectoryHistoryRadio = 1,
    WorkHistoryRadio,
    ShowPlaces,
    ShowNames,
    AddGroup,
    Add,
    Edit,
    Delete,
    Up,
    Down,
    ChangeHistoryMax,
    JumpButton,
    CloseButton,
};
constexpr int kTextRegisteredGroup = 162;
constexpr int kTextConfirmDelete = 180;
constexpr int kTextHistoryMax = 181;
constexpr int kTextHistoryGroup = 61409;
constexpr int kTextTooMany = 61410;
// The label counts match the key ranges in eventFilter: 20 letters from g to z, and 16 digits from
// 0 to f.
constexpr int kHistoryLabels = 20;
constexpr int kRegisteredLabels = 16;

// Expects 0 to 15, which the caller ensures with a modulo; 10 gives 'a'.
QChar hexDigit(int value)
{
    return QChar(char16_t(value < 10 ? u'0' + value : u'a' + value - 10));
}

} // namespace

// The initial history choice and maximum are kept for comparison, so a setting changed and then
// changed back counts as unchanged.
DirJumpDialog::DirJumpDialog(const Values &values, bool editMode, QWidget *parent)
    : QDialog(parent), m_values(values), m_editMode(editMode), m_initialShowWork(values.showWorkHistory),
      m_initialHistoryMax(values.directoryHistoryMax)
{
    setWindowTitle(uiText(kDialog));
    auto *layout = new QVBoxLayout(this);

    auto *registeredGroup = new QGroupBox(uiText(kTextRegisteredGroup), this);
    auto *registeredLayout = new QHBoxLayout(registeredGroup);
    auto *listColumn = new QVBoxLayout;
    m_registeredList = new QListWidget(registeredGroup);
    listColumn->addWidget(m_registeredList, 1);
    auto *modeRow = new QHBoxLayout;
    auto *showPlaces = new QRadioButton(uiText(kDialog + ShowPlaces), registeredGroup);
    auto *showNames = new QRadioButton(uiText(kDialog + ShowNames), registeredGroup);
    auto *modes = new QButtonGroup(this);
    // The button ids are the display modes themselves, so idClicked can hand its argument straight
    // to setDisplayMode.
    modes->addButton(showPlaces, RegisteredDirectoryList::ShowPlace);
    modes->addButton(showNames, RegisteredDirectoryList::ShowName);
    (values.registered.displayMode() == RegisteredDirectoryList::ShowPlace ? showPlaces : showNames)->setChecked(true);
    modeRow->addWidget(showPlaces);
    modeRow->addWidget(showNames);
    modeRow->addStretch();
    listColumn->addLayout(modeRow);
    registeredLayout->addLayout(listColumn, 1);
    auto *buttonColumn = new QVBoxLayout;
    auto addButton = [&](int text, auto handler) {
        auto *button = new QPushButton(uiText(kDialog + text), registeredGroup);
        // Buttons in a dialog are auto-default unless told otherwise, and Return could then press
        // one of them. Return belongs to the lists here, see eventFilter.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, handler);
        buttonColumn->addWidget(button);
        return button;
    };
    addButton(AddGroup, [this] { editEntry(true, true); });
    addButton(Add, [this] { editEntry(true, false); });
    addButton(Edit, [this] { editEntry(false, false); });
    addButton(Delete, [this] { deleteEntry(); });
    addButton(Up, [this] { moveEntry(-1); });
    addButton(Down, [this] { moveEntry(+1); });
    buttonColumn->addStretch();
    registeredLayout->addLayout(buttonColumn);
    layout->addWidget(registeredGroup, 3);

    m_historyGroup = new QGroupBox(uiText(kTextHistoryGroup), this);
    auto *historyLayout = new QVBoxLayout(m_historyGroup);
    auto *historyRow = new QHBoxLayout;
    m_showDirectories = new QRadioButton(uiText(kDialog + DirectoryHistoryRadio), m_historyGroup);
    m_showWork = new QRadioButton(uiText(kDialog + WorkHistoryRadio), m_historyGroup);
    (values.showWorkHistory ? m_showWork : m_showDirectories)->setChecked(true);
    auto *historyMax = new QPushButton(uiText(kDialog + ChangeHistoryMax), m_historyGroup);
    historyMax->setAutoDefault(false);
    historyRow->addWidget(m_showDirectories);
    historyRow->addWidget(m_showWork);
    historyRow->addStretch();
    historyRow->addWidget(historyMax);
    historyLayout->addLayout(historyRow);
    m_historyList = new QListWidget(m_historyGroup);
    historyLayout->addWidget(m_historyList);
    layout->addWidget(m_historyGroup, 2);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    m_jumpButton = new QPushButton(uiText(kDialog + JumpButton), this);
    auto *close = new QPushButton(uiText(kDialog + CloseButton), this);
    m_jumpButton->setAutoDefault(false);
    close->setAutoDefault(false);
    bottom->addWidget(m_jumpButton);
    bottom->addWidget(close);
    layout->addLayout(bottom);

    // A click on the mode already active also arrives here; returning early keeps it from counting
    // as a change.
    connect(modes, &QButtonGroup::idClicked, this, [this](int mode) {
        if (mode == m_values.registered.displayMode())
            return;
        m_values.registered.setDisplayMode(mode);
        m_registeredChanged = true;
        const CRegisteredDir *entry = currentEntry();
        fillRegistered(entry ? entry->number : -1);
    });
    // The two radio buttons exclude each other, so the toggled signal of one covers both
    // directions. It is connected after the initial setChecked, which therefore does not trigger a
    // refill.
    connect(m_showDirectories, &QRadioButton::toggled, this, [this](bool directories) {
        m_values.showWorkHistory = !directories;
        fillHistory();
    });
    connect(historyMax, &QPushButton::clicked, this, &DirJumpDialog::changeHistoryMax);
    connect(m_jumpButton, &QPushButton::clicked, this, &DirJumpDialog::jumpToSelection);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_registeredList, &QListWidget::itemDoubleClicked, this, [this] { activateRegistered(); });
    // The flag is set by hand because currentRowChanged stays silent when the double-clicked row
    // was already current.
    connect(m_historyList, &QListWidget::itemDoubleClicked, this, [this] {
        m_historyChosenLast = true;
        jumpToSelection();
    });
    // These also fire when code moves the current row, which is why fillRegistered saves and
    // restores the flag.
    connect(m_registeredList, &QListWidget::currentRowChanged, this, [this] { m_historyChosenLast = false; });
    connect(m_historyList, &QListWidget::currentRowChanged, this, [this] { m_historyChosenLast = true; });
    m_registeredList->installEventFilter(this);
    m_historyList->installEventFilter(this);

    // In edit mode the disabled group also keeps eventFilter from moving the focus into the
    // history.
    m_historyGroup->setEnabled(!editMode);
    m_jumpButton->setEnabled(!editMode);
    fillRegistered();
    fillHistory();
    // A jump starts out with the registered list as its source, whatever the filling above did to
    // the flag.
    m_historyChosenLast = false;
    resize(std::max(sizeHint().width(), fontMetrics().averageCharWidth() * 80),
           std::max(sizeHint().height(), fontMetrics().height() * 30));
    m_registeredList->setFocus();
}

// Rebuilds the rows of the current level and selects the entry with the given number. If it is not
// in this level, as with -1, the first row is selected, which in a sub-list is the "<..>" row.
void DirJumpDialog::fillRegistered(int selectNumber)
{
    const bool chosenLast = m_historyChosenLast;
    m_registeredList->clear();
    if (m_level != RegisteredDirectoryList::kNoParent) {
        auto *up = new QListWidgetItem(QStringLiteral("<..>"), m_registeredList);
        up->setData(Qt::UserRole, kUpItem);
    }
    // Counts entries only, not the "<..>" row, so that labels agree with the keys. Labels repeat
    // after 16 entries: the 17th shows 0 again, but key 0 still picks the first.
    int position = 0;
    int selectRow = 0;
    for (const CRegisteredDir &entry : m_values.registered.level(m_level)) {
        auto *item = new QListWidgetItem(
            QStringLiteral("%1: %2").arg(hexDigit(position % kRegisteredLabels), m_values.registered.displayText(entry)),
            m_registeredList);
        item->setData(Qt::UserRole, entry.number);
        // The item's constructor has already appended it to the list, so the last row is this
        // entry's, with a "<..>" row counted in.
        if (entry.number == selectNumber)
            selectRow = m_registeredList->count() - 1;
        ++position;
    }
    if (m_registeredList->count() > 0)
        m_registeredList->setCurrentRow(selectRow);
    // Undoes what the row changes above did to the flag, so a mere refill does not switch the
    // source of a jump.
    m_historyChosenLast = chosenLast;
}

void DirJumpDialog::fillHistory()
{
    m_historyList->clear();
    const QStringList &paths = m_values.showWorkHistory ? m_values.workHistory : m_values.directoryHistory;
    // Rows 0 to 19 are labelled g to z and row 20 starts again at g; only the first 20 can be
    // reached by key.
    for (int i = 0; i < paths.size(); ++i)
        m_historyList->addItem(QStringLiteral("%1: %2").arg(QChar(char16_t(u'g' + i % kHistoryLabels)), paths[i]));
}

const CRegisteredDir *DirJumpDialog::currentEntry() const
{
    const QListWidgetItem *item = m_registeredList->currentItem();
    return item ? m_values.registered.find(item->data(Qt::UserRole).toInt()) : nullptr;
}

void DirJumpDialog::activateRegistered()
{
    const QListWidgetItem *item = m_registeredList->currentItem();
    if (!item)
        return;
    // The "<..>" row is handled before currentEntry, since its data is a marker and not an entry
    // number.
    if (item->data(Qt::UserRole).toInt() == kUpItem) {
        leaveLevel();
        return;
    }
    const CRegisteredDir *entry = currentEntry();
    if (!entry)
        return;
    // A group opens in either mode; a plain entry is edited in edit mode and jumped to otherwise.
    if (entry->isGroup())
        enterLevel(entry->number, -1);
    else if (m_editMode)
        editEntry(false, false);
    else
        jumpToSelection();
}

void DirJumpDialog::enterLevel(int parent, int selectNumber)
{
    m_level = parent;
    fillRegistered(selectNumber);
}

void DirJumpDialog::leaveLevel()
{
    if (m_level == RegisteredDirectoryList::kNoParent)
        return;
    const CRegisteredDir *group = m_values.registered.find(m_level);
    const int left = m_level;
    // The group just left is selected in its parent's level, so the user comes back to where they
    // went in. If the group cannot be found, the top level is shown.
    enterLevel(group ? group->parent : RegisteredDirectoryList::kNoParent, left);
}

QList<std::pair<int, QString>> DirJumpDialog::parentChoices(int number) const
{
    QList<std::pair<int, QString>> choices;
    for (const CRegisteredDir &group : m_values.registered.parentCandidates(number))
        choices.append({group.number, m_values.registered.groupChain(group.number)});
    return choices;
}

// When adding, the selection is ignored and group tells what to create. When editing, group is
// ignored and the entry itself decides.
void DirJumpDialog::editEntry(bool adding, bool group)
{
    const CRegisteredDir *entry = adding ? nullptr : currentEntry();
    if (!adding && !entry)
        return;
    const bool isGroup = adding ? group : entry->isGroup();
    GetRegisteredDirDialog::Values values;
    // A new entry is offered the level on display as its parent; an existing one replaces this
    // with its own values.
    values.parent = m_level;
    if (entry)
        values = {entry->name, entry->place, entry->parent};
    GetRegisteredDirDialog editor(values, isGroup, parentChoices(entry ? entry->number : -1), m_values.currentPath,
                                  this);
    if (editor.exec() != QDialog::Accepted)
        return;
    const GetRegisteredDirDialog::Values edited = editor.values();
    int number;
    if (adding) {
        const std::optional<int> added = m_values.registered.add(edited.name, edited.place, edited.parent, isGroup);
        // No number means nothing was added, so this leaves before the changed flag is set.
        if (!added) {
            QMessageBox::warning(this, windowTitle(), uiText(kTextTooMany));
            return;
        }
        number = *added;
    } else {
        number = entry->number;
        m_values.registered.edit(number, edited.name, edited.place, edited.parent);
    }
    m_registeredChanged = true;
    // Show the level the entry went to, with it selected.
    m_level = m_values.registered.find(number)->parent;
    fillRegistered(number);
}

void DirJumpDialog::deleteEntry()
{
    const CRegisteredDir *entry = currentEntry();
    if (!entry)
        return;
    const QString question = TextFormat::format(uiText(kTextConfirmDelete), {entry->place});
    if (QMessageBox::question(this, windowTitle(), question, QMessageBox::Ok | QMessageBox::Cancel)
        != QMessageBox::Ok)
        return;
    // The row is noted before the removal so that the selection stays in place. Deleting row 4 of
    // 5 rows numbered from 0 selects row 3, and an emptied list gets -1, meaning no row.
    const int row = m_registeredList->currentRow();
    m_values.registered.remove(entry->number);
    m_registeredChanged = true;
    fillRegistered();
    m_registeredList->setCurrentRow(std::min(row, m_registeredList->count() - 1));
}

void DirJumpDialog::moveEntry(int direction)
{
    const CRegisteredDir *entry = currentEntry();
    if (!entry)
        return;
    // The number is copied first, so that entry is not read again after the list has been
    // reordered.
    const int number = entry->number;
    if (m_values.registered.move(number, direction)) {
        m_registeredChanged = true;
        fillRegistered(number);
    }
}

void DirJumpDialog::changeHistoryMax()
{
    bool ok = false;
    const int count = QInputDialog::getInt(this, uiText(kDialog + ChangeHistoryMax), uiText(kTextHistoryMax),
                                           m_values.directoryHistoryMax, 0, 255, 1, &ok);
    if (!ok)
        return;
    // Both histories are cut to the new maximum at once, and 0 empties them. Raising the number
    // again does not bring the dropped paths back.
    m_values.directoryHistoryMax = count;
    m_values.directoryHistory = m_values.directoryHistory.mid(0, count);
    m_values.workHistory = m_values.workHistory.mid(0, count);
    fillHistory();
}

void DirJumpDialog::jumpToSelection()
{
    if (m_editMode)
        return;
    // History rows and paths correspond one to one, as fillHistory adds them from this same list,
    // so the row is the index.
    if (m_historyChosenLast) {
        const int row = m_historyList->currentRow();
        const QStringList &paths = m_values.showWorkHistory ? m_values.workHistory : m_values.directoryHistory;
        if (row < 0 || row >= paths.size())
            return;
        m_jump = Jump{paths[row], false};
    } else {
        const CRegisteredDir *entry = currentEntry();
        // An entry without a place gives no target, and the dialog stays open.
        if (!entry || entry->place.isEmpty())
            return;
        m_jump = Jump{entry->place, true};
    }
    accept();
}

// Sees the key presses of both lists before they do, and returning true keeps a key from them.
// Label keys come first and work from either list; after that the keys depend on which list has
// the focus.
bool DirJumpDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || (watched != m_registeredList && watched != m_historyList))
        return QDialog::eventFilter(watched, event);
    const auto *keyEvent = static_cast<QKeyEvent *>(event);
    const int key = keyEvent->key();
    // Shift is left out of this test, so capital letters work as labels too, while shortcuts with
    // Ctrl, Alt or Meta pass through.
    if (keyEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return QDialog::eventFilter(watched, event);

    // 0-9 and A-F: registered items of the level; G-Z: history items.
    int registeredIndex = -1;
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        registeredIndex = key - Qt::Key_0;
    else if (key >= Qt::Key_A && key <= Qt::Key_F)
        registeredIndex = key - Qt::Key_A + 10;
    if (registeredIndex >= 0) {
        // In a sub-list the "<..>" row takes row 0, so key 3 selects row 4 there and row 3 at the
        // top level.
        const int row = registeredIndex + (m_level != RegisteredDirectoryList::kNoParent ? 1 : 0);
        if (row < m_registeredList->count()) {
            m_registeredList->setFocus();
            m_registeredList->setCurrentRow(row);
            m_historyChosenLast = false;
        }
        // The key is consumed even without a matching row; otherwise the list would use it for its
        // own search by typing.
        return true;
    }
    if (key >= Qt::Key_G && key <= Qt::Key_Z) {
        const int row = key - Qt::Key_G;
        if (m_historyGroup->isEnabled() && row < m_historyList->count()) {
            m_historyList->setFocus();
            m_historyList->setCurrentRow(row);
            m_historyChosenLast = true;
        }
        return true;
    }

    if (watched == m_registeredList) {
        const int row = m_registeredList->currentRow();
        // Down on the last row goes on into the history. An empty list passes as well, since its
        // current row is -1 and its count minus one is also -1.
        if (key == Qt::Key_Down && row == m_registeredList->count() - 1 && m_historyGroup->isEnabled()
            && m_historyList->count() > 0) {
            m_historyList->setFocus();
            m_historyList->setCurrentRow(0);
            m_historyChosenLast = true;
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            activateRegistered();
            return true;
        }
        if (key == Qt::Key_Backspace) {
            leaveLevel();
            return true;
        }
    } else {
        // The way back: Up on the first row, or with no current row, goes to the last registered
        // row.
        if (key == Qt::Key_Up && m_historyList->currentRow() <= 0 && m_registeredList->count() > 0) {
            m_registeredList->setFocus();
            m_registeredList->setCurrentRow(m_registeredList->count() - 1);
            m_historyChosenLast = false;
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // This must be set before the call, because jumpToSelection reads it to choose the
            // list.
            m_historyChosenLast = true;
            jumpToSelection();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vexo
