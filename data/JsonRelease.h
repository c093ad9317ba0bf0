#pragma once

#include <nlohmann/json.hpp>

// nlohmann's destructor flattens a tree onto a vector it allocates, inside a
// noexcept destructor: once memory runs out, freeing a sidecar's tree ends
// the program. Emptied from the leaves up, every container is empty by the
// time it goes, and an empty one is freed without allocating.

// Frees what `json` holds without allocating; it is null afterwards. The
// recursion is as deep as the tree, which the readers bound.
inline void ReleaseJson(nlohmann::json& json) noexcept
{
    if (json.is_array()) {
        for (nlohmann::json& item : json.get_ref<nlohmann::json::array_t&>())
            ReleaseJson(item);
        json.get_ref<nlohmann::json::array_t&>().clear();
    } else if (json.is_object()) {
        for (auto& [key, value] : json.get_ref<nlohmann::json::object_t&>())
            ReleaseJson(value);
        json.get_ref<nlohmann::json::object_t&>().clear();
    }
    json = nullptr;
}

// Releases the tree it watches when it goes, however its scope is left.
class JsonReleaser {
public:
    explicit JsonReleaser(nlohmann::json& json) noexcept : json_(json) {}
    JsonReleaser(const JsonReleaser&) = delete;
    JsonReleaser& operator=(const JsonReleaser&) = delete;
    ~JsonReleaser() { ReleaseJson(json_); }

private:
    nlohmann::json& json_;
};
