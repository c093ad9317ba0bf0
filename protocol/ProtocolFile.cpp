/*
 * Reads a CSV protocol file into one ProtocolRow per run. ReadProtocolFile checks the file's size,
 * then wraps the file in a hashing source so the digest covers the bytes the parser pulls through.
 * ProtocolParser first maps each header name to a Column, then reads each record: SetCell hands
 * each cell to a CellReader, which throws a Problem naming only the cell. The parser catches every
 * Problem and CsvError and rethrows it as a ProtocolError that adds the file name, line, column
 * and column name. The digest is taken only after parsing has read the source.
 */
#include "protocol/ProtocolFile.h"

#include "core/Arithmetic.h"
#include "core/ResponseKeys.h"
#include "core/Text.h"
#include "data/CsvRecordReader.h"
#include "data/FileSource.h"
#include "data/MessageText.h"
#include "data/ParseNumber.h"
#include "data/Sha256.h"
#include "stimulus/DisturbanceClock.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <tuple>

namespace {

// A line holds at most one row's cells; a row at most the longest
// instructions (four bytes a character) and the short cells beside them.
constexpr std::size_t MaxLineBytes = 64 * 1024;
constexpr std::size_t MaxRowBytes = 64 * 1024;
constexpr std::size_t MaxConditionLength = 32;
constexpr std::size_t MaxRatingLabelCharacters = 60;
// The Set sliders run from -157 to 157 hundredths of a radian.
constexpr double LargestSetAngle = 1.57;
// Frame rates are counted in tenths, so 150 is 15.0 fps and 600 is 60.0 fps; both bounds are
// accepted.
constexpr int32_t SlowestFrameRate = 150; // tenths of frames per second
constexpr int32_t FastestFrameRate = 600;
// Seconds; SetCell accepts both bounds.
constexpr double ShortestDuration = 1.0;
constexpr double LongestDuration = 60.0;
constexpr double SmallestCubeDeg = 0.1;
constexpr double LargestCubeDeg = 90.0;

// One value per known header name. The enumerators must stay in the same order as the Columns
// table, because fail looks a column's name up by the enum's integer value.
enum class Column {
    Condition, ControlX, ControlY, DisturbX, DisturbY, SetX, SetY,
    FrameRate, DurationS, Practice, Seed, Instructions, DisturbanceClock,
    Responses, CubeSizeDeg, Block, Rating, RatingScale, RatingLabels,
};

// The entries' order is the enum's order and also the order ColumnList names the columns in.
constexpr std::array<std::pair<std::string_view, Column>, 19> Columns{{
    {"condition", Column::Condition},
    {"control_x", Column::ControlX},
    {"control_y", Column::ControlY},
    {"disturb_x", Column::DisturbX},
    {"disturb_y", Column::DisturbY},
    {"set_x", Column::SetX},
    {"set_y", Column::SetY},
    {"frame_rate", Column::FrameRate},
    {"duration_s", Column::DurationS},
    {"practice", Column::Practice},
    {"seed", Column::Seed},
    {"instructions", Column::Instructions},
    {"disturbance_clock", Column::DisturbanceClock},
    {"responses", Column::Responses},
    {"cube_size_deg", Column::CubeSizeDeg},
    {"block", Column::Block},
    {"rating", Column::Rating},
    {"rating_scale", Column::RatingScale},
    {"rating_labels", Column::RatingLabels},
}};

// The comma-separated names used in the message for an unknown column.
std::string ColumnList()
{
    std::string list;
    for (const auto& [name, column] : Columns)
        list += (list.empty() ? "" : ", ") + std::string(name);
    return list;
}

// Strips only spaces and tabs from both ends. An all-blank cell gives an empty view.
std::string_view Trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    // For "  ab ", first is 2 and the last non-blank is 3, so the length is 2.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A cell's value or what is wrong with it, said of the quoted cell.
class CellReader {
public:
    // Keeps a view of the trimmed text and owns nothing, so the text must outlive the reader.
    explicit CellReader(std::string_view text) : text_(Trimmed(text)) {}

    bool Empty() const { return text_.empty(); }

