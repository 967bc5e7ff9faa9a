#include "FlexGridView.h"

#include "grid/CellFormat.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"
#include "grid/GridClipboard.h"
#include "base/MessageTitles.h"
#include "base/Prompter.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QStyle>
#include <QStyledItemDelegate>

// Editors with the column's edit mask; remembers the open editor so that the
// grid can end an edit in progress (Save).
class FlexGridDelegate : public QStyledItemDelegate
{
public:
    explicit FlexGridDelegate(FlexGridView *view) : QStyledItemDelegate(view), m_view(view) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        auto *editor = new QLineEdit(parent);
        editor->setFrame(false);
        if (FlexGrid *g = m_view->grid()) {
            const QString mask = g->colEditMask(index.column() + 1);
            if (!mask.isEmpty())
                editor->setInputMask(CellFormat::qtInputMask(mask));
        }
        Q_UNUSED(option);
        m_editor = editor;
        return editor;
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        auto *line = qobject_cast<QLineEdit *>(editor);
        if (!line)
            return;
        // A mask with no digit typed leaves only its separators: an empty cell.
        QString text = line->text();
        if (!line->inputMask().isEmpty() && !text.contains(QRegularExpression(QStringLiteral("\\d"))))
            text.clear();
        model->setData(index, text, Qt::EditRole);
    }

    QWidget *openEditor() const { return m_editor; }

private:
    FlexGridView *m_view;
    mutable QPointer<QWidget> m_editor;
};

namespace {

// The fixed header column: grid row numbers. Its width follows the digits of
// the last row number; Qt's own measure lays out a couple of hundred section
// texts, which made every appended row of a large grid slow.
class RowHeader : public QHeaderView
{
public:
    explicit RowHeader(QWidget *parent) : QHeaderView(Qt::Vertical, parent) {}

    QSize sizeHint() const override
    {
        const int digits = int(QString::number(std::max(count(), 1)).size());
        const int text = fontMetrics().horizontalAdvance(QString(digits, QLatin1Char('8')));
        return {text + 2 * style()->pixelMetric(QStyle::PM_HeaderMargin) + 6, defaultSectionSize()};
    }
};

// Button and shift values of the grid's mouse events.
int buttonCode(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

int shiftCode(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

} // namespace

FlexGridView::FlexGridView(QWidget *parent) : QTableView(parent), m_delegate(new FlexGridDelegate(this))
{
    setItemDelegate(m_delegate);
    setVerticalHeader(new RowHeader(this));
    // The grid draws its own selection (background role); the view keeps only
    // the focus cell.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed);
    setWordWrap(false);
    setHorizontalScrollMode(ScrollPerPixel);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (m_grid)
            m_grid->headerClicked(section + 1);
    });
    // Row headers select rows, as in a spreadsheet; the view's own row
    // selection is off (the grid keeps the selection).
    verticalHeader()->viewport()->installEventFilter(this);
}

bool FlexGridView::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_grid || watched != verticalHeader()->viewport())
        return QTableView::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const int section = verticalHeader()->logicalIndexAt(mouse->position().toPoint());
        if (section < 0)
            return true;
        setFocus(Qt::MouseFocusReason);
        // The same events as a click into a cell: the window switches the
        // selection mode on them (Shift: a free range, else whole rows).
        m_grid->mouseDown(buttonCode(mouse->button()), shiftCode(mouse->modifiers()));
        if (mouse->button() != Qt::LeftButton)
            return true;
        const int row = gridRowOf(model()->index(section, 0));
        if (mouse->modifiers() & Qt::ShiftModifier)
            m_grid->Select(m_grid->row(), 1, row, m_grid->cols() - 1);
        else
            m_grid->clickCell(row, std::max(m_grid->col(), 1), false, mouse->modifiers() & Qt::ControlModifier);
        showCell(row, m_grid->col());
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_grid->mouseUp(buttonCode(static_cast<QMouseEvent *>(event)->button()));
        return true;
    default:
        return QTableView::eventFilter(watched, event);
    }
}

FlexGridView::~FlexGridView() = default;

FlexGrid *FlexGridView::grid() const
{
    return m_grid;
}

void FlexGridView::setGrid(FlexGrid *grid)
{
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_grid = grid;
    if (!grid) {
        setModel(nullptr);
        return;
    }
    setModel(grid->model());
    m_fittedFor.clear();
    m_connections = {
        connect(grid->model(), &QAbstractItemModel::modelReset, this, &FlexGridView::fitNewColumns),
        connect(grid, &FlexGrid::CurrentCellChanged, this, &FlexGridView::syncCursor),
        connect(grid->model(), &QAbstractItemModel::modelReset, this, &FlexGridView::syncCursor),
        connect(grid, &FlexGrid::columnSettingsChanged, this, &FlexGridView::syncSettings),
        connect(grid, &FlexGrid::sortIndicatorChanged, this, &FlexGridView::syncSortIndicator),
        connect(grid, &FlexGrid::showCellRequested, this, &FlexGridView::showCell),
        connect(grid, &FlexGrid::autoSizeRequested, this, &FlexGridView::autoSizeColumns),
        connect(grid, &FlexGrid::finishEditingRequested, this, &FlexGridView::finishEditing),
        connect(grid, &FlexGrid::editRefused, this, &FlexGridView::onEditRefused),
    };
    syncSettings();
    syncSortIndicator(grid->sortColumn(), grid->sortOrder());
    syncCursor();
    fitNewColumns();
}

