/*
 * Reads one sidecar field through the member pointer in field.Member and gives it as a
 * RunFieldScalar. Integers are widened to int64_t, while strings, flags and doubles are given as
 * they are. An unset field gives nothing. A member holding any other type throws logic_error when
 * read; its branch is chosen at compile time from the member's type.
 */
#include "data/RunFields.h"

#include <type_traits>

std::optional<RunFieldScalar> ScalarOf(const RunSidecar& sidecar, const RunField& field)
{
    return std::visit(
        [&](auto member) -> std::optional<RunFieldScalar> {
            const auto& value = sidecar.*member;
            using Value = std::remove_cvref_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, int32_t>) {
                // The one plain member type, always present, so it never gives nothing.
                return static_cast<int64_t>(value);
            } else {
                using Held = typename Value::value_type;
                if constexpr (std::is_same_v<
                                  Held, std::string> || std::is_same_v<Held, bool> || std::is_same_v<Held, double>) {
                    return value ? std::optional<RunFieldScalar>(*value) : std::nullopt;
                } else if constexpr (std::is_integral_v<Held>) {
                    return value ? std::optional<RunFieldScalar>(static_cast<int64_t>(*value)) : std::nullopt;
                } else {
                    // Reached only for members holding objects or lists, for which there is no
                    // single value to give.
                    throw std::logic_error("the run field '" + std::string(field.Name) + "' is not a single value");
                }
            }
        },
        field.Member);
}
