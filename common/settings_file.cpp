#include "settings_file.h"

#include <algorithm>
#include <cstring>

#include "path_utils.h"
#include "platform_text.h"
#include "profile_section.h"
#include "settings_keys.h"

namespace {
// What ReadStored reads an absent key as. A profile value is the rest of one
// line of the file, so no read can ever return a line break, whoever wrote
// the file; and the break is not at the end, where a reader might trim it.
constexpr char kAbsentKey[] = "\n(absent)";

// Neither starts_with nor substr, which may throw and would bring the C++
// run-time's exceptions into programs that have none.
bool BeginsWith(std::string_view bytes, std::string_view mark) {
    return bytes.size() >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin());
}

// What WritePrivateProfileSectionA and ...W are documented to take: lines of
// at most 65,535 bytes in all, their NULs included.
constexpr std::size_t kSectionWriteLimit = 65535;

// A section read asks for the file's size and a little more; a read that
// fills what it was given is made again with twice the room, up to this.
constexpr std::size_t kSectionReadLimit = std::size_t{1} << 28;
}  // namespace

TextForm FormOfFirstBytes(std::string_view firstBytes) {
    if (BeginsWith(firstBytes, "\xFF\xFE")) return TextForm::Utf16LE;
    if (BeginsWith(firstBytes, "\xFE\xFF")) return TextForm::Utf16BE;
    if (BeginsWith(firstBytes, "\xEF\xBB\xBF")) return TextForm::Utf8;
    std::string_view first(firstBytes.data(), std::min(firstBytes.size(), kFirstLookBytes));
    return first.find('\0') == std::string_view::npos ? TextForm::Ansi : TextForm::NotText;
}

void SettingsFile::LocateFromModulePath(std::string_view modulePath) {
    UseFile(ProgramFolderOf(modulePath));
    path_.Append(SettingsFileName);
}

bool SettingsFile::Pause(unsigned& waited) {
    if (waited >= kRetryTimeMs) return false;
    if (backend_->pause) backend_->pause(kRetryPauseMs);
    waited += kRetryPauseMs;
    return true;
}

bool SettingsFile::LookOnce(SettingsFault failing) {
    if (notText_) {
        fault_ = SettingsFault::NotText;
        return false;
    }
    if (looked_ || !backend_->probe) return true;
    FileFacts facts;
    for (unsigned waited = 0;;) {
        facts = backend_->probe(path_.c_str(), true);
        if (!facts.busy || !Pause(waited)) break;
    }
    if (facts.busy) {
        fault_ = failing;
        return false;
    }
    looked_ = true;
    existedAtStart_ = facts.exists;
    unicode_ = facts.unicode;
    notText_ = facts.notText;
    if (notText_) fault_ = SettingsFault::NotText;
    return !notText_;
}

void SettingsFile::TakeTurn() {
    if (turnDepth_++ > 0) return;
    // After a fault nothing in the turn touches the file: there is nothing
    // to wait for.
    if (Faulted() || !backend_->takeTurn) return;
    if (!backend_->takeTurn(path_.c_str(), kRetryTimeMs, turn_)) {
        turnLost_ = true;
        fault_ = SettingsFault::Write;
    }
}

void SettingsFile::EndTurn() {
    if (--turnDepth_ > 0) return;
    if (turn_.handle && backend_->endTurn) backend_->endTurn(turn_);
    turn_ = TurnLock();
    turnLost_ = false;
}

std::string_view SettingsFile::ReadValue(const char* key, const char* fallback) {
    if (!fallback) fallback = "";
    lastCut_ = false;
    if (Faulted() || !LookOnce(SettingsFault::Read)) {
        value_.Assign(fallback);
        return value_.View();
    }
    ProfileRead read{};
    bool vanished = false;
    for (unsigned waited = 0;;) {
        // The whole buffer is cleared first: a read cut inside a double-byte
        // character may leave the byte before its terminator unwritten, and
        // that byte must not bring back a piece of an earlier value.
        for (int i = 0; i < ValueText::BufferSize(); ++i) value_.Buffer()[i] = '\0';
        read = backend_->read(section_.c_str(), key, fallback, value_.Buffer(),
                              ValueText::BufferSize(), path_.c_str());
        // The backend tells a missing file only for a read that gave the
        // default, from the look it takes at such a read anyway.
        vanished = !read.unreadable && read.missing && existedAtStart_;
        if ((!read.unreadable && !vanished) || !Pause(waited)) break;
    }
    if (read.unreadable || vanished) {
        fault_ = SettingsFault::Read;
        value_.Assign(fallback);
        return value_.View();
    }
    value_.Sync();
    value_.Truncate(read.length);
    // A value that fills the buffer, or falls one short of it (Wine loses
    // the last character of a quoted value that just fits), is read again
    // with room to spare to tell whether it was cut.
    if (read.length + 1 >= ValueText::Capacity) {
        BoundedText<1024> longer;
        ProfileRead again = backend_->read(section_.c_str(), key, fallback, longer.Buffer(),
                                           decltype(longer)::BufferSize(), path_.c_str());
        lastCut_ = !again.unreadable && again.length > read.length;
    }
    // A value that fills the buffer was probably cut, and the cut may fall
    // between the two bytes of a double-byte character: drop the lone lead
    // byte, so that a cut value shown and written back stays a clean prefix.
    if (value_.Size() == ValueText::Capacity) {
        std::size_t last = LastCharacterStart(value_);
        if (last == value_.Size() - 1 && IsLeadByte(static_cast<unsigned char>(value_.Last()))) {
            value_.Truncate(last);
        }
    }
    return value_.View();
}

