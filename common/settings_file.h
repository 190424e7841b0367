#pragma once
// The tools' access to Sidebin.ini: one object per tool, one profile call per
// read or write, nothing cached. Every written value is enclosed in one pair
// of double quotes, which the reader removes again, so leading and trailing
// blanks survive a round trip.

#include <string_view>

#include "bounded_text.h"

// The profile functions behind the store. On Windows these are
// GetPrivateProfileStringA and WritePrivateProfileStringA; the native build
// has a reader and writer of the same format of its own (ini_profile.cpp).
struct ProfileBackend {
    // Reads into out (size bytes), returns the number of bytes copied.
    unsigned (*read)(const char* section, const char* key, const char* fallback, char* out,
                     unsigned size, const char* file);
    // A null value removes the key. Returns false when the file was not changed.
    bool (*write)(const char* section, const char* key, const char* value, const char* file);
};

const ProfileBackend& PlatformProfile();

class SettingsFile {
public:
    explicit SettingsFile(const ProfileBackend& backend = PlatformProfile()) : backend_(&backend) {}

#ifdef _WIN32
    // Sidebin.ini beside the Sidebin program: in the parent folder of the
    // folder that holds the running tool.
    void LocateSettingsFile();
#endif
    // The same rule for a given module path (what LocateSettingsFile applies
    // to the tool's own path).
    void LocateFromModulePath(std::string_view modulePath);
    void UseFile(std::string_view filePath) { path_.Assign(filePath); }
    const char* FilePath() const { return path_.c_str(); }

    void SetSection(std::string_view name) { section_.Assign(name); }
    const char* Section() const { return section_.c_str(); }

    // The returned text lives in the object's value buffer: the next ReadValue
    // overwrites it. A null fallback reads as the empty text.
    std::string_view ReadValue(const char* key, const char* fallback);

    // Writes "value" (quoted); a null value removes the key.
    void WriteValue(const char* key, const char* value);

private:
    const ProfileBackend* backend_;
    BoundedText<512> path_;
    BoundedText<64> section_;
    ValueText value_;
};
