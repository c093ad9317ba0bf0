#pragma once

#include <string>
#include <string_view>

// `text` in single quotes, as a message quotes a field or a file name: at most
// 40 characters of it, with "…" after a cut, so that a field of a gigabyte
// still gives a message of one line. Control characters, backslashes and bytes
// that are not UTF-8 are written as escapes ("\0", "\n", "\x1b", "\\",
// "\u0085"), so that nothing quoted can cut a message short, break its line or
// drive the terminal it is printed on. An escape counts with its full length
// and is never cut in two; neither is a multi-byte character.
std::string QuotedForMessage(std::string_view text);

// A file's path quoted as QuotedForMessage quotes, but cut in its folder
// rather than its name: "'…/necker/runs/.sub-P07_journal-k3j9x0a1.nckj'", so
// that the file meant is named (its name cut only beyond 120 characters).
std::string QuotedPathForMessage(std::string_view path);

// All of `text`, unquoted and uncut, with the same escapes: for a file name
// that starts a message or fills a table cell, where a cut would hide which
// file is meant but a line break or a terminal sequence must still not pass.
std::string EscapedForMessage(std::string_view text);

// What keeps a text from being shown as it is: bytes that are not UTF-8, or a
// control character (C0, DEL or C1) other than those in `allowedControls`.
enum class TextFault { None, NotUtf8, ControlCharacter };
TextFault FindTextFault(std::string_view text, std::string_view allowedControls = {});

// The number of characters of a text that is well-formed UTF-8.
std::size_t CharacterCount(std::string_view text);
