#include "data/NckFileName.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::string_view Extension = ".nck";

bool IsNckExtension(std::string_view extension)
{
    return std::equal(extension.begin(), extension.end(), Extension.begin(), Extension.end(),
                      [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) == b;
                      });
}

} // namespace

std::string NckFileName(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    const bool hasExtension = dot != std::string_view::npos && dot > nameStart;

    if (!hasExtension)
        return std::string(path) + std::string(Extension);
    if (IsNckExtension(path.substr(dot)))
        return std::string(path);
    return std::string(path.substr(0, dot)) + std::string(Extension);
}
