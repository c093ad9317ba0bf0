#pragma once

#include <cstddef>
#include <string>
#include <utility>

// Text for a table of cases, made when a case runs rather than when the tests
// register, as some of it is a megabyte long: `head`, then `repeat` copies of
// `fill`, then `tail`.
struct MadeText {
    MadeText() = default;
    MadeText(const char* text) : head(text) {}
    MadeText(std::string text) : head(std::move(text)) {}
    MadeText(std::string head, std::size_t repeat, std::string tail, char fill = '9')
        : head(std::move(head)), repeat(repeat), tail(std::move(tail)), fill(fill)
    {
    }

    std::string Make() const { return head + std::string(repeat, fill) + tail; }

    std::string head;
    std::size_t repeat = 0;
    std::string tail;
    char fill = '9';
};
