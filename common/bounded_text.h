#pragma once
// A zero-terminated text in a fixed buffer. The tools' buffers are part of
// their behaviour (a path buffer of 260 bytes holds 259 characters, a value
// buffer of 512 holds 511), so the type cuts exactly where the buffer would and
// can never be written past its end. Lengths are bytes: a double-byte
// character counts as two.

#include <cstddef>
#include <cstdint>
#include <string_view>

template <std::size_t N>
class BoundedText {
    static_assert(N >= 1, "room for the terminator");

public:
    static constexpr std::size_t Capacity = N - 1;  // bytes before the terminator

    constexpr BoundedText() = default;
    // Implicit on purpose, both ways: a BoundedText stands where a text is
    // taken or given.
    BoundedText(std::string_view text) { Assign(text); }

    BoundedText& Assign(std::string_view text) {
        length_ = 0;
        return Append(text);
    }

    BoundedText& Append(std::string_view text) {
        std::size_t room = Capacity - length_;
        std::size_t n = text.size() < room ? text.size() : room;
        for (std::size_t i = 0; i < n; ++i) buffer_[length_ + i] = text[i];
        length_ += n;
        buffer_[length_] = '\0';
        return *this;
    }

    BoundedText& Append(char c) { return Append(std::string_view(&c, 1)); }

    // Plain decimal: "-" for a negative number, no leading zeros, 0 as "0".
    BoundedText& AppendDecimal(std::int64_t value) {
        char digits[24];
        std::size_t n = 0;
        std::uint64_t magnitude =
            value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
        do {
            digits[sizeof digits - 1 - n++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (value < 0) digits[sizeof digits - 1 - n++] = '-';
        return Append(std::string_view(digits + sizeof digits - n, n));
    }

    void Clear() { Assign({}); }

    // Keeps the first n bytes (no-op when the text is shorter).
    void Truncate(std::size_t n) {
        if (n < length_) {
            length_ = n;
            buffer_[length_] = '\0';
        }
    }

    // For platform calls that fill a caller's buffer: Buffer() has room for
    // BufferSize() bytes including the terminator; Sync() recounts the text
    // afterwards and forces a terminator into the last byte.
    char* Buffer() { return buffer_; }
    static constexpr int BufferSize() { return static_cast<int>(N); }
    void Sync() {
        buffer_[Capacity] = '\0';
        std::size_t n = 0;
        while (buffer_[n] != '\0') ++n;
        length_ = n;
    }

    const char* c_str() const { return buffer_; }
    std::string_view View() const { return {buffer_, length_}; }
    operator std::string_view() const { return View(); }
    std::size_t Size() const { return length_; }
    bool Empty() const { return length_ == 0; }
    char Last() const { return length_ ? buffer_[length_ - 1] : '\0'; }

private:
    char buffer_[N] = {};
    std::size_t length_ = 0;
};

// The sizes the tools use throughout.
using PathText = BoundedText<260>;   // paths and window texts: 259 characters
using ValueText = BoundedText<512>;  // settings values: 511 characters
