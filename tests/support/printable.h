#pragma once
// Texts shown in a failure message. The tests' texts are code page 932
// bytes, which GoogleTest and a terminal show only as escapes; beside the
// bytes, a message shows what they read as, converted to UTF-8.

#include <optional>
#include <string>
#include <string_view>

// Whether the bytes are well-formed UTF-8 (GoogleTest shows such a text itself).
bool IsUtf8(std::string_view bytes);

// The text the bytes read as in code page 932, in UTF-8; nothing when they
// are ASCII only, are UTF-8 already, or are no code page 932 text.
std::optional<std::string> Cp932AsUtf8(std::string_view bytes);

// A failure message as GoogleTest made it, made readable: a line that is
// code page 932 text (an expression echoed from the source, a trace, a
// streamed value) becomes UTF-8, and a quoted text that GoogleTest printed
// as escapes and that reads as code page 932 text is followed by what it
// reads as:
//
//   Which is: "\x83\x81\x83\x82"
//     As Text (code page 932): "メモ"
//
// Everything else is left as it is.
std::string ReadableFailure(std::string_view message);

// Line breaks, tabs, everything outside printable ASCII and the second byte
// of a double-byte character as escapes, so a code page 932 or binary text
// reads plainly; a code page 932 text is followed by what it reads as: \x95\x5c\x8e\xa6 (表示).
// Any text type passes: std::string, std::string_view, a bounded text, a C
// string or a char buffer (up to its first zero byte).
std::string Printable(std::string_view bytes);
