#include "experiment/LoadData.h"

#include "data/FileSystem.h"
#include "data/NckFileName.h"
#include "data/Recording.h"
#include "experiment/Dialogs.h"
#include "experiment/DataSet.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

bool LoadData(DataSet& data, Dialogs& dialogs)
{
    PosixFileSystem fileSystem;
    return LoadData(data, dialogs, fileSystem);
}

bool LoadData(DataSet& data, Dialogs& dialogs, FileSystem& fileSystem)
{
    const std::optional<std::string> chosen = dialogs.AskOpenFileName();
    if (!chosen)
        return false;

    // Everything is read and checked before the data set is touched, so a
    // failure anywhere leaves it exactly as it was. A sidecar that cannot be
    // used is no reason to refuse the data: the file is then viewed as one
    // without a description.
    Recording recording = ReadRecording(NckFileName(*chosen), fileSystem);

    std::copy(recording.Samples.begin(), recording.Samples.end(), data.Samples.begin());
    data.Count = static_cast<int32_t>(recording.Samples.size());
    data.Origin =
        DataSetOrigin{"viewed file " + std::filesystem::path(recording.File).filename().string(),
                      std::move(recording.Sidecar)};
    return true;
}
