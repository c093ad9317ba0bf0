#include "cli/RunColumns.h"

const std::vector<std::string>& RunColumnNames()
{
    static const std::vector<std::string> names = {"participant", "session",  "run",
                                                   "condition",   "practice", "frame_rate"};
    return names;
}

std::vector<std::string> RunCells(const Recording& recording, std::optional<double> frameRate,
                                  TableFormat format)
{
    const RunSidecar none;
    const RunSidecar& s = recording.Sidecar ? *recording.Sidecar : none;
    const std::string unknown(UnknownCell(format));
    const auto text = [&](const std::optional<std::string>& value) {
        return value ? TableText(*value, format) : unknown;
    };
    return {text(s.Participant),
            text(s.Session),
            s.Run ? std::to_string(*s.Run) : unknown,
            text(s.Condition),
            s.Practice ? TableFlag(*s.Practice, format) : unknown,
            frameRate ? TableNumber(*frameRate, format) : unknown};
}

std::optional<bool> UnderControl(const Recording& recording, Axis axis)
{
    if (!recording.Sidecar)
        return std::nullopt;
    return axis == Axis::X ? recording.Sidecar->ControlX : recording.Sidecar->ControlY;
}

std::string AxisName(Axis axis)
{
    return axis == Axis::X ? "X" : "Y";
}

std::string UncontrolledCell(TableFormat format)
{
    return format == TableFormat::Csv ? "" : "uncontrolled";
}