void FlexGridView::fitNewColumns()
{
    // When a window opens (new columns) or its first rows arrive; a refresh
    // keeps the widths the operator may have set.
    QAbstractItemModel *m = model();
    if (!m)
        return;
    QStringList layout;
    for (int c = 0; c < m->columnCount(); ++c)
        layout << m->headerData(c, Qt::Horizontal).toString();
    layout << (m->rowCount() > 0 ? QStringLiteral("rows") : QString());
    if (layout == m_fittedFor)
        return;
    m_fittedFor = layout;
    // The first rows stand for the rest: measuring every row of a large batch
    // would cost more than the view's whole showing.
    constexpr int kRowsMeasured = 200;
    constexpr int kWidest = 600;
    const int rows = std::min(m->rowCount(), kRowsMeasured);
    const QFontMetrics metrics(font());
    // The item delegate's text margins, with a little air.
    const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 6;
    for (int c = 0; c < m->columnCount(); ++c) {
        int width = horizontalHeader()->sectionSizeHint(c);
        for (int r = 0; r < rows; ++r)
            width = std::max(width, metrics.horizontalAdvance(m->index(r, c).data().toString()) + margins);
        setColumnWidth(c, std::min(width, kWidest));
    }
}

int FlexGridView::gridRowOf(const QModelIndex &index) const
{
    return m_grid ? static_cast<FlexGridModel *>(m_grid->model())->gridRow(index.row()) : -1;
}

void FlexGridView::syncCursor()
{
    if (!m_grid || !selectionModel())
        return;
    const auto *model = static_cast<FlexGridModel *>(m_grid->model());
    const QModelIndex idx = model->indexOfCell(m_grid->row(), m_grid->col());
    if (idx != currentIndex())
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
    viewport()->update();
}

void FlexGridView::syncSettings()
{
    if (!m_grid)
        return;
    setEditTriggers(m_grid->Editable() == FlexGrid::EditableKbdMouse
                        ? QAbstractItemView::EditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed)
                        : QAbstractItemView::NoEditTriggers);
    viewport()->update();
}

void FlexGridView::syncSortIndicator(int col, int order)
{
    const bool shown = m_grid && m_grid->ExplorerBar() == FlexGrid::ExplorerBarSortShow && col > 0;
    horizontalHeader()->setSortIndicatorShown(shown);
    if (shown)
        horizontalHeader()->setSortIndicator(col - 1, order == FlexGrid::SortAscending ? Qt::AscendingOrder
                                                                                       : Qt::DescendingOrder);
}

void FlexGridView::showCell(int row, int col)
{
    if (!m_grid)
        return;
    const auto *model = static_cast<FlexGridModel *>(m_grid->model());
    const QModelIndex idx = model->indexOfCell(row, std::max(col, 1));
    if (idx.isValid())
        scrollTo(idx);
}

void FlexGridView::autoSizeColumns(int col1, int col2)
{
    for (int c = std::min(col1, col2); c <= std::max(col1, col2); ++c) {
        if (c >= 1)
            resizeColumnToContents(c - 1);
    }
}

void FlexGridView::finishEditing()
{
    QWidget *editor = m_delegate->openEditor();
    if (editor && state() == EditingState) {
        m_finishing = true;
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
        m_finishing = false;
        showRefusal(false);
    }
}

void FlexGridView::onEditRefused(int row, int col, const QString &message)
{
    auto *line = qobject_cast<QLineEdit *>(m_delegate->openEditor());
    if (!line || state() != EditingState) {
        m_refusal = {row, col, QString(), message};
        showRefusal(false);
        return;
    }
    // Not while the editor is open: the message would take the focus from
    // it, its focus-out would commit the text a second time, and when the
    // message goes the focus would land wherever the workspace finds it (in
    // another data window, which became the active one). The editor closes
    // first, the cursor staying in the cell; then the message.
    m_refusal = {row, col, line->text(), message};
    if (!m_finishing)
        QMetaObject::invokeMethod(this, [this] { showRefusal(true); }, Qt::QueuedConnection);
}

