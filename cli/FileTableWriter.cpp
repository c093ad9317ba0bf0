/*
 * Streams a table of files as its rows arrive. CSV goes straight out. Rows for people widen the
 * layout and are packed as length-prefixed cells, first into a buffer and then, past a megabyte,
 * into a temporary file. Finish must come last: it writes the header, then the spilled rows, then
 * the buffered ones, which keeps the order in which Add was called.
 */
#include "cli/FileTableWriter.h"

#include "cli/CsvText.h"
#include "cli/ProgramName.h"
#include "data/MessageText.h"

#include <cstdint>
#include <cstring>
#include <ostream>
#include <utility>

namespace {

using CellLength = std::uint32_t;

// Rows for people wait in memory up to this, then go to the spill file.
constexpr std::size_t SpillAt = 1 << 20;

void Pack(std::string& packed, const std::string& cell)
{
    // The length is stored in the machine's own byte order; these bytes are read back only by this
    // same process.
    const CellLength length = static_cast<CellLength>(cell.size());
    packed.append(reinterpret_cast<const char*>(&length), sizeof length);
    packed += cell;
}

std::string Unpack(const std::string& packed, std::size_t& at)
{
    // `at` must point at a cell's length; it ends just past the cell, at the next cell's length.
    CellLength length = 0;
    std::memcpy(&length, packed.data() + at, sizeof length);
    at += sizeof length;
    std::string cell = packed.substr(at, length);
    at += length;
    return cell;
}

} // namespace

FileTableWriter::FileTableWriter(std::ostream& out, std::vector<std::string> columns, TableFormat format,
                                 std::size_t textColumns)
    : out_(out), columns_(std::move(columns)), format_(format), layout_(columns_, textColumns)
{
    if (format_ == TableFormat::Csv) {
        for (std::size_t c = 0; c < columns_.size(); ++c)
            out_ << (c ? "," : "") << columns_[c];
        out_ << '\n';
    }
}

void FileTableWriter::Add(const FileRow& row)
{
    if (format_ == TableFormat::Csv) {
        out_ << CsvTextField(row.File);
        for (const std::string& cell : row.Cells)
            out_ << ',' << cell;
        out_ << '\n';
        return;
    }
    std::vector<std::string> cells = {EscapedForMessage(row.File)};
    cells.insert(cells.end(), row.Cells.begin(), row.Cells.end());
    // Widening the columns now, while the row is at hand, lets Finish align rows that it only
    // reads back later.
    layout_.Fit(cells);
    for (const std::string& cell : cells)
        Pack(waiting_, cell);
    ++waitingRows_;
    // After one failed spill no further spill is tried, and the rows keep growing in memory.
    if (waiting_.size() >= SpillAt && !spillFailed_)
        spillWaiting();
}

void FileTableWriter::spillWaiting()
{
    if (!spill_)
        spill_.reset(std::tmpfile());
    // A file that cannot be made or written (a full or read-only /tmp) costs
    // memory, never rows: what it holds in full stays readable.
    if (!spill_ || std::fwrite(waiting_.data(), 1, waiting_.size(), spill_.get()) != waiting_.size()) {
        spillFailed_ = true;
        return;
    }
    spilledBytes_ += waiting_.size();
    spilledRows_ += waitingRows_;
    waiting_.clear();
    waitingRows_ = 0;
}

bool FileTableWriter::writeSpilledRows(std::vector<std::string>& cells)
{
    if (spilledRows_ == 0)
        return true;
    std::FILE* file = spill_.get();
    // fflush pushes the stdio buffer into the file before the rewind, so that reading starts from
    // the first spilled byte.
    bool whole = std::fflush(file) == 0 && std::fseek(file, 0, SEEK_SET) == 0;
    std::size_t read = 0;
    for (std::size_t r = 0; whole && r < spilledRows_; ++r) {
        for (std::string& cell : cells) {
            CellLength length = 0;
            // Each length is checked against the bytes known to be fully written. A partly written
            // tail left by a failed spill is therefore never read as a row.
            whole = whole && std::fread(&length, sizeof length, 1, file) == 1
                && read + sizeof length + length <= spilledBytes_;
            if (!whole)
                break;
            cell.resize(length);
            whole = length == 0 || std::fread(cell.data(), 1, length, file) == length;
            read += sizeof length + length;
        }
        if (whole)
            out_ << layout_.Line(cells);
    }
    // Closing the file made by tmpfile removes it, whether or not its rows were all read.
    spill_.reset();
    spilledBytes_ = 0;
    spilledRows_ = 0;
    return whole;
}

bool FileTableWriter::Finish(std::ostream& err)
{
    // With no rows for people, not even the header is written.
    if (format_ == TableFormat::Csv || waitingRows_ + spilledRows_ == 0)
        return true;
    out_ << layout_.Line(columns_);
    // Every row is read into cells of the header's count, so each row must hold exactly as many
    // cells as there are columns.
    std::vector<std::string> cells(columns_.size());
    if (!writeSpilledRows(cells)) {
        err << ProgramName << ": the table's rows could not be read back from their temporary file\n";
        // The buffered rows are dropped as well, so that the printed table stops where the
        // read-back failed.
        waiting_.clear();
        waitingRows_ = 0;
        return false;
    }
    std::size_t at = 0;
    for (std::size_t r = 0; r < waitingRows_; ++r) {
        for (std::string& cell : cells)
            cell = Unpack(waiting_, at);
        out_ << layout_.Line(cells);
    }
    waiting_.clear();
    waitingRows_ = 0;
    return true;
}
