// necker-data's images read back with Qt, and the tool held against the
// window's own load and plot: the one test program above the tool that links
// Qt, the image canvas and the experiment.
#include "ModelRun.h"
#include "RunProgram.h"
#include "ToolFolder.h"
#include "ToolText.h"

#include "canvas/ImageCanvas.h"
#include "cli/PalettePng.h"
#include "core/PlotColours.h"
#include "data/DataFileError.h"
#include "data/RunSidecar.h"
#include "experiment/DataSet.h"
#include "experiment/LoadData.h"
#include "experiment/PlotData.h"
#include "support/FakeDialogs.h"
#include "support/RunSidecarExample.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using ::testing::IsEmpty;

// What the window's error box says when asked to load `path`.
std::string WindowMessage(const std::string& path)
{
    // Runs the window's LoadData with fake dialogs whose file-open answer is `path`. It returns
    // the DataFileError text, or "(loaded)" if the load succeeded. Any other exception passes
    // through.
    DataSet data;
    FakeDialogs dialogs;
    dialogs.openAnswers.push_back(path);
    try {
        LoadData(data, dialogs);
    } catch (const DataFileError& error) {
        return error.what();
    }
    return "(loaded)";
}

using ToolImages = ToolFolder;

// --- messages --------------------------------------------------------------

struct BadFile {
    std::string name;
    std::string text; // empty name's text is never written: the file is missing
    // When this is false the file is never written, so it is missing and `text` is unused.
    bool exists = true;
};

void PrintTo(const BadFile& c, std::ostream* out)
{
    *out << c.name;
}

class InfoOfABadFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(InfoOfABadFile, ShowsTheWindowsMessageAndExitsWithOne)
{
    TemporaryFolder folder;
    const std::string path = folder.file(GetParam().name);
    if (GetParam().exists)
        WriteFile(path, GetParam().text);
    const std::string message = WindowMessage(path);
    // This makes sure every case really fails in the window, so the test compares two error
    // messages rather than an error with a success.
    ASSERT_NE(message, "(loaded)");

    const ProgramRun run = RunNeckerData({"info", path});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_THAT(run.Out, IsEmpty());
    // The tool must print exactly the window's message, prefixed with its own name and the path.
    // Nothing goes to standard output.
    EXPECT_EQ(run.Err, "necker-data: " + path + ": " + message + "\n");
}

// The files are: an empty file, a count of 10 followed by a single sample, a count line with no
// samples, a sample with a letter in it, and a file that does not exist.
INSTANTIATE_TEST_SUITE_P(
    Cases, InfoOfABadFile,
    ::testing::Values(BadFile{"empty.nck", ""},
                      BadFile{"truncated.nck", "        10\r\n1,2,3,4,5,6\r\n"},
                      BadFile{"count.nck", "      3601\r\n"},
                      BadFile{"letters.nck", "         1\r\n1,2,x,4,5,6\r\n"},
                      BadFile{"missing.nck", "", false}),
    [](const ::testing::TestParamInfo<BadFile>& info) {
        // The test name is the file name up to its first dot, so "count.nck" gives "count".
        return info.param.name.substr(0, info.param.name.find('.'));
    });

// --- plot ----------------------------------------------------------------

// Four samples on 900 x 600 with series 1, 3 and 5: bands of 200 pixels centred
// on y = 100, 300 and 500; sample e at x = Round(900 e / 4) = 225 e.
// AngleX 0, 0.8, 0, 0 (mean 0.2): sample 1 is 0.6 above, Round(75) pixels: (225, 25);
// sample 2 is 0.2 below: (450, 125). DistX is constant: its dots lie under the
// black centre line. MouseX 0, 0, 0, -0.8 (mean -0.2): sample 3 is 75 below
// its centre: (675, 575).
const std::vector<std::string> PlotLines = {
    "0,0,0.5,0,0,0", "0.8,0,0.5,0,0,0", "0,0,0.5,0,0,0", "0,0,0.5,0,-0.8,0"};

// Whether a dot of `colour` is drawn around (x, y): its 2-pixel pen rings the centre.
bool DotAround(const QImage& image, int x, int y, QColor colour)
{
    // Looks at the 3-by-3 pixels around (x, y), so a dot centre rounded one pixel either way is
    // still found.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (image.pixelColor(x + dx, y + dy) == colour)
                return true;
    return false;
}

