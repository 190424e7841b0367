#include "settings_file.h"

#include "path_utils.h"
#include "platform_text.h"
#include "settings_keys.h"



namespace {
// What ReadStored reads an absent key as. A profile value is the rest of one
// line of the file, so no read can ever return a line break, whoever wrote
// the file; and the break is not at the end, where a reader might trim it.
constexpr char kAbsentKey[] = "\n(absent)";
}  // namespace

void SettingsFile::LocateFromModulePath(std::string_view modulePath) {
    path_.Assign(ProgramFolderOf(modulePath)).Append(SettingsFileName);
}

bool SettingsFile::Pause(unsigned& waited) {
    if (waited >= kRetryTimeMs) return false;
    if (backend_->pause) backend_->pause(kRetryPauseMs);
    waited += kRetryPauseMs;
    return true;
}

std::string_view SettingsFile::ReadValue(const char* key, const char* fallback) {
    if (!fallback) fallback = "";
    if (Faulted()) {
        value_.Assign(fallback);
        return value_.View();
    }
    ProfileRead read{};
    for (unsigned waited = 0;;) {
        // The whole buffer is cleared first: a read cut inside a double-byte
        // character may leave the byte before its terminator unwritten, and
        // that byte must not bring back a piece of an earlier value.
        for (int i = 0; i < ValueText::BufferSize(); ++i) value_.Buffer()[i] = '\0';
        read = backend_->read(section_.c_str(), key, fallback, value_.Buffer(),
                              ValueText::BufferSize(), path_.c_str());
        if (!read.unreadable || !Pause(waited)) break;
    }
    if (read.unreadable) {
        fault_ = SettingsFault::Read;
        value_.Assign(fallback);
        return value_.View();
    }
    value_.Sync();
    value_.Truncate(read.length);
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

std::optional<StoredValue> SettingsFile::ReadStored(const char* key) {
    std::string_view value = ReadValue(key, kAbsentKey);
    if (Faulted()) return std::nullopt;
    if (value == kAbsentKey) return StoredValue();
    return StoredValue(ValueText(value));
}

bool SettingsFile::WriteValue(const char* key, const char* value) {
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
        if (backend_->write(section_.c_str(), key, value ? quoted.c_str() : nullptr,
                            path_.c_str())) {
            return true;
        }
        if (!Pause(waited)) break;
    }
    fault_ = SettingsFault::Write;
    return false;
}

bool MayWriteBack(bool changedByUser, const StoredValue& atStart,
                  const std::optional<StoredValue>& now) {
    if (changedByUser) return true;
    if (!now) return false;
    if (atStart.has_value() != now->has_value()) return false;
    return !atStart || atStart->View() == (*now)->View();
}

FaultMessage SettingsFaultMessage(SettingsFault fault, std::string_view filePath,
                                  std::string_view outcome) {
    FaultMessage text(fault == SettingsFault::Write ? "設定ファイルに保存できませんでした。"
                                                    : "設定ファイルを読み込めませんでした。");
    text.Append("ほかのプログラムが使用中の可能性があります。\n\n");
    text.Append(filePath).Append("\n\n").Append(outcome);
    return text;
}
