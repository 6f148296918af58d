/*
 * Exposes the board view to assistive technology as an 8 x 8 table. CBoardAccessible wraps the
 * view widget and creates a CBoardCellAccessible for a square only when Qt first asks for that
 * child, registering it with Qt for an id; the destructor deletes the registered cells. Cells read
 * their description, geometry and focus from the view on each call, and their press action calls
 * the view's ChooseSquare. Accessible indexes run row by row: index = y * 8 + x.
 */
#include "ui/BoardAccessible.h"

#include "Game/GameBoard.h"
#include "strings/WindowText.h"
#include "ui/BoardView.h"

namespace {

QString SquareName(int x, int y)
{
    // Column letter, then the row counted from 1: (0, 0) gives "A1" and (7, 2) gives "H3".
    return QString(QChar(u'A' + x)) + QString::number(y + 1);
}

} // namespace

// One square: its name, what lies on it and what marks it, and the action
// that plays there.
class CBoardCellAccessible : public QAccessibleInterface,
                             public QAccessibleTableCellInterface,
                             public QAccessibleActionInterface
{
public:
    CBoardCellAccessible(CBoardAccessible* board, int x, int y) : board(board), x(x), y(y) {}

    // A cell has no QObject of its own, so its validity follows the board's.
    bool isValid() const override { return board->isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return board->window(); }
    QAccessibleInterface* parent() const override { return board; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::Role role() const override { return QAccessible::Cell; }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return SquareName(x, y);
        case QAccessible::Description:
        case QAccessible::Value:
            return board->View()->DescribeSquare(x, y);
        default:
            return {};
        }
    }

    QRect rect() const override
    {
        const CBoardView* view = board->View();
        const SquareRect r = view->SquareAt(x, y);
        // The view's square is in widget pixels. Its top-left corner is mapped to screen
        // coordinates, as Qt expects, and its size is right minus left and bottom minus top.
        return QRect(view->mapToGlobal(QPoint(r.left, r.top)),
                     QSize(r.right - r.left, r.bottom - r.top));
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.focusable = true;
        const CBoardView* view = board->View();
        // Cursor() is not const, hence the cast. A cell counts as focused only while the view has
        // focus and the keyboard cursor is on its square.
        const Move cursor = const_cast<CBoardView*>(view)->Cursor().Get();
        state.focused = view->hasFocus() && cursor == Move{x, y};
        state.invisible = !view->isVisible();
        return state;
    }

    // Qt asks through this cast which extra interfaces a cell has. Answering table-cell and action
    // lets a screen reader read the row and column and press the square.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // QAccessibleTableCellInterface
    int columnExtent() const override { return 1; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    int columnIndex() const override { return x; }
    int rowExtent() const override { return 1; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int rowIndex() const override { return y; }
    bool isSelected() const override { return false; }
    QAccessibleInterface* table() const override { return board; }

    // QAccessibleActionInterface
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name == pressAction())
            board->View()->ChooseSquare(x, y);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    CBoardAccessible* board;
    int x;
    int y;
};

CBoardAccessible::CBoardAccessible(CBoardView* view) : QAccessibleWidget(view, QAccessible::Table)
{}

CBoardAccessible::~CBoardAccessible()
{
    // Ids still 0 were never created. Each created cell is unregistered and deleted through Qt.
    for (QAccessible::Id id : cellIds)
        if (id != 0)
            QAccessible::deleteAccessibleInterface(id);
}

CBoardView* CBoardAccessible::View() const
{
    return static_cast<CBoardView*>(widget());
}

QString CBoardAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name)
        return WindowText(1810);
    return QAccessibleWidget::text(t);
}

QAccessibleInterface* CBoardAccessible::child(int index) const
{
    if (index < 0 || index >= 64)
        return nullptr;
    // cellIds is mutable because child is const yet creates cells on first request. Later requests
    // get the same registered interface.
    QAccessible::Id& id = cellIds[static_cast<size_t>(index)];
    if (id == 0) {
        auto* self = const_cast<CBoardAccessible*>(this);
        id = QAccessible::registerAccessibleInterface(
            new CBoardCellAccessible(self, index % 8, index / 8));
    }
    return QAccessible::accessibleInterface(id);
}

int CBoardAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // Only a cell whose parent is this board is cast back to CBoardCellAccessible; anything else
    // gives -1.
    if (child == nullptr || child->role() != QAccessible::Cell || child->parent() != this)
        return -1;
    const auto* cell = static_cast<const CBoardCellAccessible*>(child);
    return IndexOf(cell->columnIndex(), cell->rowIndex());
}

QAccessibleInterface* CBoardAccessible::childAt(int x, int y) const
{
    // Qt passes screen coordinates, but the view's hit test takes widget coordinates. It returns
    // false off the board, and that point has no child.
    const QPoint local = View()->mapFromGlobal(QPoint(x, y));
    int squareX = 0, squareY = 0;
    if (!View()->HitTest(local.x(), local.y(), squareX, squareY))
        return nullptr;
    return child(IndexOf(squareX, squareY));
}

void* CBoardAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessibleInterface* CBoardAccessible::cellAt(int row, int column) const
{
    // Table calls give the row first, while IndexOf takes the column first.
    if (row < 0 || row >= 8 || column < 0 || column >= 8)
        return nullptr;
    return child(IndexOf(column, row));
}

QString CBoardAccessible::columnDescription(int column) const
{
    return column >= 0 && column < 8 ? QString(QChar(u'A' + column)) : QString();
}

QString CBoardAccessible::rowDescription(int row) const
{
    return row >= 0 && row < 8 ? QString::number(row + 1) : QString();
}
