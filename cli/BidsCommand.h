#pragma once

#include "cli/Command.h"

#include <iosfwd>
#include <string>
#include <vector>

// What `necker-data bids` is asked, once its command line has been checked.
struct BidsRequest {
    std::vector<std::string> Files; // the runs, each a ".nck" file with its sidecar
    std::string Output;             // the dataset's folder: new, or empty
    std::string Task = "necker";    // a BIDS label
    std::string Name = "Necker cube tracking";
    std::vector<std::string> Authors;
    std::string ToolVersion; // for the dataset's GeneratedBy
};

// `bids FILE... -o OUT [--task LABEL] [--name TEXT] [--author NAME]...`: the
// runs exported as one BIDS dataset by ExportBids.
const Command& BidsCommand();

// Exports the runs as one BIDS dataset at request.Output, all or nothing.
// Every file is read and placed: when one cannot be, each such file is
// reported on `err` ("necker-data: FILE: MESSAGE") and nothing is written to
// Output. An Output that exists and is not an empty folder is reported and
// left as it is. The dataset is built beside Output and put in place in one
// step; a refusal or a failure on the way leaves nothing behind. The runs are
// read by up to `workers` threads and written in the order given. Returns the
// exit code.
int ExportBids(const BidsRequest& request, std::ostream& err, unsigned workers);