QColor ColourOf(int plotNumber)
{
    // The table is indexed by series number, as the plot colours its series.
    const Colour c = PlotColourTable[plotNumber];
    return QColor(c.Red, c.Green, c.Blue);
}

TEST_F(ToolImages, PlotDrawsTheBandsAndDotsWhereThePlotPutsThem)
{
    const std::string file = Fixture("run.nck", NckText(PlotLines));
    const std::string png = folder.file("run.png");
    // The series are given by name, by number and by a name in lower case, which select series 1,
    // 3 and 5, the three bands worked out above.
    const ProgramRun run =
        RunNeckerData({"plot", file, "--series", "AngleX,3,mousex", "--size", "900x600", "-o", png});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_THAT(run.Out, IsEmpty());
    EXPECT_THAT(run.Err, IsEmpty());

    const QImage image(QString::fromStdString(png), "PNG");
    ASSERT_EQ(image.size(), QSize(900, 600));
    for (int centre : {100, 300, 500}) {
        // The black centre line runs the whole width, so it is tested near both edges of each
        // band.
        EXPECT_EQ(image.pixelColor(10, centre), QColor(Qt::black)) << centre;
        EXPECT_EQ(image.pixelColor(890, centre), QColor(Qt::black)) << centre;
    }
    // y = 200 is the border between the first two bands, and no line is drawn there.
    EXPECT_EQ(image.pixelColor(10, 200), QColor(Qt::white));
    EXPECT_TRUE(DotAround(image, 225, 25, ColourOf(1)));
    EXPECT_TRUE(DotAround(image, 450, 125, ColourOf(1)));
    EXPECT_TRUE(DotAround(image, 675, 575, ColourOf(5)));
    // Sample 1 lies 75 pixels above its centre line, so at x = 225 there must be no series-1
    // colour on the line itself.
    EXPECT_FALSE(DotAround(image, 225, 100, ColourOf(1))); // no dot where none belongs
}

TEST_F(ToolImages, PlotIsPixelForPixelWhatTheWindowDraws)
{
    const std::string file = Fixture("run.nck", NckText(PlotLines));
    const std::string png = folder.file("run.png");
    ASSERT_EQ(RunNeckerData({"plot", file, "--series", "1,2,5,6", "--size", "640x480", "-o", png}).ExitCode, 0);

    // View Data: the window loads the file and draws onto its client area.
    DataSet data;
    // Marks series 1, 2, 5 and 6, the same ones given to the tool with --series.
    TPlotSet plots;
    for (int p : {1, 2, 5, 6})
        plots.set(p);
    FakeDialogs dialogs;
    dialogs.openAnswers.push_back(file);
    ImageCanvas window(QSize(640, 480), Qt::white, QFont());
    // PlotData loads the file through the fake open dialog and draws into a canvas of the same
    // 640-by-480 size.
    PlotData(data, plots, PlotColourTable, window, dialogs);

    const QImage image(QString::fromStdString(png), "PNG");
    // The PNG is read back as an indexed image, so it is converted to the canvas's RGB32 format
    // before the two are compared.
    EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), window.Image());
}

TEST_F(ToolImages, PlotDefaultsTo1280By720)
{
    const std::string png = folder.file("run.png");
    ASSERT_EQ(RunNeckerData({"plot", Fixture("run.nck", NckText(PlotLines)), "-s", "1", "-o", png}).ExitCode, 0);
    EXPECT_EQ(QImage(QString::fromStdString(png), "PNG").size(), QSize(1280, 720));
}

