/*
 * Picks an image format from a file name's extension and rewrites a standalone SVG for an HTML
 * page: InlineSvg drops whatever precedes the first "<svg" and prefixes each id and url(#)
 * reference, so that several figures on one page keep separate ids.
 */
#include "cli/Figure.h"

#include "core/Text.h"

#include <string_view>

std::optional<FigureFormat> FigureFormatOf(const std::string& fileName)
{
    const std::size_t dot = fileName.rfind('.');
    // A dot followed by a later '/' belongs to a folder, so "out.d/fig" gives nothing. A trailing
    // dot leaves an empty extension, which matches none of the three below.
    if (dot == std::string::npos || fileName.find('/', dot) != std::string::npos)
        return std::nullopt;
    const std::string extension = fileName.substr(dot + 1);
    if (EqualIgnoringCase(extension, "svg"))
        return FigureFormat::Svg;
    if (EqualIgnoringCase(extension, "pdf"))
        return FigureFormat::Pdf;
    if (EqualIgnoringCase(extension, "png"))
        return FigureFormat::Png;
    return std::nullopt;
}

std::string InlineSvg(const std::string& svg, const std::string& prefix)
{
    const std::size_t start = svg.find("<svg");
    // Without any "<svg" the text is kept whole rather than emptied.
    std::string inlined = start == std::string::npos ? svg : svg.substr(start);
    for (const std::string_view reference : {"id=\"", "url(#"}) {
        const std::string with = std::string(reference) + prefix;
        // The search resumes past the inserted prefix. The replaced text still starts with
        // `reference`, so searching again from `at` would match it forever.
        for (std::size_t at = inlined.find(reference); at != std::string::npos;
             at = inlined.find(reference, at + with.size()))
            inlined.replace(at, reference.size(), with);
    }
    return inlined;
}
