// Any bytes as Sidebin.ini (ANSI, or Unicode after FF FE), read as the open-
// with list reads its section: every key 1, 2, ... found in the one read of
// the section reads as a read of that one key gives it, and nothing overruns.
// Where the section's lines are whole, a swap of two keys or a removal of one
// written through the store changes exactly those keys.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/native/ini_profile.h"
#include "common/profile_section.h"
#include "common/settings_file.h"

namespace {

std::string g_file;  // the settings file, kept in memory

template <class Unit>
ProfileRead Copy(const ini::SectionRead<Unit>& read, Unit* out, unsigned size) {
    if (read.units.size() > size) std::abort();
    std::copy(read.units.begin(), read.units.end(), out);
    return {static_cast<unsigned>(read.length), false, false};
}

ProfileRead ReadSection(const char* section, char* out, unsigned size, const char*) {
    return Copy(ini::ReadSection(g_file, section, size), out, size);
}
ProfileRead ReadSectionWide(const char* section, char16_t* out, unsigned size, const char*) {
    return Copy(ini::ReadSectionWide(g_file, section, size), out, size);
}
bool WriteSection(const char* section, const char* lines, const char*) {
    g_file = ini::WriteSection(g_file, section, ini::SectionStrings(lines));
    return true;
}
bool WriteSectionWide(const char* section, const char16_t* lines, const char*) {
    g_file = ini::WriteSectionWide(g_file, section, ini::SectionStrings(lines));
    return true;
}
FileBytes ReadBytes(const char*, char* out, std::size_t size) {
    if (g_file.size() <= size) g_file.copy(out, g_file.size());
    return {.size = g_file.size()};
}
bool ReplaceFile(const char*, const char* bytes, std::size_t size) {
    g_file.assign(bytes, size);
    return true;
}
FileFacts Look(const char*, bool) {
    return {.exists = true, .unicode = g_file.starts_with("\xFF\xFE"), .size = g_file.size()};
}
ProfileRead NoRead(const char*, const char*, const char*, char* out, unsigned size, const char*) {
    if (size) out[0] = '\0';
    return {0, false, false};
}
bool NoWrite(const char*, const char*, const char*, const char*) { return false; }

const ProfileBackend kMemory{.read = NoRead,
                             .write = NoWrite,
                             .probe = Look,
                             .readSection = ReadSection,
                             .readSectionWide = ReadSectionWide,
                             .writeSection = WriteSection,
                             .writeSectionWide = WriteSectionWide,
                             .readBytes = ReadBytes,
                             .replaceFile = ReplaceFile};

constexpr char kAbsent[] = "\n(absent)";

// What a read of key n with a value buffer gives: its value, or kAbsent.
std::string ReadKey(std::int32_t n) {
    return ini::ReadProfile(g_file, "OpenWith", std::to_string(n), kAbsent, 512);
}

std::string SectionValue(const ProfileSection& section, std::int32_t n) {
    int line = section.FindKey(n);
    if (!section.HasValue(line)) return kAbsent;
    ValueText value;
    section.ReadAsValue(line, value);
    return std::string(value.View());
}

// A NUL in a line: a name or value ends there for a read of one key, blanks
// before it included ("3 " of "3 \0=x", no key 3), and a read of the section
// gives the line as "3 =x", whose blanks are trimmed by the rules of a line.
// Only a damaged file holds a NUL, and the list's edits leave such a file to
// the writes of one key (it is not whole).
bool HoldsANul(const std::string& file) {
    bool wide = file.starts_with("\xFF\xFE");
    for (std::size_t at = wide ? 2 : 0; at + (wide ? 2 : 1) <= file.size(); at += wide ? 2 : 1) {
        if (file[at] == '\0' && (!wide || file[at + 1] == '\0')) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    bool swap = input.ConsumeBool();
    auto pick = input.ConsumeIntegral<std::uint16_t>();
    g_file = input.ConsumeRemainingBytesAsString();
    const std::string before = g_file;

    SettingsFile store(kMemory);
    store.UseFile("Sidebin.ini");
    store.SetSection("OpenWith");
    ProfileSection section;
    if (store.ReadSection(section, true) != SectionAccess::Done) std::abort();
    // Each key as the one read gives it and as a read of the one key does.
    const std::int32_t keys = section.Lines() + 1;
    for (std::int32_t n = 1; n <= keys && !HoldsANul(before); ++n) {
        if (SectionValue(section, n) != ReadKey(n)) std::abort();
    }
    if (!section.Whole() || section.Lines() == 0) return 0;

    // Two keys of the section swapped, or one removed: those keys change,
    // every other reads as before.
    std::int32_t a = 1 + pick % keys, b = a % keys + 1;
    if (!section.Holds(a) || (swap && (!section.Holds(b) || a == b))) return 0;
    SectionEdit edit;
    if (!edit.Prepare(section)) std::abort();
    if (swap) {
        edit.TakeValue(section.FindKey(a), section.FindKey(b));
        edit.TakeValue(section.FindKey(b), section.FindKey(a));
    } else {
        edit.Drop(section.FindKey(a));
    }
    if (store.WriteSection(section, edit) != SectionAccess::Done) std::abort();
    for (std::int32_t n = 1; n <= keys; ++n) {
        std::string now = ReadKey(n);
        if (swap && n == a) {
            if (now != SectionValue(section, b)) std::abort();
        } else if (swap && n == b) {
            if (now != SectionValue(section, a)) std::abort();
        } else if (!swap && n == a) {
            // The name's next line, if it had another, reads now.
            continue;
        } else if (now != SectionValue(section, n)) {
            std::abort();
        }
    }
    // The file stays in its form.
    if (before.starts_with("\xFF\xFE") != g_file.starts_with("\xFF\xFE")) std::abort();
    return 0;
}
