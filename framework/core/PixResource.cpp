#include "framework/core/PixResource.h"

#include "platform/core/QuotedText.h"
#include "platform/core/FileLocations.h"
#include "platform/core/Files.h"

#include <cerrno>

namespace zm {

namespace {

std::string_view folderOf(std::string_view type) {
    if (type == "vsh" || type == "fsh")
        return "shaders";
    if (type == "acv")
        return "curves";
    return {};
}

bool isPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

} // namespace

std::filesystem::path PixResourcePath(std::string_view name, std::string_view type) {
    return core::FileLocations::shared().resources / folderOf(type) /
           std::string(name).append(".").append(type);
}

core::Result<std::string> readPixResource(std::string_view name, std::string_view type,
                                          std::size_t maxBytes) {
    if (!isPlainFileName(name))
        return core::Error{std::string(core::kFileErrorDomain),
                           EINVAL,
                           core::quotedText(name) + " is not the name of a resource (" + std::string(type) + ")",
                           {}};
    auto bytes = core::readRegularFile(PixResourcePath(name, type), maxBytes);
    if (!bytes)
        return core::Error{bytes.error().domain, bytes.error().code, core::fileErrorText(bytes.error()),
                           bytes.error().userInfo};
    return bytes;
}

} // namespace zm