TEST_F(ToolImages, PlotFitAddsOnlyAThinBlackLineOverTheMouseBand)
{
    // The sidecar beside the model run gives its sample count, 2700, and its frame rate.
    Fixture("model.json", RunSidecarText(SparseRunSidecar(2700, ModelFps)));
    const std::string file = Fixture("model.nck", ModelRunText());
    const std::string plain = folder.file("plain.png");
    const std::string fitted = folder.file("fitted.png");
    ASSERT_EQ(RunNeckerData({"plot", file, "-s", "3,5", "--size", "900x600", "-o", plain}).ExitCode, 0);
    const ProgramRun run =
        RunNeckerData({"plot", file, "-s", "3,5", "--size", "900x600", "--fit", "-o", fitted});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_THAT(run.Err, IsEmpty());

    const QImage before(QString::fromStdString(plain), "PNG");
    const QImage after(QString::fromStdString(fitted), "PNG");
    ASSERT_EQ(before.size(), after.size());
    // Every pixel that --fit changed must be grey, with red, green and blue equal, so the fit adds
    // only the line and changes no other colour.
    int changed = 0;
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            if (before.pixel(x, y) == after.pixel(x, y))
                continue;
            ++changed;
            // Antialiasing may grey the line's edges, but it is black-ish.
            const QColor c = after.pixelColor(x, y);
            ASSERT_TRUE(c.red() == c.green() && c.green() == c.blue()) << x << "," << y;
        }
    }
    // The image is 900 pixels wide, so a line across all of it changes more than 900 pixels.
    EXPECT_GT(changed, 900); // a line across the whole width
}

TEST_F(ToolImages, PlotIsWrittenAsAPaletteImageOfItsFewColours)
{
    const std::string png = folder.file("run.png");
    ASSERT_EQ(RunNeckerData({"plot", Fixture("run.nck", NckText(PlotLines)), "-s", "1,2,3,4,5,6", "-o", png})
                  .ExitCode,
              0);
    const QImage image(QString::fromStdString(png), "PNG");
    EXPECT_EQ(image.format(), QImage::Format_Indexed8);
    // The limit of eight is white and black plus one colour for each of the six series drawn.
    EXPECT_LE(image.colorCount(), 8); // white, black and the six series' colours
}

// --- the palette PNG encoder ----------------------------------------------------

struct PaletteCase {
    std::string name;
    int width;
    int height;
    int colours;
};

void PrintTo(const PaletteCase& c, std::ostream* out)
{
    *out << c.name;
}

class PalettePngReadsBack : public ::testing::TestWithParam<PaletteCase> {};

TEST_P(PalettePngReadsBack, PixelForPixel)
{
    const PaletteCase& c = GetParam();
    IndexedImage image;
    image.Width = c.width;
    image.Height = c.height;
    for (int i = 0; i < c.colours; ++i)
        image.Palette.push_back(static_cast<uint32_t>(i * 0x010305 % 0x1000000));
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            image.Pixels.push_back(static_cast<uint8_t>((x / 3 + y) % c.colours));

    const std::string png = EncodePalettePng(image);
    QImage read;
    ASSERT_TRUE(read.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG"));
    ASSERT_EQ(read.size(), QSize(c.width, c.height));
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const uint32_t rgb = image.Palette[image.Pixels[static_cast<std::size_t>(y * c.width + x)]];
            // Qt's pixel value carries alpha in its top byte, so only the 24 colour bits are
            // compared with the palette entry.
            ASSERT_EQ(read.pixel(x, y) & 0xffffffu, rgb) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Images, PalettePngReadsBack,
                         ::testing::Values(PaletteCase{"OnePixel", 1, 1, 1},
                                           PaletteCase{"OddWidthTwoColours", 13, 2, 2},
                                           PaletteCase{"OddWidthFourColours", 7, 5, 4},
                                           PaletteCase{"OddWidthSixteenColours", 9, 3, 16},
                                           PaletteCase{"SeventeenColours", 5, 4, 17},
                                           PaletteCase{"FullPalette", 300, 20, 256},
                                           PaletteCase{"PlotSized", 1280, 720, 8}),
                         [](const ::testing::TestParamInfo<PaletteCase>& info) { return info.param.name; });

TEST(PalettePng, RefusesPixelsThatDoNotFillTheImage)
{
    IndexedImage image;
    image.Width = 4;
    image.Height = 4;
    image.Palette = {0xffffff};
    // A 4-by-4 image needs 16 pixels and gets 15, so the encoder must throw instead of writing a
    // short image.
    image.Pixels.assign(15, 0);
    EXPECT_THROW(EncodePalettePng(image), std::runtime_error);
}

} // namespace
