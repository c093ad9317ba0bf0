#pragma once

#include "cli/FileTable.h"
#include "cli/TextTable.h"

#include <cstddef>
#include <cstdio>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

// Writes a table of files (see FileTable.h) as its rows come, so that its
// memory does not grow with the number of files. CSV rows go out at once; a
// table for people can only be aligned once its widest cell is known, so its
// rows wait, each packed as the text it will show: in memory up to a
// megabyte, then in an unnamed temporary file (in memory after all if no
// such file can be written).
class FileTableWriter {
public:
    // The header `columns`, the first being the file's. In CSV it is written
    // at once, even if no row follows; for people with the first row, and
    // the first `textColumns` columns are left-aligned.
    FileTableWriter(std::ostream& out, std::vector<std::string> columns, TableFormat format, std::size_t textColumns);

    // In CSV the file is a text field; for people it is escaped as messages
    // escape it.
    void Add(const FileRow& row);

    // The table for people, if any row came; nothing more in CSV. False, with
    // a message on `err`, if rows that waited in the temporary file could not
    // be read back.
    bool Finish(std::ostream& err);

private:
    struct CloseFile {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    void spillWaiting();
    bool writeSpilledRows(std::vector<std::string>& cells);

    std::ostream& out_;
    std::vector<std::string> columns_;
    TableFormat format_;
    TextTableLayout layout_;
    std::string waiting_; // the rows for people, each cell its length then its bytes
    std::size_t waitingRows_ = 0; // in waiting_
    std::unique_ptr<std::FILE, CloseFile> spill_;
    std::size_t spilledBytes_ = 0; // whole rows, all written
    std::size_t spilledRows_ = 0;
    bool spillFailed_ = false;
};