    // Matching ignores case. Any other text reaches RefuseCell, which never returns, so no value
    // is needed after it.
    bool YesNo() const
    {
        for (const char* yes : {"yes", "true", "1"})
            if (EqualIgnoringCase(text_, yes))
                return true;
        for (const char* no : {"no", "false", "0"})
            if (EqualIgnoringCase(text_, no))
                return false;
        RefuseCell(" is not yes or no (nor true/false, 1/0)");
    }

    // A ParseReal failure becomes a Problem quoting the cell.
    double Number() const
    {
        try {
            return ParseReal(text_);
        } catch (const DataFileError&) {
            RefuseCell(" is not a number");
        }
    }

    std::string Condition() const { return CellLabel("condition"); }

    // A condition's or a block's name.
    std::string CellLabel(const std::string& what) const
    {
        // Only ASCII letters, digits, '-' and '_' pass.
        const bool allowed = std::all_of(text_.begin(), text_.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
                   || c == '_';
        });
        // Tested before `allowed`, because all_of is true on an empty range. This gives empty
        // cells their own message.
        if (text_.empty())
            throw Problem("the " + what + " is empty");
        if (!allowed || text_.size() > MaxConditionLength)
            RefuseCell(" is not a " + what + " label: 1 to 32 ASCII letters, digits, '-' or '_'");
        return std::string(text_);
    }

    // Assumes a non-empty cell: SetCell returns on empty cells before reaching the seed case, so
    // front() is safe there.
    uint32_t Word() const
    {
        uint32_t value = 0;
        const char* end = text_.data() + text_.size();
        // A value past 4294967295 sets result_out_of_range. Trailing characters leave stop short
        // of end, and both cases are refused.
        const auto [stop, error] = std::from_chars(text_.data(), end, value);
        if (text_.front() == '+' || text_.front() == '-' || error != std::errc() || stop != end)
            RefuseCell(" is not a seed: a whole number from 0 to 4294967295");
        return value;
    }

    ::DisturbanceClock Clock() const
    {
        const std::optional<::DisturbanceClock> clock = DisturbanceClockNamed(text_);
        if (!clock)
            RefuseCell(" is not a disturbance clock: frame or time");
        return *clock;
    }

    std::vector<std::string> Responses() const
    {
        const ResponseKeyList list = ParseResponseKeys(text_);
        if (list.Fault != ResponseKeyFault::None)
            throw Problem{ResponseKeyFaultText(list.Fault, QuotedForMessage(list.Item))};
        return list.Keys;
    }

    // Thrown as the cell's problem; the caller adds where it is.
    struct Problem {
        std::string text;
    };

    // Being noreturn lets value-returning readers end on this call without a return statement.
    [[noreturn]] void RefuseCell(std::string_view problem) const
    {
        throw Problem{QuotedForMessage(text_) + std::string(problem)};
    }

private:
    std::string_view text_;
};

// For example, 29.9 gives 299 tenths, within 1e-6, so it is accepted. 29.97 gives 299.7, which
// rounds to 300 but lies 0.3 off it, so it is refused.
int32_t FrameRateTenths(const CellReader& cell)
{
    const double rate = cell.Number();
    const auto tenths = static_cast<int32_t>(Round(rate * 10.0));
    const bool onStep = std::abs(rate * 10.0 - tenths) < 1e-6;
    if (!(onStep && tenths >= SlowestFrameRate && tenths <= FastestFrameRate))
        cell.RefuseCell(" is not a frame rate from 15.0 to 60.0 in steps of 0.1");
    return tenths;
}

// 299 tenths: "29.9 fps".
std::string FpsText(int32_t tenths)
{
    // Only called with rates from 150 to 600, so there is no sign to handle. For example, 600
    // gives "60.0 fps".
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " fps";
}

// Unlike the other cells, instructions are kept untrimmed.
std::string Instructions(std::string_view text)
{
    switch (FindTextFault(text, "\n\t")) {
    case TextFault::NotUtf8:
        throw CellReader::Problem{"the instructions are not UTF-8 text"};
    case TextFault::ControlCharacter:
        throw CellReader::Problem{"the instructions hold a control character"};
    case TextFault::None:
        break;
    }
    if (CharacterCount(text) > MaxInstructionCharacters)
        throw CellReader::Problem{"the instructions are longer than 2000 characters"};
    return std::string(text);
}

