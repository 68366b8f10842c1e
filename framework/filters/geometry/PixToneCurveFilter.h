#pragma once

#include "framework/core/PixFilter.h"
#include "framework/filters/geometry/PixACVFile.h"

#include <array>
#include <filesystem>
#include <optional>
#include <vector>

namespace zm {

// Maps each colour channel through a curve, as a photo editor's curves tool does: a curve each for red,
// green and blue, then a composite curve over all three. A curve is given by control points (x input, y
// output, both 0 to 1) and drawn as a natural cubic spline; the curves are baked into a 256 x 1 table.
// At first every curve runs through (0, 0), (0.5, 0.5) and (1, 1): the identity.
class PixToneCurveFilter : public PixFilter {
public:
    using ControlPoints = std::vector<core::Point>;

    // The largest curve file read: four curves of thousands of points are a fraction of it.
    static constexpr std::size_t kMaxCurveFileBytes = std::size_t{4} << 20;

    static std::shared_ptr<PixToneCurveFilter> create();
    // The curves of a curve file ("acv"): the resource of the name (PixResource), a file anywhere, or
    // its bytes. Curves the file lacks stay the identity. A file that cannot be read, that is no regular
    // file or is larger than kMaxCurveFileBytes, and bytes that are no curve file, are refused with an
    // error that says which (logged); no filter is made.
    static core::Result<std::shared_ptr<PixToneCurveFilter>> createWithACV(const std::string& curveFilename);
    static core::Result<std::shared_ptr<PixToneCurveFilter>>
    createWithACVURL(const std::filesystem::path& curveFile);
    static core::Result<std::shared_ptr<PixToneCurveFilter>>
    createWithACVData(std::span<const std::uint8_t> curveData);
    ~PixToneCurveFilter() override;

    // The same for an existing filter; a refused file leaves its curves as they were.
    core::Status setPointsWithACV(const std::string& curveFilename);
    core::Status setPointsWithACVURL(const std::filesystem::path& curveFile);
    core::Status setPointsWithACVData(std::span<const std::uint8_t> curveData);

    // Each setter redraws its curve; one of fewer than two points (or absent) leaves the table as it was.
    ControlPoints rgbCompositeControlPoints() const;
    void setRgbCompositeControlPoints(ControlPoints points);
    ControlPoints redControlPoints() const;
    void setRedControlPoints(ControlPoints points);
    ControlPoints greenControlPoints() const;
    void setGreenControlPoints(ControlPoints points);
    ControlPoints blueControlPoints() const;
    void setBlueControlPoints(ControlPoints points);
    // The same points for red, green and blue at once.
    void setRGBControlPoints(ControlPoints points);

    // The table as baked: per input level, blue, green, red and alpha.
    std::array<std::uint8_t, 1024> toneCurveBytes() const;

protected:
    PixToneCurveFilter();

    void setAdditionalInputsForDraw() override;

private:
    enum Channel { Composite, Red, Green, Blue };

    void setPoints(Channel channel, ControlPoints points);
    void applyFile(const PixACVFile& file);
    // Applies the curves of a curve file's bytes, or says why the file (named so) cannot give them.
    core::Status setPointsFromFile(const core::Result<std::string>& contents, const std::string& fileName);
    // Bakes the four curves into the table; on the processing queue.
    void updateToneCurveTexture();

    GLint m_toneCurveTextureUniform = -1;
    // On the processing queue.
    GLuint m_toneCurveTexture = 0;
    std::array<std::uint8_t, 1024> m_toneCurveByteArray{};
    std::array<ControlPoints, 4> m_controlPoints;
    std::array<std::optional<std::vector<float>>, 4> m_curves;
};

} // namespace zm