std::optional<StoredValue> SettingsFile::ReadStored(const char* key, ValueLoss* loss) {
    if (loss) *loss = ValueLoss::None;
    std::string_view value = ReadValue(key, kAbsentKey);
    if (Faulted()) return std::nullopt;
    if (value == kAbsentKey) return StoredValue();
    StoredValue stored{ValueText(value)};
    if (!loss) return stored;
    // Only a Unicode file can hold what code page 932 lacks: an ANSI file
    // is code page 932 bytes, and its values cost no second read.
    if (lastCut_) {
        *loss = ValueLoss::Cut;
    } else if (unicode_ && backend_->keepsCp932 &&
               !backend_->keepsCp932(section_.c_str(), key, stored->View(), path_.c_str())) {
        *loss = ValueLoss::NotCp932;
    }
    return stored;
}

bool SettingsFile::HasRoomFor(const FileFacts& facts, const char* key, std::string_view quoted) {
    if (!facts.room) return true;
    // The platform may write the file anew beside the old one, so the room
    // asked is the whole file plus the line, and a header when the section
    // is new ("[", "]", "=", two line breaks); UTF-16 takes two bytes a unit.
    std::uint64_t line = std::string_view(section_.c_str()).size() + std::string_view(key).size() +
                         quoted.size() + 7;
    if (unicode_) line *= 2;
    return *facts.room >= facts.size + line;
}

bool SettingsFile::WriteValue(const char* key, const char* value) {
    if (Faulted() || !LookOnce(SettingsFault::Write)) return false;
    Turn turn(*this);
    // A turn that ran out of time stays lost even if its fault was cleared
    // meanwhile: the other tool may still be writing.
    if (turnLost_) fault_ = SettingsFault::Write;
    if (Faulted()) return false;
    // Room for the longest value a tool holds (511 bytes read back) and its
    // own quotes, plus the pair added here. A longer value is cut before its
    // closing quote, never the quote itself: without it the value would read
    // back with the opening quote in front.
    BoundedText<1024> quoted;
    if (value) {
        std::string_view text(value);
        quoted.Append('"').Append(text.substr(0, decltype(quoted)::Capacity - 2)).Append('"');
    }
    for (unsigned waited = 0;;) {
        FileFacts facts;
        if (backend_->probe) facts = backend_->probe(path_.c_str(), false);
        // Missing now, there at the start: another program is between its
        // delete and its write; a write now would make a file of this key
        // alone, which that program's write then replaces.
        bool vanished = backend_->probe && existedAtStart_ && !facts.exists && !facts.busy;
        if (!vanished) {
            if (!HasRoomFor(facts, key, quoted.View())) {
                fault_ = SettingsFault::NoRoom;
                return false;
            }
            if (backend_->write(section_.c_str(), key, value ? quoted.c_str() : nullptr,
                                path_.c_str())) {
                return true;
            }
        }
        if (!Pause(waited)) break;
    }
    fault_ = SettingsFault::Write;
    return false;
}

SectionAccess SettingsFile::ReadSection(ProfileSection& section, bool look) {
    const ProfileBackend& b = *backend_;
    if (!b.readSection || !b.writeSection || !b.readBytes || !b.replaceFile) {
        return SectionAccess::Unsupported;
    }
    if (Faulted() || !LookOnce(SettingsFault::Read)) return SectionAccess::Failed;
    section.wide_ = unicode_;
    if (section.wide_ && (!b.readSectionWide || !b.writeSectionWide)) {
        return SectionAccess::Unsupported;
    }
    std::uint64_t size = b.probe ? b.probe(path_.c_str(), false).size : 0;
    if (size > kSectionReadLimit) return SectionAccess::Unsupported;
    SectionAccess lines = ReadSectionLines(section, static_cast<std::size_t>(size));
    if (lines != SectionAccess::Done || !look) return lines;
    SectionAccess bytes = ReadFileBytes(section, static_cast<std::size_t>(size));
    if (bytes == SectionAccess::Done) section.Look(section_.c_str());
    return bytes;
}