// The end labels of a rating scale: "low|high", each a line of text.
std::pair<std::string, std::string> RatingLabels(std::string_view text)
{
    // Exactly one bar is required: "ab" and "a|b|c" are both refused.
    const std::size_t bar = text.find('|');
    if (bar == std::string_view::npos || text.find('|', bar + 1) != std::string_view::npos)
        throw CellReader::Problem{"the rating labels are not two labels split by '|', as in 'not at all|very'"};
    // Each side is trimmed before it is checked and kept.
    const std::string_view first = Trimmed(text.substr(0, bar));
    const std::string_view last = Trimmed(text.substr(bar + 1));
    for (const std::string_view label : {first, last}) {
        if (FindTextFault(label, "") != TextFault::None)
            throw CellReader::Problem{"the rating labels are not UTF-8 text on one line"};
        if (CharacterCount(label) > MaxRatingLabelCharacters)
            throw CellReader::Problem{"a rating label is longer than 60 characters"};
    }
    return {std::string(first), std::string(last)};
}

std::string RatingText(std::string_view text)
{
    // The checks run on the untrimmed text, so surrounding blanks count towards the length, but
    // the stored question is trimmed.
    if (FindTextFault(text, "\n") != TextFault::None)
        throw CellReader::Problem{"the rating question is not UTF-8 text without control characters"};
    if (CharacterCount(text) > MaxRatingQuestionCharacters)
        throw CellReader::Problem{"the rating question is longer than 500 characters"};
    return std::string(Trimmed(text));
}

// An empty scale or labels cell leaves the RatingQuestion's defaults. An empty question cell
// stores an empty Question, which rows() later drops.
void SetRatingCell(RatingQuestion& rating, Column column, const CellReader& cell, std::string_view text)
{
    if (column == Column::Rating) {
        rating.Question = RatingText(text);
    } else if (column == Column::RatingScale && !cell.Empty()) {
        const std::optional<RatingScale> scale = RatingScaleNamed(Trimmed(text));
        if (!scale)
            cell.RefuseCell(" is not a rating scale: two whole numbers as in 1-7, with 2 to 11 points");
        // scale holds a value here, because RefuseCell does not return.
        rating.First = scale->First;
        rating.Last = scale->Last;
    } else if (column == Column::RatingLabels && !cell.Empty()) {
        std::tie(rating.FirstLabel, rating.LastLabel) = RatingLabels(text);
    }
}

void SetCell(ProtocolRow& row, Column column, std::string_view text)
{
    // Instructions, condition, rating and block cells are handled before the empty test. An empty
    // condition is therefore refused, and empty instructions are stored as empty.
    const CellReader cell(text);
    if (column == Column::Instructions) {
        row.Plan.Instructions = Instructions(text);
        return;
    }
    if (column == Column::Condition) {
        row.Plan.Condition = cell.Condition();
        return;
    }
    if (column == Column::Rating || column == Column::RatingScale || column == Column::RatingLabels) {
        // Kept while the row is read; a row without a question asks none.
        SetRatingCell(row.Plan.Rating ? *row.Plan.Rating : row.Plan.Rating.emplace(), column, cell, text);
        return;
    }
    // A row without a block would fall between blocks: in which would it be shuffled?
    if (column == Column::Block) {
        if (cell.Empty())
            throw CellReader::Problem{"the block is empty; with a 'block' column every row names its block"};
        row.Block = cell.CellLabel("block");
        return;
    }
    // Every remaining column keeps the ProtocolRow or RunPlan default when its cell is blank.
    if (cell.Empty())
        return; // the default
    switch (column) {
    case Column::ControlX: row.Plan.Axes.ControlX = cell.YesNo(); break;
    case Column::ControlY: row.Plan.Axes.ControlY = cell.YesNo(); break;
    case Column::DisturbX: row.Plan.Axes.DisturbX = cell.YesNo(); break;
    case Column::DisturbY: row.Plan.Axes.DisturbY = cell.YesNo(); break;
    case Column::Practice: row.Plan.Practice = cell.YesNo(); break;
    case Column::SetX:
    case Column::SetY: {
        const double angle = cell.Number();
        // The negated test also refuses a NaN, should the number reader ever return one.
        if (!(angle >= -LargestSetAngle && angle <= LargestSetAngle))
            cell.RefuseCell(" is outside the Set sliders' range, -1.57 to 1.57");
        (column == Column::SetX ? row.Plan.Axes.SetX : row.Plan.Axes.SetY) = angle;
        break;
    }
    case Column::FrameRate: row.Plan.FrameRate = FrameRateTenths(cell); break;
    case Column::DurationS: {
        const double duration = cell.Number();
        if (!(duration >= ShortestDuration && duration <= LongestDuration))
            cell.RefuseCell(" is not a duration from 1 to 60 s");
        row.DurationS = duration;
        break;
    }
    case Column::Seed: row.Plan.Seed = cell.Word(); break;
    case Column::DisturbanceClock: row.Plan.DistClock = cell.Clock(); break;
    case Column::Responses: row.Plan.Responses = cell.Responses(); break;
    case Column::CubeSizeDeg: {
        const double degrees = cell.Number();
        if (!(degrees >= SmallestCubeDeg && degrees <= LargestCubeDeg))
            cell.RefuseCell(" is not a size from 0.1 to 90 degrees");
        row.Plan.CubeSizeDeg = degrees;
        break;
    }
    // Handled above; listed so that the switch names every enumerator.
    case Column::Condition:
    case Column::Instructions:
    case Column::Block:
    case Column::Rating:
    case Column::RatingScale:
    case Column::RatingLabels: break;
    }
}

