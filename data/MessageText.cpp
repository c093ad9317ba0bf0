/*
 * Turns arbitrary bytes into printable text for messages. ShowFirst decides, one character at a
 * time, how the start of a text is shown and how many bytes and columns it takes, and uses
 * SequenceLength so that only well-formed UTF-8 passes unescaped. QuotedForMessage and
 * QuotedPathForMessage add these pieces while a width budget allows, and EscapedForMessage adds
 * every one. FindTextFault sorts characters into the same classes but reports the first fault
 * instead of escaping it. CharacterCount counts every byte that is not a continuation byte, so its
 * count is exact only for valid UTF-8.
 */
#include "data/MessageText.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// This is a width in shown characters, not bytes: an escape such as "\x1b" counts as 4.
constexpr std::size_t MaxShown = 40;
// A file's name is shown whole up to this, its folder cut first.
constexpr std::size_t MaxShownName = 120;
// The ellipsis is added after the width check and not counted, so a cut text shows up to 40
// characters and then this one.
constexpr std::string_view Ellipsis = "…";

bool IsContinuation(unsigned char byte)
{
    // Continuation bytes have the form 10xxxxxx, that is 0x80 to 0xbf.
    return (byte & 0xc0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0
// when its first byte does not begin one (overlong forms, surrogates and
// values beyond U+10FFFF included).
std::size_t SequenceLength(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    // Narrowing this range rejects overlong and out-of-range forms. E0 needs A0..BF, so E0 80 80
    // fails; ED stops at 9F, which excludes surrogates; F4 stops at 8F, which caps values at
    // U+10FFFF.
    unsigned char low = 0x80; // the range allowed for the second byte
    unsigned char high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        if (lead == 0xe0)
            low = 0xa0;
        else if (lead == 0xed)
            high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0)
            low = 0x90;
        else if (lead == 0xf4)
            high = 0x8f;
    } else {
        return 0;
    }
    // A text shorter than the lead byte promises gives 0, so a truncated sequence at the end, such
    // as E2 82, is escaped byte by byte.
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (!IsContinuation(byte(i)))
            return 0;
    return length;
}

std::string HexEscape(unsigned char byte)
{
    constexpr char digits[] = "0123456789abcdef";
    return {'\\', 'x', digits[byte >> 4], digits[byte & 0x0f]};
}

// How the character at the start of `text` is shown, and how many bytes of
// `text` it takes. `width` is how many characters it counts for.
struct Shown {
    std::string text;
    std::size_t bytes;
    std::size_t width;
};

Shown ShowFirst(std::string_view text)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) {
        switch (lead) {
        case '\0':
            return {"\\0", 1, 2};
        case '\t':
            return {"\\t", 1, 2};
        case '\n':
            return {"\\n", 1, 2};
        case '\r':
            return {"\\r", 1, 2};
        case '\\':
            return {"\\\\", 1, 2};
        default:
            if (lead < 0x20 || lead == 0x7f)
                return {HexEscape(lead), 1, 4};
            return {std::string(1, text[0]), 1, 1};
        }
    }
    const std::size_t length = SequenceLength(text);
    // Only the lead byte is escaped and consumed, so the next call resumes at the byte after it.
    // For example, C3 28 gives "\xc3(".
    if (length == 0)
        return {HexEscape(lead), 1, 4};
    // C1 controls (U+0080 to U+009F) start terminal sequences too.
    if (lead == 0xc2 && static_cast<unsigned char>(text[1]) < 0xa0) {
        constexpr char digits[] = "0123456789abcdef";
        const auto code = static_cast<unsigned char>(text[1]);
        return {std::string("\\u00") + digits[code >> 4] + digits[code & 0x0f], 2, 6};
    }
    // A valid character is copied as it is and counts as 1, whatever its byte length.
    return {std::string(text.substr(0, length)), length, 1};
}

} // namespace

std::string QuotedForMessage(std::string_view text)
{
    std::string quoted = "'";
    std::size_t width = 0;
    while (!text.empty()) {
        const Shown next = ShowFirst(text);
        // A piece that would cross 40 is not added at all, so an escape is never split. With 38
        // columns used, "\n" still fits exactly.
        if (width + next.width > MaxShown) {
            quoted += Ellipsis;
            break;
        }
        quoted += next.text;
        width += next.width;
        text.remove_prefix(next.bytes);
    }
    quoted += '\'';
    return quoted;
}

std::string QuotedPathForMessage(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return QuotedForMessage(path);
    // The name keeps its leading slash, so it can follow the ellipsis directly.
    const std::string_view name = path.substr(slash);
    std::vector<Shown> folder;
    std::size_t width = 0;
    for (std::string_view rest = path.substr(0, slash); !rest.empty();) {
        folder.push_back(ShowFirst(rest));
        width += folder.back().width;
        rest.remove_prefix(folder.back().bytes);
    }
    std::string shownName;
    std::size_t nameWidth = 0;
    for (std::string_view rest = name; !rest.empty();) {
        const Shown next = ShowFirst(rest);
        if (nameWidth + next.width > MaxShownName) {
            shownName += Ellipsis;
            break;
        }
        shownName += next.text;
        nameWidth += next.width;
        rest.remove_prefix(next.bytes);
    }
    // The whole path fits, so the folder is shown in full before the name.
    if (width + nameWidth <= MaxShown)
        return "'" + EscapedForMessage(path.substr(0, slash)) + shownName + "'";
    // The folder's end, as much of it as fits beside the name.
    std::string tail;
    std::size_t tailWidth = 0;
    // Pieces are taken from the folder's end for as long as they fit in 40 alongside the name.
    for (auto piece = folder.rbegin(); piece != folder.rend(); ++piece) {
        if (nameWidth + tailWidth + piece->width > MaxShown)
            break;
        tail.insert(0, piece->text);
        tailWidth += piece->width;
    }
    // Cut where a folder's name begins, not inside one.
    const std::size_t folderStart = tail.find('/');
    // When no slash fits, the tail is emptied and the result is the ellipsis followed by the name.
    // Escapes never contain '/', so this search finds only real separators.
    tail.erase(0, folderStart == std::string::npos ? tail.size() : folderStart);
    return "'" + std::string(Ellipsis) + tail + shownName + "'";
}

std::string EscapedForMessage(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    while (!text.empty()) {
        const Shown next = ShowFirst(text);
        escaped += next.text;
        text.remove_prefix(next.bytes);
    }
    return escaped;
}

TextFault FindTextFault(std::string_view text, std::string_view allowedControls)
{
    while (!text.empty()) {
        const auto lead = static_cast<unsigned char>(text[0]);
        std::size_t length = 1;
        if (lead < 0x80) {
            if ((lead < 0x20 || lead == 0x7f) && allowedControls.find(text[0]) == std::string_view::npos)
                return TextFault::ControlCharacter;
        } else {
            length = SequenceLength(text);
            if (length == 0)
                return TextFault::NotUtf8;
            // C1 controls are a fault even when listed, because allowedControls is only compared
            // with single ASCII bytes.
            if (lead == 0xc2 && static_cast<unsigned char>(text[1]) < 0xa0)
                return TextFault::ControlCharacter;
        }
        text.remove_prefix(length);
    }
    return TextFault::None;
}

std::size_t CharacterCount(std::string_view text)
{
    std::size_t count = 0;
    for (const char c : text)
        count += IsContinuation(static_cast<unsigned char>(c)) ? 0 : 1;
    return count;
}
