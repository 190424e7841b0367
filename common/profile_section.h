#pragma once
// One section of Sidebin.ini as one read of the whole section gives it, for a
// list of many keys (the open-with list): its keys are found in it by the
// rules of a one-key read, so that an edit reads the file once however many
// keys it checks, and writes it once however many it moves (SettingsFile::
// ReadSection and WriteSection).

#include <cstddef>
#include <cstdint>

#include "bounded_text.h"
#include "heap_block.h"

class SectionEdit;

class ProfileSection {
public:
    // The lines the read gave, in order.
    int Lines() const { return lineCount_; }
    // The first line whose key is `number` written as the tools write keys
    // (plain decimal), or -1: the first of duplicate keys is the one a read
    // finds, whether or not it holds a value.
    int FindKey(std::int32_t number) const;
    // False for a line without "=", which a one-key read gives as absent.
    bool HasValue(int line) const;
    // The key is there and a one-key read gives its value.
    bool Holds(std::int32_t number) const {
        int line = FindKey(number);
        return line >= 0 && HasValue(line);
    }
    // What a one-key read of the line's key leaves in a value buffer: the
    // value with one enclosing pair of quotes off, as code page 932 text,
    // cut to 511 bytes with no double-byte character cut in two.
    void ReadAsValue(int line, ValueText& out) const;

    // Read through the wide section read (a Unicode file): values keep every
    // character, also those code page 932 lacks.
    bool Wide() const { return wide_; }
    // The file was looked at too, and its section holds exactly the lines
    // read, each "name=value" as read and ended by CR LF, with no line the
    // read does not give (a comment, a blank line, a line without "="), no
    // blanks the read trims, and no later section of the same name: a write
    // of the whole section then leaves every line it does not change as the
    // file holds it.
    bool Whole() const { return whole_; }

private:
    friend class SettingsFile;
    friend class SectionEdit;

    struct Line {
        std::uint32_t begin;       // first unit of the read's string
        std::uint32_t length;      // its units
        std::uint32_t nameSpan;    // units of the name before "=", as written
        std::uint32_t valueBegin;  // the value's first unit (a read's, before its quotes go)
        std::uint32_t valueLength;
        bool hasValue;
    };

    // Reads the lines of the strings the read left in text_ (`units` of
    // them); false when there is no memory for the index.
    bool Index(std::size_t units);
    // Compares the lines with the section as the file's bytes hold it.
    void Look(const char* section);
    // The lines after the edit, each followed by a NUL (the form a section
    // write takes) or by CR LF (the file's own), into out (null: only
    // counted); returns the units.
    std::size_t Rewrite(const SectionEdit& edit, bool crlf, void* out) const;

    HeapBlock text_;   // the read's strings: char, or char16_t when wide_
    HeapBlock lines_;  // a Line per string
    HeapBlock keys_;   // per key number 1 .. lineCount_ + 1: its first line, or -1
    HeapBlock file_;   // the file's bytes, when looked at
    std::size_t fileBytes_ = 0;
    std::size_t bodyBegin_ = 0;  // the section's lines in file_, in bytes
    std::size_t bodyEnd_ = 0;
    int lineCount_ = 0;
    bool wide_ = false;
    bool whole_ = false;
};

// What an edit makes of the lines of a section it read: each line stays as
// the file holds it, goes, or takes the value of another line, written anew
// between one pair of double quotes as SettingsFile::WriteValue writes every
// value (so the line reads back as the other line read).
class SectionEdit {
public:
    // Every line of the section stays; false when there is no memory.
    bool Prepare(const ProfileSection& section);
    void Drop(int line) { At(line) = kDrop; }
    void TakeValue(int line, int from) { At(line) = from; }

private:
    friend class ProfileSection;
    static constexpr std::int32_t kKeep = -1;
    static constexpr std::int32_t kDrop = -2;
    std::int32_t& At(int line) { return moves_.As<std::int32_t>()[line]; }
    std::int32_t Move(int line) const { return moves_.As<std::int32_t>()[line]; }
    HeapBlock moves_;
};
