/*
 * Declares the screen that lists a multiple-value row's choices, one table row each, with a check
 * on the current value. It serves as its own table data source and delegate, and it meets the
 * STKViewController interface by holding a reader and a store that may be handed in. Its state is
 * the table, the row whose choices it lists, the checked index path and an optional defaults
 * observer. updateCheckedItem and userDefaultsDidChange are the operations that bring the check in
 * line with stored values.
 */
#pragma once

#include "components/SettingsKit/STKViewController.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>

namespace zm {

class STKSpecifier;

// The choices of a multiple-value row: one row a title, the current value's marked with a check. A
// tap on another stores its value at once, synchronises the store and posts kAppSettingChanged.
class STKSpecifierValuesViewController : public ui::ViewController,
                                         public STKViewController,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate {
public:
    // The constructor is protected, so outside code gets instances only as shared_ptrs through
    // create.
    static std::shared_ptr<STKSpecifierValuesViewController> create();
    ~STKSpecifierValuesViewController() override;

    ui::TableView* tableView() const { return m_tableView.get(); }
    // The row whose choices this screen lists.
    const std::shared_ptr<STKSpecifier>& currentSpecifier() const { return m_currentSpecifier; }
    void setCurrentSpecifier(std::shared_ptr<STKSpecifier> specifier) { m_currentSpecifier = std::move(specifier); }
    // The index path carrying the check; empty when no row has one.
    const std::optional<ui::IndexPath>& checkedItem() const { return m_checkedItem; }

    std::shared_ptr<STKSettingsReader> settingsReader() override { return m_settingsReader; }
    void setSettingsReader(std::shared_ptr<STKSettingsReader> reader) override { m_settingsReader = std::move(reader); }
    std::shared_ptr<STKSettingsStore> settingsStore() override;
    void setSettingsStore(std::shared_ptr<STKSettingsStore> store) override { m_settingsStore = std::move(store); }

    void updateCheckedItem();
    void userDefaultsDidChange();

    int numberOfRows(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::string titleForFooter(ui::TableView& tableView, int section) override;
    void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // In a popover: as much of kSTKPopoverSizeOffered as the choices need.
    core::Size contentSizeForViewInPopover() override { return view()->sizeThatFits(kSTKPopoverSizeOffered); }

protected:
    STKSpecifierValuesViewController() = default;

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    // Static, so these touch only the cell passed in, never the controller's checked item.
    static void selectCell(ui::TableViewCell& cell);
    static void deselectCell(ui::TableViewCell& cell);
    void stopObserving();

    std::shared_ptr<ui::TableView> m_tableView;
    std::shared_ptr<STKSpecifier> m_currentSpecifier;
    std::optional<ui::IndexPath> m_checkedItem;
    std::shared_ptr<STKSettingsReader> m_settingsReader;
    // Empty until handed in. STKViewController's comment has settingsStore make one over the
    // standard user defaults in that case.
    std::shared_ptr<STKSettingsStore> m_settingsStore;
    // The optional tells whether there is an observer registration to remove.
    std::optional<core::UserDefaults::ObserverId> m_defaultsObserver;
};

} // namespace zm
