/*
 * Finds and reads the application's resource files by name and type, refusing names that are not
 * plain file names and files whose resolved location leaves the resources folder. Each public
 * reader checks the name with isPlainFileName and builds a path under the resources folder,
 * through folderOf for typed resources or the images folder for pictures. It then hands the path
 * to readWithinResources, which resolves links, compares the result with the resolved resources
 * folder and reads at most maxBytes.
 */
#include "framework/core/PixResource.h"

#include "platform/core/FileLocations.h"
#include "platform/core/Files.h"
#include "platform/core/QuotedText.h"

#include <algorithm>
#include <cerrno>

namespace zm {

namespace {

constexpr std::string_view kImagesFolder = "images";

// An unknown type gives an empty folder, so its files are looked for directly in the resources
// folder.
std::string_view folderOf(std::string_view type) {
    if (type == "vsh" || type == "fsh")
        return "shaders";
    if (type == "acv")
        return "curves";
    return {};
}

// A slash would reach another folder and a NUL would cut the name short; "." and ".." name
// folders, not files.
bool isPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

core::Error notAResourceName(std::string_view name, std::string_view kind) {
    return core::Error{std::string(core::kFileErrorDomain),
                       EINVAL,
                       core::quotedText(name) + " is not the name of a resource (" + std::string(kind) + ")",
                       {}};
}

// True when every component of folder starts file, compared component by component:
// "/r/images/a.png" lies in "/r", but "/rx/a" does not, since "rx" differs from "r".
bool lies(const std::filesystem::path& file, const std::filesystem::path& folder) {
    return std::mismatch(folder.begin(), folder.end(), file.begin(), file.end()).first == folder.end();
}

// The bytes of a resource file, read where its links lead, but only within the resources.
core::Result<std::string> readWithinResources(const std::filesystem::path& file, std::size_t maxBytes) {
    std::error_code fileCode, resourcesCode;
    // Both paths are resolved the same way, so a resources folder reached through a link still
    // matches the files within it.
    const std::filesystem::path real = std::filesystem::weakly_canonical(file, fileCode);
    const std::filesystem::path resources =
        std::filesystem::weakly_canonical(core::FileLocations::shared().resources, resourcesCode);
    // A name that cannot be resolved (too long, a loop of links) is refused by the reading below.
    if (!fileCode && !resourcesCode && !lies(real, resources))
        return core::Error{std::string(core::kFileErrorDomain),
                           EACCES,
                           "cannot read " + core::pathText(file.string()) +
                               ": it leads out of the resources, to " + core::pathText(real.string()),
                           {}};
    // When the name could not be resolved, the unresolved path is read and the read reports the
    // error; otherwise the resolved path is read, so the location that was checked is the one
    // opened.
    auto bytes = core::readRegularFile(fileCode ? file : real, maxBytes);
    // The error keeps the read's domain, code and user info, with its description rewritten by
    // fileErrorText.
    if (!bytes)
        return core::Error{bytes.error().domain, bytes.error().code, core::fileErrorText(bytes.error()),
                           bytes.error().userInfo};
    return bytes;
}

} // namespace

// Example: name "blur", type "fsh" gives resources/shaders/blur.fsh. The name is not checked here.
std::filesystem::path PixResourcePath(std::string_view name, std::string_view type) {
    return core::FileLocations::shared().resources / folderOf(type) /
           std::string(name).append(".").append(type);
}

core::Result<std::string> readPixResource(std::string_view name, std::string_view type,
                                          std::size_t maxBytes) {
    if (!isPlainFileName(name))
        return notAResourceName(name, type);
    return readWithinResources(PixResourcePath(name, type), maxBytes);
}

core::Result<std::string> readPixImageResource(std::string_view fileName, std::size_t maxBytes) {
    if (!isPlainFileName(fileName))
        return notAResourceName(fileName, kImagesFolder);
    // Nothing is appended here, because an image name carries its own extension.
    return readWithinResources(core::FileLocations::shared().resources / kImagesFolder / fileName, maxBytes);
}

} // namespace zm
