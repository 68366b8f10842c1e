/*
 * Compiles the shared Kuwahara body with `radius` as the constant 3 rather than a uniform, so this
 * filter has no setting. Each pixel reads 4 x 16 = 64 samples.
 */
#include "framework/filters/stylisation/PixKuwaharaRadius3Filter.h"

#include "framework/filters/stylisation/PixKuwaharaFilter.h"

#include <string>

namespace zm {

std::shared_ptr<PixKuwaharaRadius3Filter> PixKuwaharaRadius3Filter::create() {
    return std::shared_ptr<PixKuwaharaRadius3Filter>(new PixKuwaharaRadius3Filter);
}

PixKuwaharaRadius3Filter::PixKuwaharaRadius3Filter()
    : PixFilter(PixDefaultVertexShader, std::string("const int radius = 3;\n") + PixKuwaharaFragmentShaderBody) {}

} // namespace zm
