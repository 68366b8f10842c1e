/*
 * Runs each pixel's red, green and blue through a 256-entry lookup texture. The texture is baked
 * from four spline curves: one for each colour channel, plus a composite applied after them.
 * Setters and curve-file loaders store a channel's control points and its sampled curve, then
 * rebake the byte table and upload it, all on the context queue. Getters copy state out on that
 * same queue. A bake happens only when all four channels hold a curve, which the constructor
 * brings about by setting the identity on each in turn. At draw time the texture is bound to unit
 * 3 for the fragment shader.
 */
#include "framework/filters/geometry/PixToneCurveFilter.h"

#include "framework/core/PixContext.h"
#include "framework/core/PixResource.h"
#include "framework/filters/geometry/PixToneCurve.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/QuotedText.h"

#include <algorithm>
#include <cmath>

namespace zm {

namespace {

// Looks each channel up in the table at its own level, taking the texture's matching component;
// alpha passes through from the pixel. The table is uploaded as BGRA, so byte 2 of each entry
// reaches the shader as red.
const char* const kToneCurveFragmentShader = R"(
varying highp vec2 textureCoordinate;

uniform sampler2D inputImageTexture;
uniform sampler2D toneCurveTexture;

void main()
{
    lowp vec4 textureColor = texture2D(inputImageTexture, textureCoordinate);
    lowp float redCurveValue = texture2D(toneCurveTexture, vec2(textureColor.r, 0.0)).r;
    lowp float greenCurveValue = texture2D(toneCurveTexture, vec2(textureColor.g, 0.0)).g;
    lowp float blueCurveValue = texture2D(toneCurveTexture, vec2(textureColor.b, 0.0)).b;
    gl_FragColor = vec4(redCurveValue, greenCurveValue, blueCurveValue, textureColor.a);
}
)";

const PixToneCurveFilter::ControlPoints kDiagonal{{0, 0}, {0.5f, 0.5f}, {1, 1}};

// A level moved by a curve entry, kept to the table's levels.
std::size_t shifted(std::size_t level, float shift) {
    // A NaN entry leaves the level where it is; the sum is clamped, then truncated, so level 200
    // with entry -100.4 gives 99, and level 200 with entry 80 gives 255.
    const float moved = static_cast<float>(level) + (std::isnan(shift) ? 0.0f : shift);
    return static_cast<std::size_t>(std::clamp(moved, 0.0f, 255.0f));
}

// The filter, or why the curves it was made for could not be set.
core::Result<std::shared_ptr<PixToneCurveFilter>> withCurves(std::shared_ptr<PixToneCurveFilter> filter,
                                                             const core::Status& curvesSet) {
    // On failure the freshly made filter is dropped here, so a caller never gets a filter whose
    // curves a file failed to set.
    if (!curvesSet)
        return curvesSet.error();
    return filter;
}

} // namespace

std::shared_ptr<PixToneCurveFilter> PixToneCurveFilter::create() {
    // A plain new rather than std::make_shared, which cannot reach the protected constructor.
    return std::shared_ptr<PixToneCurveFilter>(new PixToneCurveFilter);
}

core::Result<std::shared_ptr<PixToneCurveFilter>>
PixToneCurveFilter::createWithACV(const std::string& curveFilename) {
    auto filter = create();
    return withCurves(filter, filter->setPointsWithACV(curveFilename));
}

core::Result<std::shared_ptr<PixToneCurveFilter>>
PixToneCurveFilter::createWithACVURL(const std::filesystem::path& curveFile) {
    auto filter = create();
    return withCurves(filter, filter->setPointsWithACVURL(curveFile));
}

core::Result<std::shared_ptr<PixToneCurveFilter>>
PixToneCurveFilter::createWithACVData(std::span<const std::uint8_t> curveData) {
    auto filter = create();
    return withCurves(filter, filter->setPointsWithACVData(curveData));
}

