#pragma once

#include <string>
#include <string_view>
#include <vector>

// The keys a participant may answer with during a run, by the names the
// protocol file, the command line, the sidecar and the tables all use:
// "a" to "z", "0" to "9", "left", "right", "up", "down" and "space".

// Whether `name` is one of those names, exactly as written.
bool IsResponseKeyName(std::string_view name);

enum class ResponseKeyFault {
    None,
    EmptyName, // nothing between two '|', or at an end
    UnknownName, // a name that is no key's
    NamedTwice,
};

// The keys of a list such as "left|right": names separated by '|', each in
// any case and with spaces around it. A blank text is no keys at all.
struct ResponseKeyList {
    std::vector<std::string> Keys; // in the order given; none when faulty
    ResponseKeyFault Fault = ResponseKeyFault::None;
    std::string Item; // the name at fault, as written
};
ResponseKeyList ParseResponseKeys(std::string_view text);

// What is wrong with a faulty list, its name at fault given quoted for the
// message by the caller: "'f1' is no key: use ...".
std::string ResponseKeyFaultText(ResponseKeyFault fault, const std::string& quotedItem);

// The keys written back as a list: "left|right".
std::string ResponseKeysText(const std::vector<std::string>& keys);
