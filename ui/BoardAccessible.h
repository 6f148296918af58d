#pragma once

#include <QAccessibleWidget>

#include <array>
#include <memory>

class CBoardView;
class CBoardCellAccessible;

// The board as a screen reader sees it: a table of eight rows ("1" to "8")
// and eight columns ("A" to "H"), one cell per square, named by its square.
class CBoardAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit CBoardAccessible(CBoardView* view);
    ~CBoardAccessible() override;

    CBoardView* View() const;
    // The accessible index of square (x, y): rows first, as tables count.
    static int IndexOf(int x, int y) { return y * 8 + x; }

    // QAccessibleInterface
    QString text(QAccessible::Text t) const override;
    int childCount() const override { return 64; }
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int columnCount() const override { return 8; }
    int rowCount() const override { return 8; }
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    int selectedRowCount() const override { return 0; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    // Made when first asked for and registered with Qt, which hands out
    // their ids; given back when the board goes.
    mutable std::array<QAccessible::Id, 64> cellIds{};
};
