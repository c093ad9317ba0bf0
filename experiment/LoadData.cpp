#include "experiment/LoadData.h"

#include "data/NckFileName.h"
#include "data/ReadDataFile.h"
#include "experiment/Dialogs.h"
#include "experiment/ExperimentState.h"

#include <algorithm>
#include <vector>

bool LoadData(ExperimentState& state, Dialogs& dialogs)
{
    const std::optional<std::string> chosen = dialogs.AskOpenFileName();
    if (!chosen)
        return false;

    // Everything is read and checked before the data set is touched, so a
    // failure anywhere leaves it exactly as it was.
    const std::vector<TSample> samples = ReadDataFile(NckFileName(*chosen));

    std::copy(samples.begin(), samples.end(), state.Samples.begin());
    state.RunLength = static_cast<int32_t>(samples.size());
    state.DataCount = state.RunLength;
    return true;
}
