/*
 * Parses curve-file bytes into a PixACVFile, refusing anything that is not one. WordReader walks
 * the data two bytes at a time and reports a shortfall instead of reading past the end. read
 * checks the header, then each announced curve and point, and requires the data to end exactly
 * after the last curve before moving the first four curves into the named fields. Every refusal
 * goes through `refused`, which logs the byte count and reason and returns an error with code 1 in
 * domain "PixACVFile".
 */
#include "framework/filters/geometry/PixACVFile.h"

#include "platform/core/Log.h"

#include <string>

namespace zm {

namespace {

// Big-endian 16-bit words of the data, and whether the data held every one asked for.
class WordReader {
public:
    explicit WordReader(std::span<const std::uint8_t> data)
        : m_data(data) {}

    bool next(std::uint16_t& word) {
        // A word needs two bytes left; on failure the position stays where it was.
        if (m_position + 2 > m_data.size())
            return false;
        // High byte first: bytes 0x01, 0x02 give 258.
        word = static_cast<std::uint16_t>((m_data[m_position] << 8) | m_data[m_position + 1]);
        m_position += 2;
        return true;
    }

    bool atEnd() const { return m_position == m_data.size(); }

private:
    std::span<const std::uint8_t> m_data;
    std::size_t m_position = 0;
};

core::Error refused(std::span<const std::uint8_t> data, const std::string& reason) {
    core::log(core::LogLevel::Error,
              "failed to init ACVFile with data: " + std::to_string(data.size()) + " bytes (" + reason + ")");
    return core::Error{"PixACVFile", 1, "not a curve file: " + reason, {}};
}

bool isKnownVersion(std::uint16_t version) {
    return version == 1 || version == 4;
}

constexpr std::uint16_t kHighestLevel = 255;

} // namespace

core::Result<PixACVFile> PixACVFile::read(std::span<const std::uint8_t> data) {
    if (data.empty())
        return refused(data, "it is empty");
    WordReader reader(data);
    std::uint16_t version = 0, count = 0;
    if (!reader.next(version) || !reader.next(count))
        return refused(data, "it is shorter than its header");
    PixACVFile file;
    // A count word of 0xFFFF becomes -1 here, which the negative-count check below catches.
    file.version = static_cast<std::int16_t>(version);
    file.totalCurves = static_cast<std::int16_t>(count);
    if (!isKnownVersion(version))
        return refused(data, "its version is " + std::to_string(file.version) + ", not 1 or 4");
    if (file.totalCurves < 0)
        return refused(data, "its curve count is negative");
    if (file.totalCurves == 0)
        return refused(data, "it holds no curves");

    std::vector<std::vector<core::Point>> curves;
    // The count is at most 32767 after the signed cast, and each curve needs at least two more
    // bytes, so short data ends the loop early.
    for (int curve = 0; curve < file.totalCurves; ++curve) {
        std::uint16_t pointCount = 0;
        if (!reader.next(pointCount))
            return refused(data, "it is shorter than the curves it announces");
        std::vector<core::Point> points;
        for (int point = 0; point < pointCount; ++point) {
            std::uint16_t output = 0, input = 0;
            if (!reader.next(output) || !reader.next(input))
                return refused(data, "it is shorter than the points it announces");
            if (output > kHighestLevel || input > kHighestLevel)
                return refused(data, "a point of curve " + std::to_string(curve + 1) + " lies beyond level " +
                                         std::to_string(kHighestLevel));
            // Stored input first, though the file gives output first: output 128 and input 64
            // become (0.251, 0.502).
            points.push_back({input * (1.0f / 255), output * (1.0f / 255)});
        }
        curves.push_back(std::move(points));
    }
    if (!reader.atEnd())
        return refused(data, "bytes follow its last curve");
    Curve* const named[] = {&file.rgbCompositeCurvePoints, &file.redCurvePoints, &file.greenCurvePoints,
                            &file.blueCurvePoints};
    // Curves past the fourth are read and checked, then dropped.
    for (std::size_t index = 0; index < 4 && index < curves.size(); ++index)
        *named[index] = std::move(curves[index]);
    return file;
}

} // namespace zm
