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

// How a file's first bytes say it is encoded. A byte order mark makes it
// Unicode: UTF-16LE (FF FE), UTF-16BE (FE FF) or UTF-8 (EF BB BF). Without
// one it is code page 932 text, unless its first bytes hold a NUL byte: no
// text of that code page has one, so it is UTF-16 without its mark or no
// text at all, and the profile functions would read it as code page 932 and
// write it back as junk that keeps only the key written.
enum class TextForm { Ansi, Utf16LE, Utf16BE, Utf8, NotText };
// How many bytes the first look reads to tell the form: the mark, and enough
// text after it for the first line break of UTF-16 (a NUL byte) to show.
constexpr std::size_t kFirstLookBytes = 512;
TextForm FormOfFirstBytes(std::string_view firstBytes);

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
    bool busy = false;  // there, but held so that it could not be opened to look
    // First look only: the file is Unicode as the profile functions read it
    // (one of the three marks, read as that form); or it is a file they would
    // garble (NotText, or a form they do not read as Unicode although it
    // holds NUL bytes).
    bool unicode = false;
    bool notText = false;
    std::uint64_t size = 0;
    std::optional<std::uint64_t> room;  // free bytes on its volume; nothing: unknown
};

// The tools' turn at one settings file, as the platform holds it between
// takeTurn and endTurn: its handle of the lock (null: none could be had).
struct TurnLock {
    void* handle = nullptr;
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
    // The tools' turns at the file: one lock per file, shared by every tool
    // the user runs, that a holder which died gives up. takeTurn waits at
    // most `milliseconds` for it and false means the wait ran out; a lock
    // that cannot be had at all (none can be made) is no reason to stop
    // writing, so that is true with a null handle. On taking its turn the
    // backend also drops whatever the platform keeps of the file in memory,
    // so that the reads in the turn see what the last tool wrote. None: no
    // turns are taken (tests).
    bool (*takeTurn)(const char* file, unsigned milliseconds, TurnLock& lock) = nullptr;
    void (*endTurn)(TurnLock& lock) = nullptr;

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

class HeapBlock;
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
// NotText: the file is one the profile functions would garble (FileFacts),
// so it is neither read nor written in this run.
enum class SettingsFault { None, Read, Write, NoRoom, NotText };

// Why a value as read is not the value the file holds, so that writing it
// back or under another key would replace the real one.
enum class ValueLoss {
    None,
    Cut,       // longer than a read can return
    NotCp932,  // a Unicode file holds characters code page 932 lacks
};

// A value as a tool read it at its start: what the file held (nothing: the
// key was absent) and whether the read gave it whole.
struct ValueAsRead {
    ValueAsRead(const StoredValue& value = {}, ValueLoss lossOfRead = ValueLoss::None)
        : stored(value), loss(lossOfRead) {}
    StoredValue stored;
    ValueLoss loss;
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
    // tool's: LocateOwnSettingsFile in common/shell/settings_location.h).
    void LocateFromModulePath(std::string_view modulePath);
    void UseFile(std::string_view filePath) {
        path_.Assign(filePath);
        looked_ = false;
        notText_ = false;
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
    // `key` of the current section read for a tool's start: its value and
    // whether it came whole (an absent value after a fault).
    ValueAsRead ReadAtStart(const char* key);
    // MayWriteBack for `key` of the current section, which is read again only
    // when the answer rests on what the file holds now.
    bool MayWriteBack(const char* key, bool changedByUser, const ValueAsRead& atStart);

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

    // The tools take turns at the file. The platform's writer reads the whole
    // file, changes it in memory and writes it back, so two tools writing at
    // once lose one write, and a tool that reads a value to decide a write
    // must not have another tool's write come between the read and its own.
    // Every WriteValue takes a turn of its own; a caller holds one around a
    // read that decides a write and that write (the look before writing back
    // on closing, a list edit's check of its rows and its writes). Turns of
    // one object nest: an inner one joins the outer. The turn is held only
    // for that: never across a dialog or a message box, which would keep
    // every other tool waiting on the user.
    //
    // A turn that another tool holds for longer than kRetryTimeMs is a busy
    // file: a write fault is recorded, and nothing in the turn touches the
    // file. Writes of other programs (the launcher) do not take turns.
    class Turn {
    public:
        explicit Turn(SettingsFile& settings) : settings_(settings) { settings_.TakeTurn(); }
        ~Turn() { settings_.EndTurn(); }
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;

    private:
        SettingsFile& settings_;
    };

private:
    bool Pause(unsigned& waited);
    // The first access looks at the file once: whether it exists and is
    // Unicode, or a file the platform would garble. False when it stays busy
    // or is such a file (`failing`, or NotText, is then recorded: the fault
    // of the read or write that could not go on); a file that would be
    // garbled stays one for the run.
    bool LookOnce(SettingsFault failing);
    void TakeTurn();
    void EndTurn();
    bool HasRoomFor(const FileFacts& facts, const char* key, std::string_view quoted);
    // The file's bytes are still those the section read looked at (false
    // also when they could not be read: `busy` then).
    bool StillAsRead(const ProfileSection& section, bool& busy);
    // The two reads of ReadSection: the section's lines, and (to look) the
    // file's bytes, each tried again while the file is busy.
    SectionAccess ReadSectionLines(ProfileSection& section, std::size_t fileSize);
    SectionAccess ReadFileBytes(ProfileSection& section, std::size_t fileSize);
    // One try of WriteSection with `data` (the lines, or the whole file when
    // not `platform`): what it came to, or nothing while the file is busy.
    std::optional<SectionAccess> TryWriteSection(const ProfileSection& section,
                                                 const HeapBlock& data, std::size_t bytes,
                                                 bool platform);
    // The whole file as read, with the section's lines made anew by `edit`.
    static bool FileWithLines(const ProfileSection& section, const SectionEdit& edit,
                              HeapBlock& file, std::size_t& fileBytes);

    const ProfileBackend* backend_;
    BoundedText<512> path_;
    BoundedText<64> section_;
    ValueText value_;
    SettingsFault fault_ = SettingsFault::None;
    bool looked_ = false;
    bool existedAtStart_ = false;
    bool unicode_ = false;
    bool notText_ = false;
    bool lastCut_ = false;  // the last ReadValue returned a value cut short
    unsigned turnDepth_ = 0;
    TurnLock turn_;
    bool turnLost_ = false;  // the outermost turn ran out of time: nothing may be written
};

// Whether closing may write back a value the tool showed since it started:
// always when the user changed it; never when the read at the start could not
// give it whole (written back, the mangled copy would replace the real value);
// otherwise only while the file still holds what was read at the start, so an
// untouched copy never overwrites a newer value another program has stored
// meanwhile. A value that could not be read again (`now` unknown) is left
// alone.
bool MayWriteBack(bool changedByUser, const ValueAsRead& atStart,
                  const std::optional<StoredValue>& now);

// The one message a tool shows when the file failed it: what failed, the
// file, and what the tool did about it (`outcome`, the tool's own words).
using FaultMessage = BoundedText<1024>;
FaultMessage SettingsFaultMessage(SettingsFault fault, std::string_view filePath,
                                  std::string_view outcome);
