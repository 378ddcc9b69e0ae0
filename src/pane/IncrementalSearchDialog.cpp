/*
 * Shows a search box beside a pane and moves the pane's cursor as text is typed. Each text change
 * runs the search from the cursor, while the keys that eventFilter claims run the same up, down
 * and mark actions as the buttons. The switches are read from the settings at construction and
 * written back in done(). Whether Migemo is in use shows in the check box, in m_search and in the
 * open dictionary, so those three have to change together.
 */
#include "pane/IncrementalSearchDialog.h"

#include "pane/CMigemoDll.h"
#include "pane/DirPaneView.h"
#include "pane/ErrorBox.h"
#include "settings/AppSettings.h"
#include "settings/StringTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace vexo {

namespace {

constexpr int kText = 100000 + IncrementalSearchDialog::kDialog * 100;
constexpr int kTextTitle = kText;
constexpr int kTextFromTop = kText + 1;
constexpr int kTextMigemo = kText + 2;
constexpr int kTextUp = kText + 3;
constexpr int kTextDown = kText + 4;
constexpr int kTextMark = kText + 5;
constexpr int kTextClose = kText + 6;

// Function numbers of the directory key map that the dialog answers.
constexpr int kLineUp = 2;
constexpr int kLineDown = 3;
constexpr int kMark = 13;
constexpr int kMarkAndMoveUp = 110;

constexpr std::uint32_t kCursorWraps = 0x800000; // FilerOpt
constexpr int kGapToPane = 4;

void showMigemoMessage(QWidget *parent, int textId)
{
    QMessageBox::warning(parent, QStringLiteral("CMigemoDll"), uiText(textId));
}

} // namespace

IncrementalSearchDialog::IncrementalSearchDialog(DirPaneView &view, AppSettings &settings, CMigemoDll &migemo,
                                                 QWidget *parent)
    : QDialog(parent), m_view(view), m_settings(settings), m_migemo(migemo)
{
    setObjectName(QStringLiteral("IncrementalSearchDialog"));
    setWindowTitle(uiText(kTextTitle));

    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QString::number(kEditBox));
    // The same limit at which m_search cuts its text, so the box never shows more than is searched
    // for.
    m_edit->setMaxLength(IncrementalSearch::kLongestText);
    // The filter sees keys before the edit box does, which is what lets Space mark an entry
    // instead of being typed.
    m_edit->installEventFilter(this);
    m_fromTop = new QCheckBox(uiText(kTextFromTop), this);
    m_useMigemo = new QCheckBox(uiText(kTextMigemo), this);
    m_up = new QPushButton(uiText(kTextUp), this);
    m_down = new QPushButton(uiText(kTextDown), this);
    m_mark = new QPushButton(uiText(kTextMark), this);
    m_close = new QPushButton(uiText(kTextClose), this);
    // Push buttons in a dialog are auto-default, so a focused one would take Enter for itself.
    // With that off, Enter stays with Close.
    for (QPushButton *button : {m_up, m_down, m_mark})
        button->setAutoDefault(false);
    m_close->setDefault(true);

    auto *checks = new QHBoxLayout;
    checks->addWidget(m_fromTop);
    checks->addWidget(m_useMigemo);
    checks->addStretch();
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {m_up, m_down, m_mark, m_close})
        buttons->addWidget(button);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_edit);
    layout->addLayout(checks);
    layout->addLayout(buttons);

    const AppSettings::IncrementalSearchSection &flags = settings.IncrementalSearch;
    m_search.setWrap(settings.Option.FilerOpt & kCursorWraps);
    m_search.setMigemoMinChars(settings.Option.MigemoMinChar);
    m_search.setFromTop(flags.FromTop != 0);
    m_search.prepare(view.pane().entries());
    // Both boxes are set before their signals are connected; otherwise opening the dialog would
    // already start a search and could beep.
    m_fromTop->setChecked(flags.FromTop != 0);
    m_useMigemo->setChecked(flags.UseMigemo != 0);
    // A failed load at opening is silent and just switches Migemo off; messages appear only when
    // the user ticks the box. With the flag off nothing is needed, as m_search starts without
    // Migemo.
    if (flags.UseMigemo != 0) {
        const bool loaded = m_migemo.loadLibrary()
                            && m_migemo.loadDictionary(CMigemoDll::dictionaryPathFor(settings.Option.MigemoDict));
        if (loaded) {
            m_search.setMigemo(&m_migemo);
            m_search.setUseMigemo(true);
        } else {
            disableMigemo();
        }
    }

    connect(m_edit, &QLineEdit::textChanged, this, &IncrementalSearchDialog::onTextChanged);
    connect(m_fromTop, &QCheckBox::toggled, this, &IncrementalSearchDialog::onFromTopToggled);
    connect(m_useMigemo, &QCheckBox::toggled, this, &IncrementalSearchDialog::onMigemoToggled);
    connect(m_up, &QPushButton::clicked, this, &IncrementalSearchDialog::searchUp);
    connect(m_down, &QPushButton::clicked, this, &IncrementalSearchDialog::searchDown);
    connect(m_mark, &QPushButton::clicked, this, &IncrementalSearchDialog::toggleMark);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    m_edit->setFocus();
}

