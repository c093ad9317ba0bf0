#include "data/ByteSource.h"
#include "data/ReadDataFile.h"
#include "data/SampleLines.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace {

// What a reader keeps of a file's lines: the text each sample in the
// window's form was read from, without blanks before and the carriage
// return, and nothing for a sample read any other way.
struct LinesCase {
    const char* name;
    std::string file;
    std::size_t pieceSize; // how the bytes arrive
    std::vector<std::string> lines;
};

void PrintTo(const LinesCase& c, std::ostream* out)
{
    *out << c.name;
}

class KeptLines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(KeptLines, AreTheTextOfEachSample)
{
    TextSource source(GetParam().file, GetParam().pieceSize);
    SampleLines lines;
    const std::vector<TSample> samples = ParseDataFile(source, &lines);
    ASSERT_EQ(samples.size(), GetParam().lines.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        EXPECT_EQ(lines.Line(i), GetParam().lines[i]) << "sample " << i;
    EXPECT_EQ(lines.Line(samples.size()), "") << "past the last sample";
}

const std::string WriterLines = "         3\r\n"
                                "1.000,-2.500,0.001,0.000,-0.000,12.345\r\n"
                                "  0.100,0.200,0.300,0.400,0.500,0.600\r\n"
                                "\n-1.000,-2.000,-3.000,-4.000,-5.000,-6.000\r\n";

INSTANTIATE_TEST_SUITE_P(
    Files, KeptLines,
    ::testing::Values(LinesCase{"writer_lines",
                                WriterLines,
                                std::string::npos,
                                {"1.000,-2.500,0.001,0.000,-0.000,12.345", "0.100,0.200,0.300,0.400,0.500,0.600",
                                 "-1.000,-2.000,-3.000,-4.000,-5.000,-6.000"}},
                      // Lines of other forms are read field by field and keep nothing;
                      // the writer's lines after them are kept again.
                      LinesCase{"other_forms_between",
                                "4\r\n+1,2,3,4,5,6\r\n1.000,2.000,3.000,4.000,5.000,6.000\r\n"
                                "1e3,2.0,3.00,4.0000,5,6\n1.500,2.500,3.500,4.500,5.500,6.500\r\n",
                                std::string::npos,
                                {"", "1.000,2.000,3.000,4.000,5.000,6.000", "", "1.500,2.500,3.500,4.500,5.500,6.500"}},
                      // A line split between pieces is read field by field.
                      LinesCase{"pieces_of_one_byte", WriterLines, 1, {"", "", ""}},
                      LinesCase{"a_file_of_one_line_without_its_end",
                                "1\r\n1.000,2.000,3.000,4.000,5.000,6.000",
                                std::string::npos,
                                {""}}),
    [](const ::testing::TestParamInfo<LinesCase>& info) { return std::string(info.param.name); });

} // namespace
