/*
 * Forces the last path component to end in ".nck", keeping a matching extension, replacing any
 * other one and appending one where there is none.
 */
#include "data/NckFileName.h"

#include "core/Text.h"

namespace {

constexpr std::string_view Extension = ".nck";

} // namespace

std::string NckFileName(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    // A dot in a folder does not count: for "a.b/c", the dot at 1 is not past nameStart 4, so the
    // result is "a.b/c.nck".
    const bool hasExtension = dot != std::string_view::npos && dot > nameStart;

    if (!hasExtension)
        return std::string(path) + std::string(Extension);
    if (EqualIgnoringCase(path.substr(dot), Extension))
        return std::string(path);
    return std::string(path.substr(0, dot)) + std::string(Extension);
}
