#pragma once

#include "platform/ui/TableViewController.h"

#include <any>
#include <memory>
#include <string>

namespace zm {

// The skeleton of a table screen: every row of one kind, with no object behind it, shown by a cell
// reused under "Cell". No screen of the game is one; a table screen of the game would start from it
// and answer its rows.
//
// Main thread only.
class AlgebraTableViewController : public ui::TableViewController {
public:
    static std::shared_ptr<AlgebraTableViewController>
    create(ui::TableView::Style style = ui::TableView::Style::Plain);

    // The kind of a row: 0, the one kind.
    virtual int typeAtIndexPath(const ui::IndexPath& indexPath) const;
    // The object a row shows: none.
    virtual std::any adjustedObjAtIndexPath(const ui::IndexPath& indexPath) const;
    // The reuse identifier of a row's cell: "Cell".
    virtual std::string cellIdentifierAtIndexPath(const ui::IndexPath& indexPath) const;

    // No rows until a subclass answers some.
    int numberOfRows(ui::TableView& tableView, int section) override;
    // The cell reused under the row's identifier; null when the table has none to hand out.
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                  const ui::IndexPath& indexPath) override;
    // Selecting a row does nothing.
    void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

protected:
    explicit AlgebraTableViewController(ui::TableView::Style style)
        : TableViewController(style) {}
};

} // namespace zm
