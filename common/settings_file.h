#pragma once
// The tools' access to Sidebin.ini: one object per tool, one profile call per
// read or write, nothing cached. Every written value is enclosed in one pair
// of double quotes, which the reader removes again, so leading and trailing
// blanks survive a round trip.
//
// A missing file, section or key reads as the caller's default: that is a
// first run or a value never set. A file that exists but cannot be read or
// written now is another matter (the launcher saving it, a virus scanner or a
// sync client holding it open without sharing): its defaults would stand in
// for the user's values and be written back over them. So the store tries
// such a file again for a short while, and if it stays busy it records the
// fault and does nothing more until the tool has dealt with it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "bounded_text.h"

// What one read left in the caller's buffer.
struct ProfileRead {
    unsigned length;  // units copied, as the platform counts them
    // The file exists but could not be read now (held without sharing, no
    // permission): the buffer holds the default, which means nothing.
    bool unreadable;
    // The file (or its folder) does not exist; told only for a read that
    // gave the default, which is all a missing file can give.
    bool missing = false;
};

// What a read of the file's own bytes found.
struct FileBytes {
    std::size_t size = 0;  // the file's, which may be more than the caller's buffer took
    bool unreadable = false;
    bool missing = false;
};

// One look at the file itself, beside the profile functions: they cannot
// tell a missing file from an empty one, nor say how the file is encoded or
// whether its volume has room for it.
struct FileFacts {
    bool exists = false;
    bool busy = false;     // there, but held so that it could not be opened to look
    bool unicode = false;  // begins with the UTF-16LE byte order mark FF FE (first look)
    std::uint64_t size = 0;
    std::optional<std::uint64_t> room;  // free bytes on its volume; nothing: unknown
};

// The profile functions behind the store. On Windows these are
// GetPrivateProfileStringA and WritePrivateProfileStringA; the native build
// has a reader and writer of the same format of its own (ini_profile.cpp).
struct ProfileBackend {
    // Reads into out (size bytes).
    ProfileRead (*read)(const char* section, const char* key, const char* fallback, char* out,
                        unsigned size, const char* file);
    // A null value removes the key. Returns false when the file was not
    // changed although it had to be.
    bool (*write)(const char* section, const char* key, const char* value, const char* file);
    // How the store waits between two tries of a busy file; none: it does not
    // wait (tests).
    void (*pause)(unsigned milliseconds) = nullptr;
    // The look at the file; none: nothing is known of it (tests), and the
    // store makes none of the checks that rest on it. The first look of a run
    // (`first`) opens the file to read its first bytes and tells `unicode`;
    // the look before each write only asks whether it is there, its size and
    // the room on its volume, which opens nothing, so a write costs no open
    // of the file beyond the platform's own.
    FileFacts (*probe)(const char* file, bool first) = nullptr;
    // Unicode files only: whether the value, read through the wide profile
    // function, has a code page 932 form and that form is `asRead` (the ANSI
    // read). False also when it could not be read.
    bool (*keepsCp932)(const char* section, const char* key, std::string_view asRead,
                       const char* file) = nullptr;

    // Whole sections, for a list of many keys: GetPrivateProfileSectionA and
    // WritePrivateProfileSectionA, and their wide forms for a Unicode file.
    // A read leaves the section's lines in out (size units): strings each
    // ended by a NUL, the last followed by a second one; a section that does
    // not fit gives size - 2. A write replaces the section's lines by lines
    // of that form. None of them: the store reads and writes key by key.
    ProfileRead (*readSection)(const char* section, char* out, unsigned size,
                               const char* file) = nullptr;
    ProfileRead (*readSectionWide)(const char* section, char16_t* out, unsigned size,
                                   const char* file) = nullptr;
    bool (*writeSection)(const char* section, const char* lines, const char* file) = nullptr;
    bool (*writeSectionWide)(const char* section, const char16_t* lines,
                             const char* file) = nullptr;
    // The file's own bytes, into out (size bytes), to see what a section read
    // does not show.
    FileBytes (*readBytes)(const char* file, char* out, std::size_t size) = nullptr;
    // Replaces the file by these bytes whole: a temporary file beside it,
    // flushed, then moved over it in one rename, so that a process ended at
    // any moment leaves the old file or the new one.
    bool (*replaceFile)(const char* file, const char* bytes, std::size_t size) = nullptr;
};

const ProfileBackend& PlatformProfile();

// How the platform waits between two tries of a busy file, for both profile
// backends (profile_native.cpp, win32/profile_win32.cpp).
void PlatformPause(unsigned milliseconds);

// A value as the file holds it: nothing when the key is absent (which an
// empty value is not).
using StoredValue = std::optional<ValueText>;

class ProfileSection;
class SectionEdit;

// What a read or a write of a whole section came to.
enum class SectionAccess {
    Done,
    Unsupported,  // the backend reads and writes key by key only (or not in this
                  // file's form), or a write could not keep the section's other
                  // lines: nothing read or written
    Failed,       // the file failed; the fault is recorded
    Changed,      // a write found the file changed since the read: nothing written
};

