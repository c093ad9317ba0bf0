/*
 * Carries out Save Data. SaveDialogTitle names what the dialog will save. SaveData takes the held
 * samples, asks for a name through Dialogs and writes the data file; when the origin carries a
 * sidecar, it then writes that beside the data.
 */
#include "experiment/SaveData.h"

#include "data/FileSystem.h"
#include "data/NckFileName.h"
#include "data/ReadRunSidecar.h"
#include "data/RunSidecar.h"
#include "data/SaveFileSafely.h"
#include "data/WriteDataFile.h"
#include "experiment/Dialogs.h"
#include "experiment/DataSet.h"

#include <span>

std::string SaveDialogTitle(const DataSetOrigin& origin, int32_t count)
{
    std::string title = "Save Data";
    if (origin.Description.empty())
        return title;
    // A count of 1 with the description "run 3" gives "Save Data: run 3 (1 sample)"; any other
    // count, 0 included, takes the plural.
    title += ": " + origin.Description + " (" + std::to_string(count) + (count == 1 ? " sample)" : " samples)");
    return title;
}

std::optional<std::string> SaveData(const DataSet& data, Dialogs& dialogs)
{
    const std::span<const TSample> samples = data.Held();
    const auto count = static_cast<int32_t>(samples.size());
    if (count == 0) {
        // Said once; the frame then moves on as after a cancelled dialog.
        dialogs.ShowError("There is no data to save: nothing has been recorded or loaded yet");
        return std::nullopt;
    }

    const std::optional<std::string> chosen = dialogs.AskSaveFileName(SaveDialogTitle(data.Origin, count));
    if (!chosen)
        return std::nullopt;

    const std::string path = NckFileName(*chosen);
    const std::string text = DataFileText(samples);
    PosixFileSystem fileSystem;
    // The data goes first: if writing it throws, the sidecar is never written.
    SaveFileSafely(path, text, fileSystem);
    // The description goes with the data, so that the copy says what run it is.
    if (data.Origin.Sidecar)
        SaveFileSafely(RunSidecarPath(path), RunSidecarText(*data.Origin.Sidecar), fileSystem);
    return path;
}
