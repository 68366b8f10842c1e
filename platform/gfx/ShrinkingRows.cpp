#include "platform/gfx/ShrinkingRows.h"

#include <algorithm>
#include <cassert>

namespace gfx::detail {

PixelSize decodedSize(const DecodedSize& choose, PixelSize own) {
    if (!choose)
        return own;
    const PixelSize chosen = choose(own);
    return {std::clamp(chosen.width, 1, own.width), std::clamp(chosen.height, 1, own.height)};
}

ShrinkingRows::ShrinkingRows(Bitmap& target, PixelSize picture)
    : m_targetPixels(target.mutableBytes())
    , m_targetStride(target.bytesPerRow())
    , m_target{target.width(), target.height()}
    , m_picture(picture) {
    assert(m_target.width >= 1 && m_target.height >= 1 && m_target.width <= picture.width &&
           m_target.height <= picture.height);
    if (m_target == picture)
        return;
    m_row.resize(std::size_t(picture.width) * 4);
    m_shrunkRow.resize(std::size_t(m_target.width) * 4);
    m_sums.resize(std::size_t(m_target.width) * 4);
    m_targetRowEnd = std::uint64_t(picture.height);
}

std::uint8_t* ShrinkingRows::nextRow() {
    if (shrinks())
        return m_row.data();
    return m_targetPixels + m_rowsTaken * m_targetStride;
}

void ShrinkingRows::takeRow() {
    assert(m_rowsTaken < m_picture.height);
    ++m_rowsTaken;
    if (shrinks())
        addShrunkRow();
}

void ShrinkingRows::addShrunkRow() {
    // Across: a pixel of the picture is the bitmap's width of units wide, one of the bitmap the
    // picture's; being no wider, a pixel of the picture lies on one pixel of the bitmap or two.
    // Each pixel of the bitmap's row is begun by the pixel of the picture that reaches into it first.
    const std::uint64_t pixelWidth = std::uint64_t(m_target.width);
    const std::uint64_t targetPixelWidth = std::uint64_t(m_picture.width);
    const std::uint64_t rowWidth = targetPixelWidth * pixelWidth;
    std::uint64_t left = 0;
    std::uint64_t targetPixelEnd = targetPixelWidth;
    std::uint64_t* sum = m_shrunkRow.data();
    std::fill_n(sum, 4, 0);
    const std::uint8_t* pixel = m_row.data();
    for (int x = 0; x < m_picture.width; ++x, pixel += 4) {
        const std::uint64_t right = left + pixelWidth;
        const std::uint64_t first = std::min(right, targetPixelEnd) - left;
        for (int channel = 0; channel < 4; ++channel)
            sum[channel] += pixel[channel] * first;
        if (right >= targetPixelEnd && targetPixelEnd < rowWidth) {
            sum += 4;
            targetPixelEnd += targetPixelWidth;
            for (int channel = 0; channel < 4; ++channel)
                sum[channel] = pixel[channel] * (pixelWidth - first);
        }
        left = right;
    }

    // Down, the same way with rows: the next row of the bitmap is begun by what is left of this one.
    const std::uint64_t rowHeight = std::uint64_t(m_target.height);
    const std::uint64_t bottom = m_rowTop + rowHeight;
    const std::uint64_t first = std::min(bottom, m_targetRowEnd) - m_rowTop;
    for (std::size_t at = 0; at < m_sums.size(); ++at)
        m_sums[at] += m_shrunkRow[at] * first;
    if (bottom >= m_targetRowEnd) {
        writeTargetRow();
        ++m_targetRow;
        m_targetRowEnd += std::uint64_t(m_picture.height);
        for (std::size_t at = 0; at < m_sums.size(); ++at)
            m_sums[at] = m_shrunkRow[at] * (rowHeight - first);
    }
    m_rowTop = bottom;
}

void ShrinkingRows::writeTargetRow() {
    // A pixel of the bitmap is the picture's width by height units: the sums over that area, each at
    // most 255 times it, which a double holds exactly. Rounding the same way for every channel keeps a
    // colour no higher than its alpha.
    const double perUnit = 1.0 / (double(m_picture.width) * double(m_picture.height));
    std::uint8_t* to = m_targetPixels + m_targetRow * m_targetStride;
    for (std::size_t at = 0; at < m_sums.size(); ++at)
        to[at] = std::uint8_t(double(m_sums[at]) * perUnit + 0.5);
}

} // namespace gfx::detail