// What went wrong with the file since the last ClearFault. NoRoom: a write
// was not tried, as the file's volume lacks the room for the file rewritten.
enum class SettingsFault { None, Read, Write, NoRoom };

// Why a value as read is not the value the file holds, so that writing it
// back or under another key would replace the real one.
enum class ValueLoss {
    None,
    Cut,       // longer than a read can return
    NotCp932,  // a Unicode file holds characters code page 932 lacks
};

class SettingsFile {
public:
    // A busy file is tried again every 50 ms for 2 seconds: the holders named
    // above let go within milliseconds to a second, and a tool that waits
    // longer than that looks hung.
    static constexpr unsigned kRetryPauseMs = 50;
    static constexpr unsigned kRetryTimeMs = 2000;

    explicit SettingsFile(const ProfileBackend& backend = PlatformProfile()) : backend_(&backend) {}

    // Sidebin.ini beside the Sidebin program: in the parent folder of the
    // folder that holds the tool whose module path is given (the running
    // tool's: LocateSettingsFile in common/win32/process.h).
    void LocateFromModulePath(std::string_view modulePath);
    void UseFile(std::string_view filePath) {
        path_.Assign(filePath);
        looked_ = false;
    }
    const char* FilePath() const { return path_.c_str(); }

    void SetSection(std::string_view name) { section_.Assign(name); }
    const char* Section() const { return section_.c_str(); }

    // The returned text lives in the object's value buffer: the next ReadValue
    // overwrites it. A null fallback reads as the empty text. A file that
    // stays unreadable gives the fallback and records a read fault; after any
    // fault, reads give the fallback without touching the file.
    std::string_view ReadValue(const char* key, const char* fallback);

    // The key's value copied out, or an absent StoredValue when the key is
    // absent; nothing at all when the file failed (or after a fault), so a
    // value that could not be read is never taken for an absent one.
    // With `loss`, also tells whether the value read is the value whole
    // (None for an absent key or after a fault).
    std::optional<StoredValue> ReadStored(const char* key, ValueLoss* loss = nullptr);

    // Writes "value" (quoted); a null value removes the key. False when the
    // file did not take it (a write fault is then recorded); after any fault
    // nothing is written. A file the tool found at its first access and that
    // is missing now is being saved by another program (delete, then write):
    // it is busy, not gone, and never made anew holding only this key. A
    // write whose volume lacks the room for the whole file is not tried
    // (NoRoom): the platform may rewrite the file whole and, at the end of
    // the disk, cut it short and report success.
    bool WriteValue(const char* key, const char* value);

    // One read of the whole current section (its wide form in a Unicode
    // file), into a buffer the size of the file. With `look`, the store also
    // reads the file's own bytes, to tell whether a write of the whole
    // section keeps every line it does not change (ProfileSection::Whole).
    // A busy file is tried again as for ReadValue.
    SectionAccess ReadSection(ProfileSection& section, bool look);

    // Writes the section read, changed by the edit, in one write: the
    // platform's section write, where it takes the lines as they are (at most
    // the 65,535 bytes it is documented to take; in an ANSI file, lines that
    // its conversion to UTF-16 and back keeps), else the file replaced whole
    // with the section's lines changed and every other byte as read. Just
    // before it, a look that the file still holds the bytes read (Changed,
    // and nothing written, when not). Only for a section read Whole(); checks
    // the file as WriteValue does and, like it, tries a busy file again.
    SectionAccess WriteSection(const ProfileSection& section, const SectionEdit& edit);

    SettingsFault Fault() const { return fault_; }
    bool Faulted() const { return fault_ != SettingsFault::None; }
    // The tool has told the user; the next step may touch the file again.
    void ClearFault() { fault_ = SettingsFault::None; }

private:
    bool Pause(unsigned& waited);
    // The first access looks at the file once: whether it exists and is
    // Unicode. False when it stays busy (`failing` is then recorded: the
    // fault of the read or write that could not go on).
    bool LookOnce(SettingsFault failing);
    bool HasRoomFor(const FileFacts& facts, const char* key, std::string_view quoted);
    // The file's bytes are still those the section read looked at (false
    // also when they could not be read: `busy` then).
    bool StillAsRead(const ProfileSection& section, bool& busy);

    const ProfileBackend* backend_;
    BoundedText<512> path_;
    BoundedText<64> section_;
    ValueText value_;
    SettingsFault fault_ = SettingsFault::None;
    bool looked_ = false;
    bool existedAtStart_ = false;
    bool unicode_ = false;
    bool lastCut_ = false;  // the last ReadValue returned a value cut short
};

// Whether closing may write back a value the tool showed since it started:
// always when the user changed it; otherwise only while the file still holds
// what was read at the start, so that an untouched copy never overwrites a
// newer value another program has stored meanwhile. A value that could not be
// read again (`now` unknown) is left alone.
bool MayWriteBack(bool changedByUser, const StoredValue& atStart,
                  const std::optional<StoredValue>& now);

// The one message a tool shows when the file failed it: what failed, the
// file, and what the tool did about it (`outcome`, the tool's own words).
using FaultMessage = BoundedText<1024>;
FaultMessage SettingsFaultMessage(SettingsFault fault, std::string_view filePath,
                                  std::string_view outcome);
