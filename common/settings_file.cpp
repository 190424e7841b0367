#include "settings_file.h"

#include "path_utils.h"
#include "platform_text.h"
#include "settings_keys.h"

#ifdef _WIN32
#include "dialogs.h"

void SettingsFile::LocateSettingsFile() {
    PathText module;
    Platform().moduleFileName(GetModuleHandleA(nullptr), module.Buffer(), PathText::Capacity);
    module.Sync();
    LocateFromModulePath(module);
}
#endif

void SettingsFile::LocateFromModulePath(std::string_view modulePath) {
    path_.Assign(ProgramFolderOf(modulePath)).Append(SettingsFileName);
}

std::string_view SettingsFile::ReadValue(const char* key, const char* fallback) {
    value_.Buffer()[0] = '\0';
    backend_->read(section_.c_str(), key, fallback ? fallback : "", value_.Buffer(),
                   ValueText::BufferSize(), path_.c_str());
    value_.Sync();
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

void SettingsFile::WriteValue(const char* key, const char* value) {
    if (!value) {
        backend_->write(section_.c_str(), key, nullptr, path_.c_str());
        return;
    }
    // Room for the longest value a tool holds (511 bytes read back) and its
    // own quotes, plus the pair added here. A longer value is cut before its
    // closing quote, never the quote itself: without it the value would read
    // back with the opening quote in front.
    BoundedText<1024> quoted;
    std::string_view text(value);
    quoted.Append('"').Append(text.substr(0, decltype(quoted)::Capacity - 2)).Append('"');
    backend_->write(section_.c_str(), key, quoted.c_str(), path_.c_str());
}
