#include "data/SidecarJson.h"

#include "data/DataFileError.h"
#include "data/MessageText.h"
#include "data/QuickJson.h"

#include <optional>
#include <string>

namespace {

using Json = nlohmann::json;

// The parser's own text without its "[json.exception.parse_error.101] " tag,
// with the input it quotes ('<token>') quoted as every message quotes outside
// text: a token may be megabytes long or hold escape sequences.
std::string ParserMessage(const std::string& message, const std::string& token)
{
    const std::size_t end = message.starts_with('[') ? message.find("] ") : std::string::npos;
    std::string text = end == std::string::npos ? message : message.substr(end + 2);
    const std::string quoted = "'" + token + "'";
    if (const std::size_t at = text.find(quoted); !token.empty() && at != std::string::npos)
        text.replace(at, quoted.size(), QuotedForMessage(token));
    else if (const std::size_t cut = text.find("; last read: "); cut != std::string::npos)
        text.erase(cut); // a token that could not be found whole is left out
    // What remains is the library's own wording; nothing in it may reach a
    // terminal as a control sequence.
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            c = '?';
    }
    return text;
}

// Walks the text once, counting and measuring, and stops at the first value
// beyond the limits or the first syntax error.
class ShapeCheck : public nlohmann::json_sax<Json> {
public:
    const std::optional<std::string>& Refusal() const { return problem_; }

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override { return Open(); }
    bool key(string_t&) override { return true; }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(); }
    bool end_array() override { return Close(); }

    bool parse_error(std::size_t, const std::string& token, const nlohmann::detail::exception& error) override
    {
        problem_ = "not valid JSON: " + ParserMessage(error.what(), token);
        return false;
    }

private:
    bool Value()
    {
        if (++values_ <= MaxSidecarValues)
            return true;
        problem_ = "not a run sidecar: more than " + std::to_string(MaxSidecarValues) + " values";
        return false;
    }

    bool Open()
    {
        if (!Value())
            return false;
        if (++depth_ <= MaxSidecarDepth)
            return true;
        problem_ = "not a run sidecar: nested more than " + std::to_string(MaxSidecarDepth) + " deep";
        return false;
    }

    bool Close()
    {
        --depth_;
        return true;
    }

    std::size_t values_ = 0;
    int depth_ = 0;
    std::optional<std::string> problem_;
};

// Measures and parses a text the quick way did not take, which also says
// what is wrong with it.
Json ParseSidecarJsonSlowly(std::string_view text)
{
    ShapeCheck check;
    const bool whole = Json::sax_parse(text, &check);
    if (check.Refusal())
        throw DataFileError(*check.Refusal());
    if (!whole)
        throw DataFileError("not valid JSON");
    // Within the limits the tree is small and shallow; the parser's own
    // errors were all found above.
    return Json::parse(text);
}

} // namespace

// The window's own sidecars, and most others, take the quick way, whose cost
// is linear too.
nlohmann::json ParseSidecarJson(std::string_view text)
{
    if (std::optional<Json> json = ParseJsonQuickly(text, MaxSidecarDepth, MaxSidecarValues))
        return std::move(*json);
    return ParseSidecarJsonSlowly(text);
}

JsonWithNumbers ParseSidecarJson(std::string_view text, std::string_view numbersKey)
{
    if (std::optional<JsonWithNumbers> json = ParseJsonQuickly(text, MaxSidecarDepth, MaxSidecarValues, numbersKey))
        return std::move(*json);
    return {ParseSidecarJsonSlowly(text), std::nullopt};
}
