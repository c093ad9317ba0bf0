// A table for people too large to wait in memory comes out as if it had.
#include "cli/FileTableWriter.h"
#include "cli/TextTable.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(FileTableWriter, RowsThatWaitedInATemporaryFileAreAlignedWithTheRest)
{
    const std::vector<std::string> header = {"file", "axis", "rms_error"};
    std::vector<std::vector<std::string>> rows;
    // Several megabytes of rows, the widest cells last, so that rows written
    // out early are aligned by cells that came after them.
    for (int r = 0; r < 80000; ++r)
        rows.push_back({"run-" + std::to_string(r) + ".nck", r % 2 ? "Y" : "X", std::to_string(r * 0.001)});
    rows.push_back({std::string(70, 'w') + ".nck", "X", std::string(30, '9')});

    std::ostringstream out;
    std::ostringstream err;
    FileTableWriter table(out, header, TableFormat::Text, 2);
    for (const std::vector<std::string>& row : rows)
        table.Add(FileRow{row[0], {row[1], row[2]}});
    ASSERT_TRUE(table.Finish(err));

    EXPECT_EQ(out.str(), TextTable(header, rows, 2));
    EXPECT_EQ(err.str(), "");
}

} // namespace
