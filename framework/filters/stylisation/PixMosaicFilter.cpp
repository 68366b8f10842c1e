/*
 * Builds the mosaic filter as a two-input filter. The tile set is a picture the filter holds
 * itself and binds as slot 0, while the attached picture always arrives as slot 1. The constructor
 * looks up the four uniform locations, writes their first values, and marks the inputs so the tile
 * set need not arrive with each frame. create() then loads the default tile set and gives no
 * filter if that fails. Later calls to setTileSet swap the picture on the processing queue only
 * after it has been read successfully.
 */
#include "framework/filters/stylisation/PixMosaicFilter.h"

#include "framework/core/PixContext.h"
#include "framework/core/PixResource.h"
#include "platform/core/Log.h"
#include "platform/core/QuotedText.h"
#include "platform/gfx/ImageDecoding.h"

#include <algorithm>

namespace zm {

namespace {

// The picture is slot 1 and the tile set slot 0. The tile index stops at the last tile, which black
// cells would otherwise pass.
const char* const kMosaicFragmentShader = R"(
precision highp float;

varying vec2 textureCoordinate2;

uniform sampler2D inputImageTexture;
uniform sampler2D inputImageTexture2;

uniform vec2 inputTileSize;
uniform vec2 displayTileSize;
uniform float numTiles;
uniform int colorOn;

void main()
{
    vec2 xy = textureCoordinate2 - mod(textureCoordinate2, displayTileSize);

    vec4 lumcoeff = vec4(0.299, 0.587, 0.114, 0.0);
    vec4 inputColor = texture2D(inputImageTexture2, xy);
    float lum = 1.0 - dot(inputColor, lumcoeff);

    float tileIndex = clamp(floor(lum * numTiles), 0.0, max(numTiles - 1.0, 0.0));
    float tilesPerRow = 1.0 / inputTileSize.x;
    float column = mod(tileIndex, tilesPerRow);
    float row = floor(tileIndex / tilesPerRow);
    vec2 tileCorner = vec2(column * inputTileSize.x, row * inputTileSize.y);

    vec2 tileCoordinate = tileCorner + (textureCoordinate2 - xy) * (inputTileSize / displayTileSize);
    vec4 tileColor = texture2D(inputImageTexture, tileCoordinate);

    if (colorOn == 1) {
        gl_FragColor = tileColor * inputColor;
    } else {
        gl_FragColor = tileColor;
    }
}
)";

// Holds each side to 0 to 1, so a tile or cell never covers more than its whole texture.
core::Size clampedToUnit(core::Size size) {
    return {std::clamp(size.width, 0.0f, 1.0f), std::clamp(size.height, 0.0f, 1.0f)};
}

} // namespace

std::shared_ptr<PixMosaicFilter> PixMosaicFilter::create() {
    std::shared_ptr<PixMosaicFilter> filter(new PixMosaicFilter);
    // A filter without tiles would draw from an empty slot 0, so the failure is passed on as a
    // null pointer. setTileSet has already logged why.
    if (!filter->setTileSet(kDefaultTileSet))
        return nullptr;
    return filter;
}

PixMosaicFilter::PixMosaicFilter()
    : PixTwoInputFilter(PixTwoInputVertexShader, kMosaicFragmentShader) {
    // The locations are needed before the setters below run, because each setter writes to one of
    // them.
    m_inputTileSizeUniform = uniformLocation("inputTileSize");
    m_displayTileSizeUniform = uniformLocation("displayTileSize");
    m_numTilesUniform = uniformLocation("numTiles");
    m_colorOnUniform = uniformLocation("colorOn");
    setInputTileSize({0.125f, 0.125f});
    setDisplayTileSize({0.025f, 0.025f});
    setNumTiles(64.0f);
    setColorOn(true);
    // These fields are set on the processing queue, where frames are handled.
    runSynchronouslyOnContextQueue([&] {
        // The tile set is always there: every frame of the picture is drawn at once, with its own time.
        m_firstFrameCheckDisabled = true;
        m_firstFrameTime = PixFrameTime::indefiniteTime();
    });
}

void PixMosaicFilter::setInputTileSize(core::Size newValue) {
    m_inputTileSize = clampedToUnit(newValue);
    setSize(m_inputTileSize, m_inputTileSizeUniform, m_filterProgram);
}

void PixMosaicFilter::setDisplayTileSize(core::Size newValue) {
    m_displayTileSize = clampedToUnit(newValue);
    setSize(m_displayTileSize, m_displayTileSizeUniform, m_filterProgram);
}

// The count is not limited here. The shader takes tile index = floor((1 − luminance) x numTiles),
// held to 0 to numTiles − 1. With 64 tiles at 0.125, the set holds 8 tiles per row. A cell of
// luminance 0.5 then takes tile 32 (column 0, row 4, corner (0, 0.5)), and black takes tile 63
// instead of 64.
void PixMosaicFilter::setNumTiles(float newValue) {
    m_numTiles = newValue;
    setFloat(newValue, m_numTilesUniform, m_filterProgram);
}

// The shader tests `colorOn == 1`, so the bool is sent as 1 or 0.
void PixMosaicFilter::setColorOn(bool newValue) {
    m_colorOn = newValue;
    setInteger(newValue ? 1 : 0, m_colorOnUniform, m_filterProgram);
}

core::Status PixMosaicFilter::setTileSet(const std::string& tileSetName) {
    // The read stops at the largest size allowed for a picture file, and it fails for names and
    // files that cannot be used.
    const auto bytes = readPixImageResource(tileSetName, gfx::kMaxImageFileBytes);
    // A read error passes straight through as the picture's error, so the single check below
    // handles both read and decode failures.
    auto tileSet =
        bytes ? PixPicture::createWithData(
                    {reinterpret_cast<const std::uint8_t*>(bytes.value().data()), bytes.value().size()}, true)
              : bytes.error();
    if (!tileSet) {
        const core::Error& cause = tileSet.error();
        // The error keeps the cause's domain and code, and adds the quoted name to its
        // description.
        const core::Error error{cause.domain,
                                cause.code,
                                "the tile set " + core::quotedText(tileSetName) +
                                    " cannot be read: " + cause.description,
                                {}};
        core::log(core::LogLevel::Error, "Mosaic: " + error.description);
        return error;
    }
    // The picture and the source texture are used on the processing queue, so they are swapped
    // there. The previous picture is released when it is replaced.
    runSynchronouslyOnContextQueue([&] {
        m_pic = std::move(tileSet.value());
        m_filterSourceTexture = m_pic->textureForOutput();
    });
    // An empty status means the tile set was taken.
    return {};
}

// Only the attached picture's size is passed on, so the output takes the picture's size and never
// the tile set's.
void PixMosaicFilter::setInputSize(core::Size newSize, int textureIndex) {
    if (textureIndex == 1)
        PixFilter::setInputSize(newSize, textureIndex);
}

void PixMosaicFilter::setInputRotation(PixInputRotation newInputRotation, int textureIndex) {
    // The picture's turn also decides the output's size.
    if (textureIndex == 1) {
        // Both rotations take the picture's rotation, and calls for slot 0 change nothing.
        m_inputRotation = newInputRotation;
        m_inputRotation2 = newInputRotation;
    }
}

} // namespace zm
