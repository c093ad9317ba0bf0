#include "cli/FileTableWriter.h"

#include "cli/CsvText.h"
#include "data/MessageText.h"

#include <cstdint>
#include <cstring>
#include <ostream>
#include <utility>

namespace {

using CellLength = std::uint32_t;

void Pack(std::string& packed, const std::string& cell)
{
    const CellLength length = static_cast<CellLength>(cell.size());
    packed.append(reinterpret_cast<const char*>(&length), sizeof length);
    packed += cell;
}

std::string Unpack(const std::string& packed, std::size_t& at)
{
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
    layout_.Fit(cells);
    for (const std::string& cell : cells)
        Pack(waiting_, cell);
    ++waitingRows_;
}

void FileTableWriter::Finish()
{
    if (format_ == TableFormat::Csv || waitingRows_ == 0)
        return;
    out_ << layout_.Line(columns_);
    std::size_t at = 0;
    std::vector<std::string> cells(columns_.size());
    for (std::size_t r = 0; r < waitingRows_; ++r) {
        for (std::string& cell : cells)
            cell = Unpack(waiting_, at);
        out_ << layout_.Line(cells);
    }
    waiting_.clear();
    waitingRows_ = 0;
}
