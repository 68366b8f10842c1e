/*
 * Pins the layout of the kit's slider, text-field and title-value cells by laying each out in a
 * 44-point-high frame and checking frames, centres and hidden flags against fixed margins. square
 * builds an opaque white image of a given side, so image views get a known size. layOut sets the
 * frame and forces a layout pass at once. After each change of content, a test calls
 * setNeedsLayout before layoutIfNeeded, so that a layout is pending and the new frames can be
 * read. The last test compares title positions across the platform's plain row styles and the
 * kit's cells, at two widths, with and without an image.
 */
#include "components/SettingsKit/STKSettingsCells.h"

#include "platform/gfx/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <vector>

#include <gtest/gtest.h>

namespace zm {
namespace {

// Four bytes per pixel, every byte 255. A side of 21 gives 21*21*4 = 1764 bytes and a row stride
// of 84.
std::shared_ptr<const gfx::Image> square(int side) {
    const std::vector<std::uint8_t> white(size_t(side * side * 4), 255);
    return gfx::Image::fromPixels(white, side, side, side * 4, gfx::PixelLayout::PremultipliedBGRA);
}

// The default width is 320 and the row height 44. layoutIfNeeded runs the layout immediately, so
// frames can be read right after the call.
template <class Cell> void layOut(Cell& cell, float width = 320) {
    cell.setFrame({0, 0, width, 44});
    cell.layoutIfNeeded();
}

// Without images, the slider fills the content width less 22. With two 21-point images it loses
// another 64 and still stays centred. The images sit 9 points in from the left edge and 10 from
// the right.
TEST(STKSettingsCells, ASliderBetweenTwoImagesKeepsToTheMiddle) {
    auto cell = STKPSSliderSpecifierViewCell::create("slider");
    layOut(*cell);
    const float width = cell->contentView().bounds().width();
    EXPECT_FLOAT_EQ(cell->slider().bounds().width(), width - 22);
    // With no min image set, the image view is expected to be hidden.
    EXPECT_TRUE(cell->minImage().isHidden());

    cell->minImage().setImage(square(21));
    cell->maxImage().setImage(square(21));
    cell->setNeedsLayout();
    cell->layoutIfNeeded();
    EXPECT_FLOAT_EQ(cell->slider().bounds().width(), width - 22 - 64);
    EXPECT_FLOAT_EQ(cell->slider().center().x, width / 2);
    EXPECT_FLOAT_EQ(cell->minImage().center().x, 21.0f / 2 + 9);
    EXPECT_FLOAT_EQ(cell->maxImage().center().x, width - 21.0f / 2 - 10);
    EXPECT_FALSE(cell->maxImage().isHidden());
    // prepareForReuse is expected to drop the images, so a reused cell starts with none.
    cell->prepareForReuse();
    EXPECT_EQ(cell->minImage().image(), nullptr);
}

// A long title is capped at 240 points and the field starts 5 after it, ending 10 short of the
// content edge. Right-aligned field text lets the title keep its natural width instead. An empty
// title lets the field start where the title would be and end 9 short.
TEST(STKSettingsCells, ATextFieldFollowsItsTitle) {
    auto cell = STKPSTextFieldSpecifierViewCell::create("text");
    cell->textLabel().setText("A title far longer than any settings row should ever carry in its label");
    layOut(*cell, 600);
    const float width = cell->contentView().bounds().width();
    EXPECT_FLOAT_EQ(cell->textLabel().frame().width(), 240) << "a long title is capped";
    const float titleX = cell->textLabel().frame().minX();
    EXPECT_FLOAT_EQ(cell->textField().frame().minX(), titleX + 240 + 5);
    EXPECT_FLOAT_EQ(cell->textField().frame().maxX(), width - 10);

    cell->textField().setTextAlignment(gfx::TextAlignment::Right);
    cell->setNeedsLayout();
    cell->layoutIfNeeded();
    // Offering a very wide size yields the title's natural single-line width.
    const float natural = cell->textLabel().sizeThatFits({10000, 44}).width;
    EXPECT_FLOAT_EQ(cell->textField().frame().minX(), titleX + natural + 5) << "after the uncapped title";

    cell->textLabel().setText("");
    cell->setNeedsLayout();
    cell->layoutIfNeeded();
    EXPECT_FLOAT_EQ(cell->textField().frame().minX(), titleX) << "where the title would be";
    EXPECT_FLOAT_EQ(cell->textField().frame().maxX(), width - 9);
}

// With no detail, the title spans from its origin to 10 short of the right edge, 42 high. Once a
// detail appears, the title shrinks to its natural width. The detail then starts max(97, natural +
// 5) from the title's origin: 97 for a 60-point title, 125 for a 120-point one.
TEST(STKSettingsCells, ATitleWithoutValueTakesTheWidth) {
    auto cell = STKPSTitleValueSpecifierViewCell::create("value");
    cell->textLabel().setText("Version");
    layOut(*cell);
    const float width = cell->contentView().bounds().width();
    const float titleX = cell->textLabel().frame().minX();
    EXPECT_EQ(cell->textLabel().frame(), (core::Rect{titleX, 0, width - 10 - titleX, 42}));

    cell->detailTextLabel().setText("1.0");
    cell->detailTextLabel().setTextAlignment(gfx::TextAlignment::Left);
    cell->setNeedsLayout();
    cell->layoutIfNeeded();
    const float natural = cell->textLabel().sizeThatFits({10000, 44}).width;
    EXPECT_FLOAT_EQ(cell->textLabel().frame().width(), natural);
    EXPECT_FLOAT_EQ(cell->detailTextLabel().frame().minX(), titleX + std::max(97.0f, natural + 5));
}

// Rows of every style, with an image and without, at a phone's and a tablet's width: the titles of the
// kit's own cells start where the platform's plain rows start theirs.
TEST(STKSettingsCells, TitlesOfEveryRowStyleLineUp) {
    // Cells are made afresh for each combination, so no layout state carries over between runs.
    for (const bool withImage : {false, true}) {
        for (const float width : {320.0f, 540.0f}) {
            std::vector<std::shared_ptr<ui::TableViewCell>> cells = {
                ui::TableViewCell::create(ui::TableViewCell::Style::Default, "plain"),
                ui::TableViewCell::create(ui::TableViewCell::Style::Value, "font"),
                STKPSTitleValueSpecifierViewCell::create("value"),
                STKPSTextFieldSpecifierViewCell::create("text"),
            };
            // Only the title-value cell gets a detail and a disclosure indicator, so the check
            // also covers a row whose right side is taken.
            cells[2]->detailTextLabel().setText("Easy");
            cells[2]->setAccessoryType(ui::TableViewCell::Accessory::DisclosureIndicator);
            std::vector<float> titles;
            for (const auto& cell : cells) {
                cell->textLabel().setText("Level");
                if (withImage)
                    cell->imageView().setImage(square(21));
                layOut(*cell, width);
                // Converting into the cell's own coordinates makes the titles comparable,
                // whichever subview each label sits in.
                titles.push_back(cell->textLabel().convertRectToView(cell->textLabel().bounds(), cell.get()).minX());
            }
            // Index 0, the platform's plain row, is the reference every other title must match.
            for (std::size_t index = 1; index < titles.size(); ++index)
                EXPECT_FLOAT_EQ(titles[index], titles[0]) << "cell " << index << ", width " << width
                                                          << (withImage ? ", with an image" : "");
        }
    }
}

} // namespace
} // namespace zm
