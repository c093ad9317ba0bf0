#pragma once

// One visitor of a std::variant from a lambda per alternative.
template <typename... Lambdas> struct Overloaded : Lambdas... {
    using Lambdas::operator()...;
};