// Holds name_ by reference, so the name must outlive the parser. ParseProtocolRows uses it as a
// temporary within one expression.
class ProtocolParser {
public:
    ProtocolParser(ByteSource& source, const std::string& name)
        : records_(source, MaxLineBytes, MaxRowBytes), name_(name)
    {
    }

    // CSV-level faults get the same file, line and column wording as cell faults.
    std::vector<ProtocolRow> Rows()
    {
        try {
            return rows();
        } catch (const CsvError& error) {
            fail(error.Line(), error.Column(), error.what());
        }
    }

private:
    [[noreturn]] void fail(std::size_t line, std::size_t column, const std::string& problem) const
    {
        std::string where = EscapedForMessage(name_) + ": line " + std::to_string(line) + ", column "
                            + std::to_string(column);
        if (column >= 1 && column <= header_.size())
            where += " (" + std::string(Columns[static_cast<std::size_t>(header_[column - 1])].first) + ")";
        throw ProtocolError(where + ": " + problem, line, column);
    }

    // Fills header_ in file order, refusing unknown and repeated names. It must run before any row
    // is read, since rows index header_.
    void readHeader()
    {
        const std::optional<std::vector<CsvField>> names = records_.Next();
        if (!names)
            fail(1, 1, "the file is empty; it needs a header row naming its columns");
        std::map<Column, std::size_t> seen;
        for (const CsvField& field : *names) {
            const std::string_view name = Trimmed(field.Text);
            const auto known = std::find_if(Columns.begin(), Columns.end(),
                                            [&](const auto& entry) { return entry.first == name; });
            if (known == Columns.end()) {
                fail(field.Line, field.Column,
                     "unknown column " + QuotedForMessage(name) + "; the columns are " + ColumnList());
            }
            // Only membership in `seen` is used; the stored column numbers are not read back.
            if (seen.contains(known->second))
                fail(field.Line, field.Column, "the column " + QuotedForMessage(name) + " is named twice");
            seen[known->second] = field.Column;
            header_.push_back(known->second);
        }
        // The header record's line, with column 1, since no cell names the missing column.
        if (!seen.contains(Column::Condition))
            fail(records_.RecordLine(), 1, "no 'condition' column; every protocol needs one");
    }

    // Rows at different frame rates compare disturbances that mean different
    // things under the two clocks: the file has to say which it means.
    void requireClockAcrossRates(const ProtocolRow& first, const ProtocolRow& row,
                                 const std::vector<CsvField>& cells) const
    {
        const auto column = std::find(header_.begin(), header_.end(), Column::FrameRate);
        const bool saysClock =
            std::find(header_.begin(), header_.end(), Column::DisturbanceClock) != header_.end();
        // Only the first row's rate is compared. Every row with a different rate is refused unless
        // a disturbance_clock column exists.
        if (saysClock || column == header_.end() || row.Plan.FrameRate == first.Plan.FrameRate)
            return;
        // The cells and header_ have the same length here, since rows() refused any other count.
        const CsvField& cell = cells[static_cast<std::size_t>(column - header_.begin())];
        fail(cell.Line, cell.Column,
             "the rows have different frame rates (" + FpsText(row.Plan.FrameRate) + " here, "
                 + FpsText(first.Plan.FrameRate) + " on line " + std::to_string(first.Line)
                 + ") and no disturbance_clock column says how their disturbances compare: add one, where "
                 + std::string(DisturbanceClockChoice) + ".");
    }