PixToneCurveFilter::PixToneCurveFilter()
    : PixFilter(PixDefaultVertexShader, kToneCurveFragmentShader) {
    m_toneCurveTextureUniform = uniformLocation("toneCurveTexture");
    // Each setPoints call rebakes, but the bake is skipped until every channel has a curve, so
    // only the last of these four calls fills the table.
    for (const Channel channel : {Composite, Red, Green, Blue})
        setPoints(channel, kDiagonal);
}

PixToneCurveFilter::~PixToneCurveFilter() {
    // The texture is deleted with the processing context current, on the same queue that made it.
    runSynchronouslyOnContextQueue([&] {
        PixContext::useImageProcessingContext();
        if (m_toneCurveTexture)
            glDeleteTextures(1, &m_toneCurveTexture);
        m_toneCurveTexture = 0;
    });
}

core::Status PixToneCurveFilter::setPointsWithACV(const std::string& curveFilename) {
    return setPointsFromFile(readPixResource(curveFilename, "acv", kMaxCurveFileBytes),
                             "the curve file " + core::quotedText(curveFilename));
}

core::Status PixToneCurveFilter::setPointsWithACVURL(const std::filesystem::path& curveFile) {
    auto contents = core::readRegularFile(curveFile, kMaxCurveFileBytes);
    // Keeps the read error's domain and code but takes the file-error text as its description,
    // which setPointsFromFile then logs and returns.
    if (!contents)
        contents = core::Error{
            contents.error().domain, contents.error().code, core::fileErrorText(contents.error()), {}};
    return setPointsFromFile(contents, core::quotedText(curveFile.string()));
}

core::Status PixToneCurveFilter::setPointsWithACVData(std::span<const std::uint8_t> curveData) {
    const auto file = PixACVFile::read(curveData);
    // A parse failure returns before applyFile, so no channel is touched.
    if (!file)
        return file.error();
    applyFile(file.value());
    return {};
}

