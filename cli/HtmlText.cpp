/*
 * Escapes text so HTML shows it literally: message escaping runs first, then &, <, >, " and '
 * become entities.
 */
#include "cli/HtmlText.h"

#include "data/MessageText.h"

std::string HtmlText(std::string_view text)
{
    // Everything message escaping writes is then HTML-escaped too, since the loop runs over its
    // output.
    const std::string plain = EscapedForMessage(std::string(text));
    std::string html;
    html.reserve(plain.size());
    for (const char c : plain) {
        switch (c) {
        case '&':
            html += "&amp;";
            break;
        case '<':
            html += "&lt;";
            break;
        case '>':
            html += "&gt;";
            break;
        case '"':
            html += "&quot;";
            break;
        case '\'':
            html += "&#39;";
            break;
        default:
            html += c;
        }
    }
    return html;
}
