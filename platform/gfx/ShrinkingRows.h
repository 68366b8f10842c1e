#pragma once

// Internal to platform/gfx: a picture read row by row, put into a bitmap of its own size or smaller
// without ever being held whole.

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Image.h"

#include <cstdint>
#include <vector>

namespace gfx::detail {

// The size `choose` gives a picture of `own` size, each side kept within a pixel and the picture's own.
PixelSize decodedSize(const DecodedSize& choose, PixelSize own);

// Takes a picture's rows, top to bottom, into a bitmap no larger than the picture on either side: each
// pixel of the bitmap the average of the picture's pixels it covers, a pixel covered in part counted by
// its share. Besides the bitmap it holds a row of the picture and two of the bitmap; a picture of the
// bitmap's own size goes straight into the bitmap's rows. Pixels are as the bitmap stores them.
class ShrinkingRows {
public:
    // The bitmap outlives the rows.
    ShrinkingRows(Bitmap& target, PixelSize picture);

    // Whether the picture is larger than the bitmap, and so passes through rows of its own.
    bool shrinks() const { return !m_row.empty(); }
    // Where the picture's next row goes: its width of pixels.
    std::uint8_t* nextRow();
    // Takes the row written at nextRow; once the last is taken, the bitmap holds the picture.
    void takeRow();

private:
    // Adds the row, shrunk across, to the sums of the bitmap's row it lies on (and of the next, for the
    // part of it that lies there), and writes each row of the bitmap that is complete.
    void addShrunkRow();
    void writeTargetRow();

    std::uint8_t* m_targetPixels;
    std::ptrdiff_t m_targetStride;
    PixelSize m_target;
    PixelSize m_picture;
    int m_rowsTaken = 0;
    std::vector<std::uint8_t> m_row;
    // By channel of each pixel, in units where a pixel of the picture is the bitmap's width (height)
    // wide (high), and one of the bitmap the picture's: the picture's row shrunk across, and the sums
    // of the bitmap's row being made.
    std::vector<std::uint64_t> m_shrunkRow;
    std::vector<std::uint64_t> m_sums;
    int m_targetRow = 0;
    std::uint64_t m_rowTop = 0;       // where the next row of the picture begins, down the bitmap's rows
    std::uint64_t m_targetRowEnd = 0; // where the bitmap's row being made ends
};

} // namespace gfx::detail