core::Status PixToneCurveFilter::setPointsFromFile(const core::Result<std::string>& contents,
                                                   const std::string& fileName) {
    if (!contents) {
        core::log(core::LogLevel::Error, "failed to read the curve file: " + contents.error().description);
        return contents.error();
    }
    const std::string& bytes = contents.value();
    // A parse error gets the file's name in front, giving for instance the quoted name followed by
    // "is not a curve file: ...", while a read error above is returned as it was.
    if (core::Status set =
            setPointsWithACVData({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
        !set)
        return core::Error{
            set.error().domain, set.error().code, fileName + " is " + set.error().description, {}};
    return {};
}

void PixToneCurveFilter::applyFile(const PixACVFile& file) {
    const std::pair<Channel, const PixACVFile::Curve*> curves[] = {{Composite, &file.rgbCompositeCurvePoints},
                                                                   {Red, &file.redCurvePoints},
                                                                   {Green, &file.greenCurvePoints},
                                                                   {Blue, &file.blueCurvePoints}};
    for (const auto& [channel, points] : curves) {
        // Curves the file lacks are skipped, so they keep whatever points the filter had; each
        // present curve triggers its own bake.
        if (*points)
            setPoints(channel, **points);
    }
}

void PixToneCurveFilter::setPoints(Channel channel, ControlPoints points) {
    runSynchronouslyOnContextQueue([&] {
        // The curve is computed before the points are moved from. An empty result here, from fewer
        // than two distinct points, makes every later bake skip until this channel gets a curve
        // again. The points are still stored and returned by the getter.
        m_curves[channel] = preparedSplineCurve(points);
        m_controlPoints[channel] = std::move(points);
        updateToneCurveTexture();
    });
}

PixToneCurveFilter::ControlPoints PixToneCurveFilter::rgbCompositeControlPoints() const {
    ControlPoints points;
    runSynchronouslyOnContextQueue([&] { points = m_controlPoints[Composite]; });
    return points;
}

void PixToneCurveFilter::setRgbCompositeControlPoints(ControlPoints points) {
    setPoints(Composite, std::move(points));
}

PixToneCurveFilter::ControlPoints PixToneCurveFilter::redControlPoints() const {
    ControlPoints points;
    runSynchronouslyOnContextQueue([&] { points = m_controlPoints[Red]; });
    return points;
}

void PixToneCurveFilter::setRedControlPoints(ControlPoints points) {
    setPoints(Red, std::move(points));
}

PixToneCurveFilter::ControlPoints PixToneCurveFilter::greenControlPoints() const {
    ControlPoints points;
    runSynchronouslyOnContextQueue([&] { points = m_controlPoints[Green]; });
    return points;
}

void PixToneCurveFilter::setGreenControlPoints(ControlPoints points) {
    setPoints(Green, std::move(points));
}

PixToneCurveFilter::ControlPoints PixToneCurveFilter::blueControlPoints() const {
    ControlPoints points;
    runSynchronouslyOnContextQueue([&] { points = m_controlPoints[Blue]; });
    return points;
}

void PixToneCurveFilter::setBlueControlPoints(ControlPoints points) {
    setPoints(Blue, std::move(points));
}

void PixToneCurveFilter::setRGBControlPoints(ControlPoints points) {
    // One queue hop and one bake for three channels; the points are copied into each rather than
    // moved, as all three need them.
    runSynchronouslyOnContextQueue([&] {
        for (const Channel channel : {Red, Green, Blue}) {
            m_curves[channel] = preparedSplineCurve(points);
            m_controlPoints[channel] = points;
        }
        updateToneCurveTexture();
    });
}

std::array<std::uint8_t, 1024> PixToneCurveFilter::toneCurveBytes() const {
    std::array<std::uint8_t, 1024> bytes{};
    runSynchronouslyOnContextQueue([&] { bytes = m_toneCurveByteArray; });
    return bytes;
}

void PixToneCurveFilter::updateToneCurveTexture() {
    if (!PixContext::useImageProcessingContext())
        return;
    glActiveTexture(GL_TEXTURE3);
    // The texture is made and given linear filtering and edge clamping on the first bake attempt,
    // even if that attempt bakes nothing.
    if (!m_toneCurveTexture) {
        glGenTextures(1, &m_toneCurveTexture);
        glBindTexture(GL_TEXTURE_2D, m_toneCurveTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    } else {
        glBindTexture(GL_TEXTURE_2D, m_toneCurveTexture);
    }
    // Without all four curves, the texture and byte table keep their last contents.
    if (!std::all_of(m_curves.begin(), m_curves.end(), [](const auto& curve) { return curve.has_value(); }))
        return;
    const std::vector<float>& composite = *m_curves[Composite];
    for (std::size_t level = 0; level < 256; ++level) {
        // Blue, green, red: each channel's curve, then the composite over it.
        const Channel channels[] = {Blue, Green, Red};
        for (std::size_t byte = 0; byte < 3; ++byte) {
            // An entry plus its level is the curve's output, so the channel curve is read at the
            // input level and the composite at that output. With red halved and the composite
            // inverted, at level 200 the red entry -100 gives 100, and the composite entry 55 at
            // 100 gives 155.
            const std::size_t afterChannel = shifted(level, (*m_curves[channels[byte]])[level]);
            m_toneCurveByteArray[level * 4 + byte] =
                static_cast<std::uint8_t>(shifted(afterChannel, composite[afterChannel]));
        }
        m_toneCurveByteArray[level * 4 + 3] = 255;
    }
    // A 256 x 1 texture on unit 3, which setAdditionalInputsForDraw binds again before each draw.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 256, 1, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, m_toneCurveByteArray.data());
}

void PixToneCurveFilter::setAdditionalInputsForDraw() {
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, m_toneCurveTexture);
    glUniform1i(m_toneCurveTextureUniform, 3);
}

} // namespace zm