    std::vector<ProtocolRow> rows()
    {
        readHeader();
        std::vector<ProtocolRow> rows;
        while (const std::optional<std::vector<CsvField>> cells = records_.Next()) {
            // A blank record is skipped only if it has no more cells than the header. A blank
            // record with extra cells is refused by the count check.
            const bool blank = std::all_of(cells->begin(), cells->end(),
                                           [](const CsvField& cell) { return Trimmed(cell.Text).empty(); });
            if (blank && cells->size() <= header_.size())
                continue;
            if (cells->size() != header_.size()) {
                // One past the shorter list. A 5-column header with a 3-cell row points at column
                // 4; with a 7-cell row it points at column 6.
                const std::size_t column = std::min(cells->size(), header_.size()) + 1;
                fail(records_.RecordLine(), column,
                     "the row has " + std::to_string(cells->size()) + " cells where the header has "
                         + std::to_string(header_.size()));
            }
            // Checked before adding, so MaxProtocolRows rows are accepted and the next one is
            // refused.
            if (rows.size() == MaxProtocolRows)
                fail(records_.RecordLine(), 1, "more than 1000 rows");
            ProtocolRow row;
            // Row counts only the rows kept, skipping blank ones. Line is the record's line in the
            // file.
            row.Row = static_cast<int32_t>(rows.size() + 1);
            row.Line = records_.RecordLine();
            for (std::size_t i = 0; i < header_.size(); ++i) {
                try {
                    SetCell(row, header_[i], (*cells)[i].Text);
                    // Set whenever the column exists, even for an empty cell, which keeps the
                    // default size.
                    if (header_[i] == Column::CubeSizeDeg)
                        row.CubeSizeColumn = (*cells)[i].Column;
                } catch (const CellReader::Problem& problem) {
                    fail((*cells)[i].Line, (*cells)[i].Column, problem.text);
                }
            }
            // Frame rate in tenths times seconds, divided by 10. For example, 300 tenths for 60 s
            // gives 1800 frames; blank cells use the defaults.
            row.Plan.RunLength = static_cast<int32_t>(Round(row.Plan.FrameRate * row.DurationS / 10.0));
            // Runs after all the row's cells are read, so both rates are final.
            if (!rows.empty())
                requireClockAcrossRates(rows.front(), row, *cells);
            // A row with no question asks no rating, even if its scale or labels cells were
            // filled.
            if (row.Plan.Rating && row.Plan.Rating->Question.empty())
                row.Plan.Rating.reset();
            rows.push_back(std::move(row));
        }
        if (rows.empty())
            fail(records_.RecordLine() + 1, 1, "the file has no rows after its header");
        return rows;
    }

    CsvRecordReader records_;
    const std::string& name_;
    std::vector<Column> header_;
};

} // namespace

std::vector<ProtocolRow> ParseProtocolRows(ByteSource& source, const std::string& name)
{
    // Each call reads the source from wherever it stands. The name appears only in messages.
    return ProtocolParser(source, name).Rows();
}

Protocol ReadProtocolFile(const std::string& path)
{
    FileSource file(path);
    // Checked before any byte is read or hashed. The MB figure uses integer division.
    if (file.Size() > MaxProtocolFileBytes) {
        throw DataFileError(QuotedForMessage(path) + " is larger than "
                            + std::to_string(MaxProtocolFileBytes / (1024 * 1024))
                            + " MB, far more than a protocol holds");
    }
    Sha256 digest;
    // Bytes are hashed as the parser pulls them through this source.
    HashingSource source(file, digest);
    Protocol protocol;
    // Messages carry the full path, while FileName keeps only the base name.
    protocol.Rows = ParseProtocolRows(source, path);
    // Taken only after parsing has read the source, so it covers the bytes the parser read.
    protocol.Sha256 = digest.HexDigest();
    protocol.FileName = std::filesystem::path(path).filename().string();
    return protocol;
}