// Gives the function number for an unmodified Up, Down or Space, and 0 for other keys, which
// eventFilter then leaves to the edit box.
int IncrementalSearchDialog::defaultKeyLookup(const QKeyEvent &event)
{
    if (event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return 0;
    switch (event.key()) {
    case Qt::Key_Up:
        return kLineUp;
    case Qt::Key_Down:
        return kLineDown;
    case Qt::Key_Space:
        return kMark;
    default:
        return 0;
    }
}

// Centres the dialog vertically on the pane and puts it to the right of pane 0 or to the left of
// any other. For a pane at (0, 0) of 800 x 600, a dialog of 300 x 100 and a gap of 4, this gives x
// = 799 + 1 + 4 = 804 and y = 300 - 50 = 250.
QPoint IncrementalSearchDialog::placement(const QRect &pane, int paneIndex, const QSize &dialog, const QRect &screens,
                                          const QRect &frameClient, int leftmost, int gap)
{
    int y = pane.top() + pane.height() / 2 - dialog.height() / 2;
    // clamp needs its lower bound not above the upper one, hence the height test; a dialog taller
    // than the screens keeps its centred y. QRect's bottom() and right() are the last pixel
    // inside, which explains the + 1 here and below.
    if (screens.isValid() && dialog.height() <= screens.height())
        y = std::clamp(y, screens.top(), screens.bottom() + 1 - dialog.height());
    int x = paneIndex == 0 ? pane.right() + 1 + gap : pane.left() - gap - dialog.width();
    // If the dialog would not lie wholly on the screens, it moves over the frame, flush with its
    // right edge: a right() of 1919 and a width of 300 give 1620, but never less than leftmost.
    if (screens.isValid() && !screens.contains(QRect(QPoint(x, y), dialog)))
        x = std::max(frameClient.right() + 1 - dialog.width(), leftmost);
    return {x, y};
}

void IncrementalSearchDialog::placeBesidePane(const QRect &frameClient, int leftmost)
{
    // Fixes the dialog's final size first, since the position is worked out from it.
    adjustSize();
    const QRect pane(m_view.mapToGlobal(QPoint(0, 0)), m_view.size());
    const QScreen *screen = m_view.screen();
    // Covers the whole virtual desktop, so the dialog may land on a neighbouring screen. Without a
    // screen the rectangle is invalid and placement() skips its limits.
    const QRect screens = screen ? screen->virtualGeometry() : QRect();
    // The frame around the window's contents (title bar, borders) counts:
    // the window manager puts it outside the widget's geometry.
    const QSize outer = frameGeometry().size().expandedTo(size());
    const QPoint at = placement(pane, m_view.pane().index(), outer, screens, frameClient, leftmost, kGapToPane);
    move(at);
}

// Returning true swallows the key, returning false lets the edit box have it.
bool IncrementalSearchDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_edit || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const QString text = key->text();
    const bool modified = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // Starts at 33 to leave out Space (32) and the control characters; 127 is Delete. An
    // unmodified "a" is therefore always typed, whatever the key map binds to it, while Space and
    // Shift combinations go through the lookup first.
    const bool printable = !text.isEmpty() && text.at(0).unicode() >= 33 && text.at(0).unicode() != 127;
    if (!modified && printable)
        return false;
    // Only the low byte is the function number, so 0x010D counts as 13. With no lookup set the
    // value is 0 and the edit box gets the key.
    switch (m_keyLookup ? m_keyLookup(*key) & 0xFF : 0) {
    case kLineDown:
        searchDown();
        return true;
    case kMark:
        // Marking comes before the search because it acts on the cursor entry, which the search
        // may change.
        toggleMark();
        searchDown();
        return true;
    case kLineUp:
        searchUp();
        return true;
    case kMarkAndMoveUp:
        toggleMark();
        searchUp();
        return true;
    default:
        return false;
    }
}

void IncrementalSearchDialog::onTextChanged(const QString &text)
{
    m_search.setText(text);
    searchAgain();
}

