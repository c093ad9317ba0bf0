#include "experiment/SaveData.h"

#include "data/FileSystem.h"
#include "data/NckFileName.h"
#include "data/SaveFileSafely.h"
#include "data/WriteDataFile.h"
#include "experiment/Dialogs.h"
#include "experiment/ExperimentState.h"

#include <algorithm>
#include <span>

void SaveData(ExperimentState& state, Dialogs& dialogs)
{
    const int32_t count = std::min(state.DataCount, MaxSamples);
    if (count <= 0) {
        // Said once; the frame then moves on as after a cancelled dialog.
        dialogs.ShowError("There is no data to save: nothing has been recorded or loaded yet");
        return;
    }

    const std::optional<std::string> chosen = dialogs.AskSaveFileName();
    if (!chosen)
        return;

    const std::string text = DataFileText(std::span(state.Samples.data(), static_cast<std::size_t>(count)));
    PosixFileSystem fileSystem;
    SaveFileSafely(NckFileName(*chosen), text, fileSystem);
}
