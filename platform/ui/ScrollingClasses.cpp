/*
 * Registers the scrolling view classes with a class registry so that a description can build them
 * by name: the scroll view, the collection view and its cell class, and the table view and its
 * cell class. Each class is registered with its parent's name and a factory that makes a default
 * instance. Each property name is bound to a setter that checks the incoming value, applies it,
 * and returns an error status when the value has the wrong shape. Collection view layout
 * properties all go through one helper that edits a copy of the flow layout. The entry point
 * registers the scroll view ahead of the two classes that name it as their parent.
 */
#include "platform/core/Log.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PlatformClasses.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"

namespace ui {

using namespace property;

namespace {

// A setter that changes one part of a collection view's flow layout.
Setter<CollectionView> flow(std::function<core::Status(FlowLayout&, const core::Value&)> change) {
    return [change = std::move(change)](CollectionView& view, const core::Value& value,
                                        PropertyContext&) -> core::Status {
        // The change works on a copy, so a value it rejects leaves the view's layout untouched and
        // setFlowLayout is never called.
        FlowLayout layout = view.flowLayout();
        if (core::Status changed = change(layout, value); !changed)
            return changed;
        // The whole layout is stored back, which is how a one-field change reaches the view.
        view.setFlowLayout(layout);
        return {};
    };
}

// Builds a setter for one float field of the flow layout, picked by member pointer, so line and
// inter-item spacing share one check.
Setter<CollectionView> flowSpacing(float FlowLayout::*field) {
    return flow([field](FlowLayout& layout, const core::Value& value) -> core::Status {
        // The explicit Bool test refuses booleans whatever isNumber says of them, so only numeric
        // values reach floatValue.
        if (!value.isNumber() || value.kind() == core::Value::Kind::Bool)
            return expected("a number");
        layout.*field = value.floatValue();
        return {};
    });
}

// {"LabelCell": OBJECT, ...}: each identifier's cells are made from its description.
core::Status registerPrototypes(CollectionView& view, const core::Value& value, PropertyContext& context) {
    const core::Dictionary* prototypes = value.asDictionary();
    // A list, string or any other non-object fails before a single identifier is registered.
    if (!prototypes)
        return expected("an object of reuse identifiers to cell descriptions");
    for (const core::Dictionary::Entry& entry : prototypes->entries()) {
        // The prototype is resolved from its description once, when this capture is initialised;
        // each later call of the factory only runs the returned maker.
        view.registerCell(entry.key, [make = context.prototype(entry.value), identifier = entry.key] {
            std::shared_ptr<View> made = make();
            auto cell = std::dynamic_pointer_cast<CollectionViewCell>(made);
            // A prototype that builds some other kind of view is logged and yields a null cell; a
            // maker that returns null yields null without a log.
            if (made && !cell)
                core::log(core::LogLevel::Error,
                          "cell prototype " + identifier + " is not a collection view cell");
            return cell;
        });
    }
    return {};
}

void registerScrollView(ClassRegistry& registry) {
    registry.registerClass<ScrollView, View>("ScrollView", "View", [] { return ScrollView::create(); });
    // The shared size, insets and flag builders do the type checks, then forward the value to the
    // named ScrollView setter.
    registry.registerProperty<ScrollView>("ScrollView", "contentSize", size(&ScrollView::setContentSize));
    registry.registerProperty<ScrollView>("ScrollView", "contentInset", insets(&ScrollView::setContentInset));
    registry.registerProperty<ScrollView>("ScrollView", "scrollEnabled", flag(&ScrollView::setScrollEnabled));
    registry.registerProperty<ScrollView>("ScrollView", "pagingEnabled", flag(&ScrollView::setPagingEnabled));
    registry.registerProperty<ScrollView>("ScrollView", "bounces", flag(&ScrollView::setBounces));
    registry.registerProperty<ScrollView>("ScrollView", "alwaysBounceHorizontal",
                                          flag(&ScrollView::setAlwaysBounceHorizontal));
    registry.registerProperty<ScrollView>("ScrollView", "alwaysBounceVertical",
                                          flag(&ScrollView::setAlwaysBounceVertical));
    registry.registerProperty<ScrollView>("ScrollView", "delaysContentTouches",
                                          flag(&ScrollView::setDelaysContentTouches));
    registry.registerProperty<ScrollView>("ScrollView", "canCancelContentTouches",
                                          flag(&ScrollView::setCanCancelContentTouches));
    registry.registerProperty<ScrollView>("ScrollView", "showsHorizontalScrollIndicator",
                                          flag(&ScrollView::setShowsHorizontalScrollIndicator));
    registry.registerProperty<ScrollView>("ScrollView", "showsVerticalScrollIndicator",
                                          flag(&ScrollView::setShowsVerticalScrollIndicator));
}

void registerCollectionView(ClassRegistry& registry) {
    // Named with ScrollView as parent, which registerScrollView has already registered by the time
    // registerScrollingClasses gets here.
    registry.registerClass<CollectionView, ScrollView>("CollectionView", "ScrollView",
                                                       [] { return CollectionView::create(); });
    registry.registerProperty<CollectionView>(
        "CollectionView", "scrollDirection",
        flow([](FlowLayout& layout, const core::Value& value) -> core::Status {
            const std::string* direction = value.asString();
            // Only the exact strings horizontal and vertical pass; a non-string or any other
            // spelling, a different case included, is an error.
            if (!direction || (*direction != "horizontal" && *direction != "vertical"))
                return expected("one of horizontal, vertical");
            layout.scrollDirection =
                *direction == "horizontal" ? ScrollDirection::Horizontal : ScrollDirection::Vertical;
            return {};
        }));
    registry.registerProperty<CollectionView>(
        "CollectionView", "itemSize", flow([](FlowLayout& layout, const core::Value& value) -> core::Status {
            // The same name, given a value instead of a setter, reads a size and returns a Result
            // whose error is passed back unchanged.
            core::Result<core::Size> read = size(value);
            if (!read)
                return read.error();
            layout.itemSize = *read;
            return {};
        }));
    registry.registerProperty<CollectionView>(
        "CollectionView", "sectionInset",
        flow([](FlowLayout& layout, const core::Value& value) -> core::Status {
            core::Result<EdgeInsets> read = edgeInsets(value);
            if (!read)
                return read.error();
            layout.sectionInset = *read;
            return {};
        }));
    registry.registerProperty<CollectionView>("CollectionView", "minimumLineSpacing",
                                              flowSpacing(&FlowLayout::minimumLineSpacing));
    registry.registerProperty<CollectionView>("CollectionView", "minimumInteritemSpacing",
                                              flowSpacing(&FlowLayout::minimumInteritemSpacing));
    registry.registerProperty<CollectionView>(
        "CollectionView", "pagesByItem", flow([](FlowLayout& layout, const core::Value& value) -> core::Status {
            // Only a value of kind Bool is accepted; numbers and strings are errors.
            if (value.kind() != core::Value::Kind::Bool)
                return expected("true or false");
            layout.pagesByItem = value.boolValue();
            return {};
        }));
    registry.registerProperty<CollectionView>("CollectionView", "allowsSelection",
                                              flag(&CollectionView::setAllowsSelection));
    // Applying this property registers one cell factory per identifier on the view instead of
    // storing a value.
    registry.registerProperty<CollectionView>("CollectionView", "prototypes", registerPrototypes);

    // Registered so that descriptions, cell prototypes among them, can build a plain collection
    // view cell by name.
    registry.registerClass<CollectionViewCell, View>("CollectionViewCell", "View",
                                                     [] { return CollectionViewCell::create(); });
}

// The cell's title.
core::Status cellText(TableViewCell& cell, const core::Value& value, PropertyContext&) {
    // Only a string is accepted; it replaces the text of the cell's built-in text label.
    const std::string* text = value.asString();
    if (!text)
        return expected("a text");
    cell.textLabel().setText(*text);
    return {};
}

// [OBJECT, ...]: views of the cell's content, laid out in the content view (which has the cell's size
// when the file makes it), so that they make room for the accessory and fade with the content.
core::Status addContentSubviews(TableViewCell& cell, const core::Value& value, PropertyContext& context) {
    const core::Array* descriptions = value.asArray();
    if (!descriptions)
        return expected("a list of views");
    for (const core::Value& description : *descriptions) {
        core::Result<std::shared_ptr<InterfaceObject>> made = context.makeObject(description);
        // The first description that fails to build, or builds something that is not a view, ends
        // the loop with an error; views added from earlier entries stay in the content view.
        if (!made)
            return made.error();
        auto view = std::dynamic_pointer_cast<View>(*made);
        if (!view)
            return expected("views");
        cell.contentView().addSubview(std::move(view));
    }
    return {};
}

void registerTableView(ClassRegistry& registry) {
    registry.registerClass<TableView, ScrollView>("TableView", "ScrollView",
                                                  [] { return TableView::create(); });
    // Each listed string maps to one Style value; setStyle also sets the matching background
    // colour.
    registry.registerProperty<TableView>(
        "TableView", "style",
        choice(&TableView::setStyle,
               {{"plain", TableView::Style::Plain}, {"grouped", TableView::Style::Grouped}}));
    // setRowHeight clamps a negative number to zero.
    registry.registerProperty<TableView>("TableView", "rowHeight", number(&TableView::setRowHeight));

    registry.registerClass<TableViewCell, View>("TableViewCell", "View",
                                                [] { return TableViewCell::create(); });
    registry.registerProperty<TableViewCell>(
        "TableViewCell", "accessoryType",
        choice(&TableViewCell::setAccessoryType,
               {{"none", TableViewCell::Accessory::None},
                {"disclosureIndicator", TableViewCell::Accessory::DisclosureIndicator},
                {"detailDisclosureButton", TableViewCell::Accessory::DetailDisclosureButton},
                {"checkmark", TableViewCell::Accessory::Checkmark}}));
    registry.registerProperty<TableViewCell>("TableViewCell", "text", cellText);
    registry.registerProperty<TableViewCell>("TableViewCell", "contentSubviews", addContentSubviews);
    registry.registerProperty<TableViewCell>(
        "TableViewCell", "selectionStyle",
        choice(&TableViewCell::setSelectionStyle, {{"none", TableViewCell::SelectionStyle::None},
                                                   {"default", TableViewCell::SelectionStyle::Default}}));
}

} // namespace

void registerScrollingClasses(ClassRegistry& registry) {
    registerScrollView(registry);
    registerCollectionView(registry);
    registerTableView(registry);
}

} // namespace ui