void IncrementalSearchDialog::searchAgain()
{
    const int found = m_search.searchFromCursor(m_view.pane().entries(), m_view.pane().cursor());
    // Without a match the cursor stays where it is and the beep is the only sign.
    if (found < 0)
        QApplication::beep();
    else
        moveCursorTo(found);
}

void IncrementalSearchDialog::onFromTopToggled(bool on)
{
    // The switch must be in place before searchAgain(), which looks for the current text under the
    // new rule.
    m_search.setFromTop(on);
    m_edit->setFocus();
    searchAgain();
}

void IncrementalSearchDialog::onMigemoToggled(bool on)
{
    // A failed load leaves the box cleared and disabled, so it cannot be ticked again in this
    // dialog. The search below then runs as plain text.
    if (on && !loadMigemoWithMessages()) {
        disableMigemo();
    } else {
        m_search.setMigemo(on ? &m_migemo : nullptr);
        m_search.setUseMigemo(on);
    }
    m_edit->setFocus();
    searchAgain();
}

bool IncrementalSearchDialog::loadMigemoWithMessages()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Result<void> library = m_migemo.loadLibrary();
    // The dictionary is tried only once the library is loaded. Otherwise this carries the
    // library's error, which is why the library is checked first below.
    const Result<void> dictionary = library ? m_migemo.loadDictionary(
                                                  CMigemoDll::dictionaryPathFor(m_settings.Option.MigemoDict))
                                            : library;
    // The wait cursor is removed before any message box opens.
    QApplication::restoreOverrideCursor();
    if (!library) {
        if (library.error().messageId == CMigemoDll::kTextCantUseMigemo)
            showMigemoMessage(this, CMigemoDll::kTextCantUseMigemo);
        else
            showSystemError(this, library.error());
        return false;
    }
    if (!dictionary) {
        showMigemoMessage(this, CMigemoDll::kTextCantLoadDictionary);
        return false;
    }
    return true;
}

void IncrementalSearchDialog::disableMigemo()
{
    // Without the blocker, clearing the box would emit toggled and run onMigemoToggled, with an
    // extra search, in the middle of this method.
    const QSignalBlocker blocker(m_useMigemo);
    m_useMigemo->setChecked(false);
    m_useMigemo->setEnabled(false);
    m_migemo.closeDictionary();
    // Goes with the closed dictionary: m_search expects a Migemo whose dictionary is open, or
    // null.
    m_search.setMigemo(nullptr);
    m_search.setUseMigemo(false);
}

void IncrementalSearchDialog::searchDown()
{
    const int cursor = m_view.pane().cursor();
    const int found = m_search.search(m_view.pane().entries(), cursor + 1, 1);
    // The search can come back to the cursor entry: without wrapping, a start of 5 in a list of 5
    // is moved back to 4; with wrapping, the entry may be the only match. Nothing moves then, and
    // unlike typing there is no beep.
    if (found >= 0 && found != cursor)
        moveCursorTo(found);
}

void IncrementalSearchDialog::searchUp()
{
    const int cursor = m_view.pane().cursor();
    // The mirror of searchDown: from entry 0 the start is -1, which becomes the last entry when
    // wrapping and entry 0 otherwise.
    const int found = m_search.search(m_view.pane().entries(), cursor - 1, -1);
    if (found >= 0 && found != cursor)
        moveCursorTo(found);
}

void IncrementalSearchDialog::toggleMark()
{
    CDirView &pane = m_view.pane();
    // An empty list has no entry under the cursor to mark.
    if (pane.entries().isEmpty())
        return;
    pane.markEntry(pane.cursor(), CDirView::MarkMode::Toggle);
    m_view.refreshView();
    // repaint() draws at once instead of waiting for the event loop, so the mark shows before a
    // following search moves the cursor.
    m_view.viewport()->repaint();
}

void IncrementalSearchDialog::moveCursorTo(int index)
{
    m_view.pane().setCursor(index);
    m_view.refreshView();
}

// QDialog sends both accept() and reject() through done(), so the switches are stored however the
// dialog is closed. A box cleared by disableMigemo() is stored as off too.
void IncrementalSearchDialog::done(int result)
{
    m_settings.IncrementalSearch.FromTop = m_fromTop->isChecked() ? 1 : 0;
    m_settings.IncrementalSearch.UseMigemo = m_useMigemo->isChecked() ? 1 : 0;
    // With the box ticked the dictionary stays open after the dialog closes.
    if (!m_useMigemo->isChecked())
        m_migemo.closeDictionary();
    QDialog::done(result);
}

} // namespace vexo
