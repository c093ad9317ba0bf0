/*
 * Builds a run's folder and file names from its participant, its optional session and its optional
 * run number. Every path starts at the dataset's top and uses '/'.
 */
#include "cli/BidsNames.h"


namespace {

// The prefix every file of the run's folder starts with: "sub-<p>[_ses-<s>]".
std::string EntityPrefix(const BidsRunName& name)
{
    // E.g. participant 01 in session 2 gives "sub-01_ses-2".
    return "sub-" + name.Participant + (name.Session ? "_ses-" + *name.Session : "");
}

std::string RunNumber(int32_t run)
{
    const std::string digits = std::to_string(run);
    // Pads to two digits: 3 gives "03" and 12 stays "12".
    return digits.size() < 2 ? "0" + digits : digits;
}

} // namespace

std::string ScansFolder(const BidsRunName& name)
{
    return "sub-" + name.Participant + (name.Session ? "/ses-" + *name.Session : "");
}

std::string BehFileStem(const BidsRunName& name, std::string_view task)
{
    return EntityPrefix(name) + "_task-" + std::string(task)
           + (name.Run ? "_run-" + RunNumber(*name.Run) : "") + "_beh";
}

std::string BehPath(const BidsRunName& name, std::string_view task)
{
    return ScansFolder(name) + "/beh/" + BehFileStem(name, task);
}

std::string EventsPath(const BidsRunName& name, std::string_view task)
{
    std::string stem = BehPath(name, task);
    // Cuts the "_beh" that BehFileStem ends every stem with.
    stem.resize(stem.size() - std::string_view("_beh").size());
    return stem + "_events";
}

std::string ScansPath(const BidsRunName& name)
{
    return ScansFolder(name) + "/" + EntityPrefix(name) + "_scans";
}
