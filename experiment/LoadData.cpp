#include "experiment/LoadData.h"

#include "data/DataFileError.h"
#include "data/NckFileName.h"
#include "data/ReadRunSidecar.h"
#include "data/ReadDataFile.h"
#include "experiment/Dialogs.h"
#include "experiment/ExperimentState.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

// The file's own description, when it has one that fits it. One that cannot
// be read or names another count is no reason to refuse the data, which were
// read whole; the file is then treated as one without a description.
std::optional<RunSidecar> UsableSidecar(const std::string& path, std::size_t count)
{
    try {
        std::optional<RunSidecar> sidecar = ReadRunSidecar(path);
        if (sidecar && sidecar->Samples == static_cast<int32_t>(count))
            return sidecar;
    } catch (const DataFileError&) {
    }
    return std::nullopt;
}

} // namespace

bool LoadData(ExperimentState& state, Dialogs& dialogs)
{
    const std::optional<std::string> chosen = dialogs.AskOpenFileName();
    if (!chosen)
        return false;

    // Everything is read and checked before the data set is touched, so a
    // failure anywhere leaves it exactly as it was.
    const std::string path = NckFileName(*chosen);
    const std::vector<TSample> samples = ReadDataFile(path);
    std::optional<RunSidecar> sidecar = UsableSidecar(path, samples.size());

    std::copy(samples.begin(), samples.end(), state.Samples.begin());
    state.RunLength = static_cast<int32_t>(samples.size());
    state.DataCount = state.RunLength;
    state.Origin = DataSetOrigin{"viewed file " + std::filesystem::path(path).filename().string(),
                                 std::move(sidecar)};
    return true;
}
