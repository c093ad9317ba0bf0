/*
 * Splits the chunks that the ByteSource returns into pieces of fields without copying them.
 * StartField moves chunk_ to the first byte of the next field. NextPiece hands out views of chunk_
 * up to a terminator or the end of the chunk. Refill fetches a new chunk whenever chunk_ runs dry.
 * inField_ records whether a field is open, and every piece is a view into the chunk the source
 * last returned.
 */
#include "data/FieldReader.h"

namespace {

constexpr char CarriageReturn = '\r';
constexpr char LineFeed = '\n';
constexpr char Separator = ',';

} // namespace

bool FieldReader::Refill()
{
    chunk_ = source_.Next();
    if (chunk_.empty())
        return false;
    readAnything_ = true;
    return true;
}

bool FieldReader::StartField()
{
    // Drains the unread rest of an open field, so that skipping begins after its terminator.
    while (inField_)
        NextPiece();
    for (;;) {
        if (chunk_.empty() && !Refill())
            return false;
        std::size_t skipped = 0;
        // A carriage return is not skipped. After "\r\n" the line feed is skipped, but a lone "\r"
        // where a field would start gives an empty field.
        while (skipped < chunk_.size() && (chunk_[skipped] == ' ' || chunk_[skipped] == LineFeed))
            ++skipped;
        chunk_.remove_prefix(skipped);
        if (!chunk_.empty()) {
            inField_ = true;
            return true;
        }
    }
}

std::string_view FieldReader::NextPiece()
{
    if (!inField_)
        return {};
    if (chunk_.empty() && !Refill()) {
        inField_ = false;
        return {};
    }
    std::size_t end = 0;
    while (end < chunk_.size()) {
        const char c = chunk_[end];
        if (c == CarriageReturn || c == Separator || c == LineFeed)
            break;
        ++end;
    }
    const std::string_view piece = chunk_.substr(0, end);
    if (end < chunk_.size()) {
        chunk_.remove_prefix(end + 1); // the terminator belongs to no field
        inField_ = false;
    } else {
        // No terminator is left in this chunk, so the field goes on: inField_ stays set and the
        // next call refills.
        chunk_ = {};
    }
    return piece;
}