void FlexGridView::showRefusal(bool reopen)
{
    if (!m_refusal)
        return;
    const Refusal r = *m_refusal;
    m_refusal.reset();
    Prompter::current()->message(r.message, Title::Error, Prompter::Buttons::Ok, Prompter::Icon::Warning);
    if (!m_grid)
        return;
    // Back in the refused cell, with the text as typed to mend it (or Esc).
    setFocus(Qt::OtherFocusReason);
    m_grid->Select(r.row, r.col);
    syncCursor();
    const QModelIndex idx = static_cast<FlexGridModel *>(m_grid->model())->indexOfCell(r.row, r.col);
    if (!reopen || !idx.isValid() || !edit(idx, AllEditTriggers, nullptr))
        return;
    if (auto *editor = qobject_cast<QLineEdit *>(m_delegate->openEditor())) {
        editor->setText(r.text);
        editor->selectAll();
    }
}

void FlexGridView::mousePressEvent(QMouseEvent *event)
{
    if (!m_grid) {
        QTableView::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    m_grid->mouseDown(buttonCode(event->button()), shiftCode(event->modifiers()));
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex idx = indexAt(event->position().toPoint());
    if (idx.isValid())
        m_grid->clickCell(gridRowOf(idx), idx.column() + 1, event->modifiers() & Qt::ShiftModifier,
                          event->modifiers() & Qt::ControlModifier);
}

void FlexGridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The press that precedes it went to the grid, not to the view's own
    // handling, so the view would not know which cell to edit.
    const QModelIndex idx = indexAt(event->position().toPoint());
    if (m_grid && event->button() == Qt::LeftButton && idx.isValid())
        edit(idx, DoubleClicked, event);
}

void FlexGridView::mouseMoveEvent(QMouseEvent *event)
{
    // Dragging stretches a free selection; list-box rows are toggled by clicks only.
    if (m_grid && (event->buttons() & Qt::LeftButton) && m_grid->selectionMode() == FlexGrid::SelectionFree) {
        const QModelIndex idx = indexAt(event->position().toPoint());
        if (idx.isValid() && (gridRowOf(idx) != m_grid->rowSel() || idx.column() + 1 != m_grid->colSel()))
            m_grid->clickCell(gridRowOf(idx), idx.column() + 1, true);
    }
}

void FlexGridView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_grid)
        m_grid->mouseUp(buttonCode(event->button()));
}

void FlexGridView::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+C copies the grid's selection, as the copy command does.
    if (m_grid && event->matches(QKeySequence::Copy)) {
        GridClipboard::setText(m_grid->copyText());
        event->accept();
        return;
    }
    CursorAction action;
    switch (event->key()) {
    case Qt::Key_Up: action = MoveUp; break;
    case Qt::Key_Down: action = MoveDown; break;
    case Qt::Key_Left: action = MoveLeft; break;
    case Qt::Key_Right: action = MoveRight; break;
    case Qt::Key_PageUp: action = MovePageUp; break;
    case Qt::Key_PageDown: action = MovePageDown; break;
    case Qt::Key_Home: action = MoveHome; break;
    case Qt::Key_End: action = MoveEnd; break;
    case Qt::Key_Tab: action = MoveNext; break;
    case Qt::Key_Backtab: action = MovePrevious; break;
    default:
        QTableView::keyPressEvent(event);
        return;
    }
    if (!m_grid || !model()) {
        QTableView::keyPressEvent(event);
        return;
    }
    // Shift stretches the selection from its end; otherwise the cursor moves.
    const bool extend = (event->modifiers() & Qt::ShiftModifier) && event->key() != Qt::Key_Backtab;
    const auto *gridModel = static_cast<FlexGridModel *>(m_grid->model());
    const QModelIndex from = extend ? gridModel->indexOfCell(m_grid->rowSel(), m_grid->colSel()) : currentIndex();
    if (from.isValid() && from != currentIndex())
        selectionModel()->setCurrentIndex(from, QItemSelectionModel::NoUpdate);
    const QModelIndex to = moveCursor(action, event->modifiers());
    syncCursor();
    if (!to.isValid())
        return;
    const int r = gridRowOf(to), c = to.column() + 1;
    if (extend)
        m_grid->Select(m_grid->row(), m_grid->col(), r, c);
    else
        m_grid->Select(r, c);
    scrollTo(to);
    event->accept();
}

bool FlexGridView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    const bool wouldEdit = trigger == AllEditTriggers || (editTriggers() & trigger);
    if (m_grid && wouldEdit && state() != EditingState && index.isValid()) {
        const int r = gridRowOf(index), c = index.column() + 1;
        if (r != m_grid->row() || c != m_grid->col())
            m_grid->Select(r, c);
        if (!m_grid->beginEdit(r, c))
            return false;
    }
    return QTableView::edit(index, trigger, event);
}

void FlexGridView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Tab out of an editor moves the grid's cursor, not only the view's.
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    // A refused text keeps the cursor in its cell.
    if (!m_grid || m_refusal
        || (hint != QAbstractItemDelegate::EditNextItem && hint != QAbstractItemDelegate::EditPreviousItem))
        return;
    const QModelIndex to = moveCursor(hint == QAbstractItemDelegate::EditNextItem ? MoveNext : MovePrevious, {});
    if (to.isValid())
        m_grid->Select(gridRowOf(to), to.column() + 1);
    syncCursor();
}