SectionAccess SettingsFile::ReadSectionLines(ProfileSection& section, std::size_t fileSize) {
    const ProfileBackend& b = *backend_;
    // A unit of the read for each byte of the file is room enough, and the
    // lines of a Unicode file take one for every two.
    std::size_t units = (section.wide_ ? fileSize / 2 : fileSize) + 16;
    ProfileRead read{};
    for (unsigned waited = 0;;) {
        bool room = section.wide_ ? section.text_.Allocate<char16_t>(units)
                                  : section.text_.Allocate<char>(units);
        if (!room || units > kSectionReadLimit) return SectionAccess::Unsupported;
        read = section.wide_ ? b.readSectionWide(section_.c_str(), section.text_.As<char16_t>(),
                                                 static_cast<unsigned>(units), path_.c_str())
                             : b.readSection(section_.c_str(), section.text_.As<char>(),
                                             static_cast<unsigned>(units), path_.c_str());
        bool vanished = !read.unreadable && read.missing && existedAtStart_;
        if (read.unreadable || vanished) {
            if (Pause(waited)) continue;
            fault_ = SettingsFault::Read;
            return SectionAccess::Failed;
        }
        // size - 2 is also what a section that just fits gives.
        if (read.length + 2 < units) break;
        units *= 2;
    }
    return section.Index(read.length) ? SectionAccess::Done : SectionAccess::Unsupported;
}

SectionAccess SettingsFile::ReadFileBytes(ProfileSection& section, std::size_t fileSize) {
    std::size_t bytes = fileSize + 16;
    for (unsigned waited = 0;;) {
        if (bytes > kSectionReadLimit || !section.file_.Allocate<char>(bytes)) {
            return SectionAccess::Unsupported;
        }
        FileBytes got = backend_->readBytes(path_.c_str(), section.file_.As<char>(), bytes);
        bool vanished = !got.unreadable && got.missing && existedAtStart_;
        if (got.unreadable || vanished) {
            if (Pause(waited)) continue;
            fault_ = SettingsFault::Read;
            return SectionAccess::Failed;
        }
        if (got.size <= bytes) {
            section.fileBytes_ = got.missing ? 0 : got.size;
            return SectionAccess::Done;
        }
        bytes = got.size + 16;
    }
}

// Whether the file still holds exactly the bytes read: a write of the
// section or of the whole file over another program's change would undo it.
bool SettingsFile::StillAsRead(const ProfileSection& section, bool& busy) {
    busy = false;
    HeapBlock now;
    std::size_t room = section.fileBytes_ + 1;
    if (!now.Allocate<char>(room)) return false;
    FileBytes got = backend_->readBytes(path_.c_str(), now.As<char>(), room);
    busy = got.unreadable || got.missing;
    return !busy && got.size == section.fileBytes_ &&
           std::memcmp(now.As<char>(), section.file_.As<char>(), got.size) == 0;
}

// Whether the platform's section write takes these lines as they are: within
// its documented size, and in an ANSI file bytes that its conversion to
// UTF-16 and back keeps.
namespace {
bool PlatformWritesLines(const HeapBlock& lines, std::size_t units, bool wide) {
    if (units * (wide ? 2 : 1) > kSectionWriteLimit) return false;
    for (std::size_t pos = 0; !wide && pos + 1 < units;) {
        std::string_view line(lines.As<char>() + pos);
        if (!KeepsBytesThroughWide(line)) return false;
        pos += line.size() + 1;
    }
    return true;
}
}  // namespace

bool SettingsFile::FileWithLines(const ProfileSection& section, const SectionEdit& edit,
                                 HeapBlock& file, std::size_t& fileBytes) {
    const std::size_t unit = section.wide_ ? 2 : 1;
    std::size_t body = section.Rewrite(edit, true, nullptr) * unit;
    std::size_t tail = section.fileBytes_ - section.bodyEnd_;
    fileBytes = section.bodyBegin_ + body + tail;
    if (!file.Allocate<char>(fileBytes)) return false;
    char* out = file.As<char>();
    const char* in = section.file_.As<char>();
    std::memcpy(out, in, section.bodyBegin_);
    // A Unicode file's lines begin after its two-byte mark, on a unit.
    section.Rewrite(edit, true, out + section.bodyBegin_);
    std::memcpy(out + section.bodyBegin_ + body, in + section.bodyEnd_, tail);
    return true;
}

