/*
 * Makes a screen from a class name known to the class registry and gives it a nib by name, logging
 * an error and returning null when the class is unknown or is no TopicViewController.
 */
#include "shell/screens/ScreenFactory.h"

#include "platform/ui/ClassRegistry.h"
#include "shell/screens/TopicViewController.h"

namespace zm {

std::shared_ptr<TopicViewController> spawnFromXib(std::string_view className, std::string_view nibName) {
    core::Result<ui::ClassRegistry::Made> made = ui::ClassRegistry::shared().make(className);
    if (!made) {
        core::log(core::LogLevel::Error, "screen \"" + std::string(className) + "\": " + made.error().text());
        return nullptr;
    }
    // The cast yields null rather than throwing for a controller of another class.
    auto screen = std::dynamic_pointer_cast<TopicViewController>(made->controller);
    if (!screen) {
        core::log(core::LogLevel::Error, std::string("\"").append(className).append("\" is no screen"));
        return nullptr;
    }
    screen->setNibName(std::string(nibName));
    return screen;
}

} // namespace zm
