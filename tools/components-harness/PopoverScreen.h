#pragma once

#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class NavigationController;
class View;
} // namespace ui

namespace zm {

class ButtonGrid;

// Where a tablet shows the settings screens and the text-style picker: a popover hanging below the
// bar button that opens it, as large as the screen on top asks (its preferredContentSize, else its
// contentSizeForViewInPopover; the whole height left when it asks for neither) and following each
// push and pop inside it, over the dimmed screen. A tap beside it closes it.
class PopoverScreen : public ui::ViewController {
public:
    struct Entry {
        std::string title;
        std::function<std::shared_ptr<ui::ViewController>()> make;
    };

    // The dark frame around the popover's screens.
    static constexpr float kFrame = 6;

    static std::shared_ptr<PopoverScreen> create(std::vector<Entry> entries);

    // Opens the popover of an entry, closing one that is open.
    void open(size_t entry);
    void close();
    // The open popover (its frame and the screens inside), or null.
    const std::shared_ptr<ui::View>& panel() const { return m_panel; }
    const std::shared_ptr<ui::NavigationController>& content() const { return m_content; }

    void preferredContentSizeDidChangeForChild(ui::ViewController& child) override;

protected:
    explicit PopoverScreen(std::vector<Entry> entries)
        : m_entries(std::move(entries)) {}

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void placePanel();

    std::vector<Entry> m_entries;
    std::shared_ptr<ButtonGrid> m_buttons;
    std::shared_ptr<ui::View> m_backdrop;
    std::shared_ptr<ui::View> m_panel;
    std::shared_ptr<ui::NavigationController> m_content;
    size_t m_opener = 0; // the entry whose popover is open
};

// Takes a screen on trial away from where the harness shows it, as the Done of its delegate asks: the
// popover that holds it closes; a screen pushed on a navigation stack is popped.
void dismissTrialScreen(ui::ViewController& screen);

} // namespace zm