std::optional<SectionAccess> SettingsFile::TryWriteSection(const ProfileSection& section,
                                                           const HeapBlock& data, std::size_t bytes,
                                                           bool platform) {
    FileFacts facts;
    if (backend_->probe) facts = backend_->probe(path_.c_str(), false);
    if (backend_->probe && existedAtStart_ && !facts.exists && !facts.busy) return std::nullopt;
    // The platform may write the file anew beside the old one, and a whole
    // file is written beside it.
    if (facts.room && *facts.room < facts.size + bytes) {
        fault_ = SettingsFault::NoRoom;
        return SectionAccess::Failed;
    }
    // Another program's write since the read would be undone: the section's
    // lines are the read's, and a whole file all of it.
    bool busy = false;
    if (!StillAsRead(section, busy)) {
        return busy ? std::nullopt : std::optional(SectionAccess::Changed);
    }
    bool written = false;
    if (!platform) {
        written = backend_->replaceFile(path_.c_str(), data.As<char>(), bytes);
    } else if (section.wide_) {
        written = backend_->writeSectionWide(section_.c_str(), data.As<char16_t>(), path_.c_str());
    } else {
        written = backend_->writeSection(section_.c_str(), data.As<char>(), path_.c_str());
    }
    return written ? std::optional(SectionAccess::Done) : std::nullopt;
}

SectionAccess SettingsFile::WriteSection(const ProfileSection& section, const SectionEdit& edit) {
    if (Faulted() || !LookOnce(SettingsFault::Write)) return SectionAccess::Failed;
    // Under the tools' turn, like every write; the edit's read and check are
    // in the same turn when the caller holds one around them.
    Turn turn(*this);
    if (turnLost_) fault_ = SettingsFault::Write;
    if (Faulted()) return SectionAccess::Failed;
    if (!section.Whole()) return SectionAccess::Unsupported;
    const bool wide = section.wide_;
    const std::size_t unit = wide ? 2 : 1;
    // The lines as a section write takes them, each ended by a NUL, and one
    // more NUL after the last.
    std::size_t units = section.Rewrite(edit, false, nullptr) + 1;
    HeapBlock lines;
    if (!(wide ? lines.Allocate<char16_t>(units) : lines.Allocate<char>(units))) {
        return SectionAccess::Unsupported;
    }
    section.Rewrite(edit, false, lines.Data());
    bool platform = PlatformWritesLines(lines, units, wide);
    // Else the whole file: as read, with the section's lines made anew.
    HeapBlock file;
    std::size_t fileBytes = 0;
    if (!platform && !FileWithLines(section, edit, file, fileBytes)) {
        return SectionAccess::Unsupported;
    }
    const std::size_t writeBytes = platform ? units * unit : fileBytes;
    for (unsigned waited = 0;;) {
        if (std::optional<SectionAccess> done =
                TryWriteSection(section, platform ? lines : file, writeBytes, platform)) {
            return *done;
        }
        if (!Pause(waited)) break;
    }
    fault_ = SettingsFault::Write;
    return SectionAccess::Failed;
}

bool MayWriteBack(bool changedByUser, const ValueAsRead& atStart,
                  const std::optional<StoredValue>& now) {
    if (changedByUser) return true;
    if (atStart.loss != ValueLoss::None || !now) return false;
    if (atStart.stored.has_value() != now->has_value()) return false;
    return !atStart.stored || atStart.stored->View() == (*now)->View();
}

ValueAsRead SettingsFile::ReadAtStart(const char* key) {
    ValueLoss loss = ValueLoss::None;
    StoredValue stored = ReadStored(key, &loss).value_or(StoredValue());
    return {stored, loss};
}

bool SettingsFile::MayWriteBack(const char* key, bool changedByUser, const ValueAsRead& atStart) {
    bool readAgain = !changedByUser && atStart.loss == ValueLoss::None;
    return ::MayWriteBack(changedByUser, atStart, readAgain ? ReadStored(key) : std::nullopt);
}

FaultMessage SettingsFaultMessage(SettingsFault fault, std::string_view filePath,
                                  std::string_view outcome) {
    FaultMessage text;
    if (fault == SettingsFault::NoRoom) {
        text.Append("設定ファイルに保存できませんでした。ディスクの空き容量が足りません。\n\n");
    } else if (fault == SettingsFault::NotText) {
        text.Append(
            "設定ファイルをテキストとして読めないため、読み込みも保存もしません。"
            "ファイルの先頭に NUL バイトがあります (BOM のない UTF-16 など)。"
            "書き込むと、ファイルの内容が失われます。\n\n");
    } else {
        text.Append(fault == SettingsFault::Write ? "設定ファイルに保存できませんでした。"
                                                  : "設定ファイルを読み込めませんでした。");
        text.Append("ほかのプログラムが使用中の可能性があります。\n\n");
    }
    text.Append(filePath).Append("\n\n").Append(outcome);
    return text;
}
