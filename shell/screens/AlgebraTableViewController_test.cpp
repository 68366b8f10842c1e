#include "platform/ui/TableViewCell.h"
#include "shell/screens/AlgebraTableViewController.h"

#include <gtest/gtest.h>

namespace zm {
namespace {

// A table with no rows; a row's kind is 0, its object none, its cell the one reused under "Cell".
TEST(AlgebraTableViewController, IsATableOfOneKindOfRowWithNoObjects) {
    const auto screen = AlgebraTableViewController::create(ui::TableView::Style::Grouped);
    ui::TableView* table = screen->tableView();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->style(), ui::TableView::Style::Grouped);
    EXPECT_EQ(table->numberOfRows(0), 0);

    const ui::IndexPath row{2, 5};
    EXPECT_EQ(screen->typeAtIndexPath(row), 0);
    EXPECT_FALSE(screen->adjustedObjAtIndexPath(row).has_value());
    EXPECT_EQ(screen->cellIdentifierAtIndexPath(row), "Cell");

    EXPECT_EQ(screen->cellForRow(*table, row), nullptr);
    table->registerCell("Cell",
                        [] { return ui::TableViewCell::create(ui::TableViewCell::Style::Default, "Cell"); });
    const std::shared_ptr<ui::TableViewCell> cell = screen->cellForRow(*table, row);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->reuseIdentifier(), "Cell");
    screen->didSelectRow(*table, row);
}

} // namespace
} // namespace zm
