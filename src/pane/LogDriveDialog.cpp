/*
 * Shows a list of places under an editable path field and lets the user accept one. The field
 * alone holds the result: moving through the list copies the row's fieldText into it, and place()
 * reads only the field, so typed and chosen places take the same route. The list items and m_rows
 * share their order, which lets a row number index both. An event filter on both widgets links
 * them for the arrow keys.
 */
#include "pane/LogDriveDialog.h"

#include "pane/PlacePath.h"
#include "settings/StringTable.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace vexo {

namespace {

// Comes to 114400, the string number of the title; the two buttons take 114401 and 114402.
constexpr int kDialog = 100000 + 144 * 100;
constexpr int kFurtherTabStops = 8;
constexpr int kTabStopCharacters = 4;

// Draws a row's tab-separated columns at the dialog's tab stops: the first
// at two thirds of the width, then eight more four characters apart.
class TabStopDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        const QStringList columns = plain.text.split(u'\t');
        // With its text emptied, the style draws only the row's background and selection; the
        // columns are painted over that below.
        plain.text.clear();
        plain.widget->style()->drawControl(QStyle::CE_ItemViewItem, &plain, painter, plain.widget);

        const QRect area = option.rect.adjusted(4, 0, -4, 0);
        const int step = kTabStopCharacters * option.fontMetrics.averageCharWidth();
        // For a row 300 wide starting at 0, the area is 4 to 296 and the first stop 4 + 292 * 2 /
        // 3 = 198; with characters 7 wide, the next stop is at 226.
        const int firstStop = area.left() + area.width() * 2 / 3;
        painter->save();
        painter->setPen(option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                   : QPalette::Text));
        for (int column = 0; column < columns.size(); ++column) {
            const int left = column == 0 ? area.left()
                : firstStop + std::min(column - 1, kFurtherTabStops) * step;
            // A column ends where the next one starts and the last runs to the row's edge; longer
            // text is elided instead of running into its neighbour.
            const int right = column + 1 < columns.size()
                ? (column == 0 ? firstStop : firstStop + std::min(column, kFurtherTabStops) * step)
                : area.right();
            const QRect cell(left, area.top(), std::max(0, right - left), area.height());
            painter->drawText(cell, Qt::AlignVCenter | Qt::AlignLeft,
                              option.fontMetrics.elidedText(columns[column], Qt::ElideRight, cell.width()));
        }
        painter->restore();
    }
};

} // namespace

LogDriveDialog::LogDriveDialog(const QList<DriveChoice> &rows, QWidget *parent)
    : QDialog(parent), m_field(new QLineEdit(this)), m_list(new QListWidget(this)), m_rows(rows)
{
    setWindowTitle(uiText(kDialog));
    setSizeGripEnabled(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_field);
    for (const DriveChoice &row : rows)
        m_list->addItem(row.text);
    // The view does not take ownership of a delegate, so the list is also made its parent.
    m_list->setItemDelegate(new TabStopDelegate(m_list));
    m_list->setUniformItemSizes(true);
    layout->addWidget(m_list, 1);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(uiText(kDialog + 1), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(uiText(kDialog + 2), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        // The row is -1 when the list has no current item; the field then keeps its text.
        if (row >= 0 && row < m_rows.size())
            m_field->setText(m_rows[row].fieldText);
    });
    connect(m_list, &QListWidget::itemActivated, this, &QDialog::accept);
    m_field->installEventFilter(this);
    m_list->installEventFilter(this);
    resize(std::max(sizeHint().width(), fontMetrics().averageCharWidth() * 70),
           std::max(sizeHint().height(), fontMetrics().height() * 20));
    m_field->setFocus();
}

QString LogDriveDialog::place() const
{
    return PlacePath::typedPlace(m_field->text());
}

bool LogDriveDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (watched == m_field && key == Qt::Key_Down && m_list->count() > 0) {
        m_list->setFocus();
        // A row that is already current stays so, and a text typed since is kept; otherwise
        // selecting row 0 fills the field.
        if (m_list->currentRow() < 0)
            m_list->setCurrentRow(0);
        return true;
    }
    // The test also covers -1, no current row. On lower rows Up goes on to the list as usual.
    if (watched == m_list && key == Qt::Key_Up && m_list->currentRow() <= 0) {
        m_field->setFocus();
        // Typing now replaces the whole path.
        m_field->selectAll();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vexo
