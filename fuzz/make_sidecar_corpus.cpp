// The run sidecars of the fuzzing corpus, made by the window's own writer so
// that they follow its fields: every field known, none known, one written
// before the later fields were added, and the shapes other writers and
// hostile files take. With --check it says which corpus files differ from
// what it would make, and the corpus test fails until they are made again:
//
//     build/fuzz/make_sidecar_corpus fuzz/corpus/run_sidecar fuzz/corpus/quick_json
#include "data/RunFields.h"
#include "data/RunSidecar.h"
#include "support/RunSidecarExample.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using OrderedJson = nlohmann::ordered_json;

// The sidecar on one line, as another program might write it.
std::string OneLine(const OrderedJson& json)
{
    return json.dump() + '\n';
}

OrderedJson Fields(const RunSidecar& sidecar)
{
    return OrderedJson::parse(RunSidecarText(sidecar));
}

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    text.replace(text.find(from), from.size(), to);
    return text;
}

std::vector<std::pair<std::string, std::string>> Corpus()
{
    const RunSidecar full = EveryFieldKnownSidecar();
    std::vector<std::pair<std::string, std::string>> files;
    files.emplace_back("full", RunSidecarText(full));
    files.emplace_back("all_null", RunSidecarText(SparseRunSidecar(900)));

    OrderedJson older = Fields(full);
    for (const RunField& field : RunFields) {
        if (field.Since > RunSidecarFormatVersion)
            older.erase(std::string(field.Name));
    }
    files.emplace_back("before_later_fields", OneLine(older));

    RunSidecar escaping = full;
    escaping.Participant = "\x1b[2J";
    files.emplace_back("escape_sequence", OneLine(Fields(escaping)));

    OrderedJson newer = Fields(full);
    newer["format_version"] = RunSidecarFormatVersion + 1;
    files.emplace_back("newer_version", OneLine(newer));

    // Whole numbers where the window writes a fraction, and the other way round.
    OrderedJson other = Fields(full);
    other["frame_rate"] = 45;
    other["run_length"] = 2700.0;
    files.emplace_back("other_writer", OneLine(other));

    // A number no double holds, which no JSON writer makes.
    OrderedJson overflow = Fields(full);
    overflow["set_x"] = "OVERFLOW";
    files.emplace_back("overflow", Replaced(OneLine(overflow), "\"OVERFLOW\"", "1e999"));
    return files;
}

std::string Contents(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    const bool check = !args.empty() && args.front() == "--check";
    if (check)
        args.erase(args.begin());
    if (args.empty()) {
        std::cerr << "usage: make_sidecar_corpus [--check] FOLDER...\n";
        return 2;
    }
    int status = 0;
    for (const std::filesystem::path folder : args) {
        for (const auto& [name, text] : Corpus()) {
            const std::filesystem::path path = folder / name;
            if (!check) {
                std::ofstream out(path, std::ios::binary | std::ios::trunc);
                if (!(out << text)) {
                    std::cerr << "cannot write " << path.string() << '\n';
                    status = 1;
                }
            } else if (Contents(path) != text) {
                std::cerr << path.string() << " is not what the writer makes; run " << argv[0] << ' ' << folder.string()
                          << '\n';
                status = 1;
            }
        }
    }
    return status;
}
