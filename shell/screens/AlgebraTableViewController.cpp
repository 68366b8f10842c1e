/*
 * Answers a table screen's questions with fixed defaults and hands out each row's cell by
 * dequeuing it from the table under the identifier that row answers.
 */
#include "shell/screens/AlgebraTableViewController.h"

namespace zm {

std::shared_ptr<AlgebraTableViewController> AlgebraTableViewController::create(ui::TableView::Style style) {
    // Built with new rather than std::make_shared, which cannot reach the protected constructor.
    return std::shared_ptr<AlgebraTableViewController>(new AlgebraTableViewController(style));
}

int AlgebraTableViewController::typeAtIndexPath(const ui::IndexPath&) const {
    return 0;
}

std::any AlgebraTableViewController::adjustedObjAtIndexPath(const ui::IndexPath&) const {
    return {};
}

std::string AlgebraTableViewController::cellIdentifierAtIndexPath(const ui::IndexPath&) const {
    return "Cell";
}

int AlgebraTableViewController::numberOfRows(ui::TableView&, int) {
    return 0;
}

std::shared_ptr<ui::TableViewCell> AlgebraTableViewController::cellForRow(ui::TableView& tableView,
                                                                          const ui::IndexPath& indexPath) {
    // Goes through the virtual identifier, so a subclass that answers another identifier gets the
    // cells registered under it without overriding this.
    return tableView.dequeueReusableCell(cellIdentifierAtIndexPath(indexPath));
}

void AlgebraTableViewController::didSelectRow(ui::TableView&, const ui::IndexPath&) {}

} // namespace zm
