// The long table and the BIDS export copy a value's text from the ".nck"
// file where it is already the text they would write; every cell must still
// be exactly the written form of the value read, whatever the file holds.
#include "RunProgram.h"
#include "ToolText.h"

#include "cli/ShortestDecimal.h"
#include "data/ReadDataFile.h"
#include "data/RunSidecar.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Lines as the window writes them and as hands and other programs do:
// trailing zeros, zeros of both signs, "+", exponents, leading zeros, more
// digits than a double holds, blanks before fields, numbers too small or
// large for the plain form. Repeated to a full run, so lines also straddle
// the reader's chunks.
const std::array OddLines = {
    std::string("1.234,-0.120,0.000,-0.000,12345.678,0.001"),
    std::string("+1.5,1e-5,1e21,0.30000000000000004,2.50,007"),
    std::string("-0,0,.5,5.,1E3,-1.0000000000000002"),
    std::string(" 1.5, -2,123456789.125,0.00001,1000000,99999.999"),
    std::string("-9999999999.999,9999999999.999,0.010,0.100,-0.001,42.000"),
    std::string("3.14159265358979,1.5e+300,-4.9e-324,0.1e1,1234567890123456,2.5"),
};

constexpr int Samples = 3600;

class CopiedNumbers : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::vector<std::string> lines;
        for (int i = 0; i < Samples; ++i)
            lines.push_back(OddLines[static_cast<std::size_t>(i) % OddLines.size()]);
        WriteFile(file, NckText(lines));
        RunSidecar sidecar;
        sidecar.ProgramVersion = "1.0";
        sidecar.Participant = "P01";
        sidecar.Session = "1";
        sidecar.Run = 1;
        sidecar.FrameRate = 60.0;
        sidecar.Samples = Samples;
        WriteFile(folder.file("odd.json"), RunSidecarText(sidecar));
        read = ReadDataFile(file);
        ASSERT_EQ(read.size(), static_cast<std::size_t>(Samples));
    }

    // The table's rows after its header, the six values last in each.
    void ExpectWrittenForms(const std::vector<std::string>& rows, char separator) const
    {
        ASSERT_EQ(rows.size(), read.size() + 1);
        for (std::size_t i = 0; i < read.size(); ++i) {
            const std::vector<std::string> cells = Fields(rows[i + 1], separator);
            ASSERT_GE(cells.size(), static_cast<std::size_t>(SeriesCount));
            const std::size_t first = cells.size() - SeriesCount;
            for (int p = 1; p <= SeriesCount; ++p)
                ASSERT_EQ(cells[first + static_cast<std::size_t>(p) - 1], ShortestDecimal(SeriesValue(read[i], p)))
                    << "sample " << i << ", series " << p << ", line \"" << OddLines[i % OddLines.size()] << '"';
        }
    }

    TemporaryFolder folder;
    const std::string file = folder.file("odd.nck");
    std::vector<TSample> read;
};

TEST_F(CopiedNumbers, LongTableCellsAreTheWrittenForms)
{
    const ProgramRun run = RunNeckerData({"csv", "--long", file});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    ExpectWrittenForms(Lines(run.Out), ',');
}

TEST_F(CopiedNumbers, BehTableCellsAreTheWrittenForms)
{
    const std::string out = folder.file("dataset");
    const ProgramRun run = RunNeckerData({"bids", file, "-o", out});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const std::string beh = "sub-P01/ses-1/beh/sub-P01_ses-1_task-necker_run-01_beh.tsv";
    ExpectWrittenForms(Lines(ReadFile((std::filesystem::path(out) / beh).string())), '\t');
}

} // namespace
