#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/path_utils.h"
#include "common/settings_file.h"
#include "common/win32/owners.h"
#include "common/win32/platform_calls.h"
#include "common/win32/settings_turn.h"

namespace {
// The profile functions return the default both for a missing key and for a
// file they could not open, and Windows documents no last error for them.
// What tells the two apart is an open of our own, whose failures CreateFileA
// documents: a file another program holds without sharing, or locked, or
// that we may not open, exists but cannot be read now; a missing file or
// folder is a first run, not a fault.
bool OpenFailed(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_ACCESS_DENIED;
}

// Other: any other failure (a network path that cannot be reached, say):
// neither known to be busy nor known to be absent.
enum class FileState { Openable, Busy, Missing, Other };

// Opened as the profile functions open it to read: sharing both reading and
// writing, so that a program that merely has it open (the launcher reading)
// does not count as holding it.
FileState OpenToRead(const char* file, UniqueFile& handle) {
    handle.Reset(CreateFileA(file, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (handle) return FileState::Openable;
    DWORD error = GetLastError();
    if (OpenFailed(error)) return FileState::Busy;
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return FileState::Missing;
    return FileState::Other;
}

FileState ProbeFile(const char* file) {
    UniqueFile handle;
    return OpenToRead(file, handle);
}

bool IsFallback(const char* out, DWORD length, const char* fallback) {
    if (!fallback) fallback = "";
    return lstrlenA(fallback) == static_cast<int>(length) && lstrcmpA(out, fallback) == 0;
}

ProfileRead Read(const char* section, const char* key, const char* fallback, char* out,
                 unsigned size, const char* file) {
    auto profileRead =
        PlatformCall(&PlatformCalls::getPrivateProfileString, GetPrivateProfileStringA);
    SetLastError(ERROR_SUCCESS);
    DWORD length = profileRead(section, key, fallback, out, size, file);
    // Wine leaves the error of its failed open behind: a quick first sign,
    // but Windows need not, so a read that gave the default is checked by an
    // open of our own (one open more only for absent keys and busy files).
    // The same open tells a missing file, which a file there at the start
    // makes busy too: another program is between its delete and its write.
    bool unreadable = OpenFailed(GetLastError());
    bool missing = false;
    if (!unreadable && IsFallback(out, length, fallback)) {
        FileState state = ProbeFile(file);
        unreadable = state == FileState::Busy;
        missing = state == FileState::Missing;
    }
    return {length, unreadable, missing};
}

bool Write(const char* section, const char* key, const char* value, const char* file) {
    auto profileWrite =
        PlatformCall(&PlatformCalls::writePrivateProfileString, WritePrivateProfileStringA);
    if (profileWrite(section, key, value, file)) return true;
    // Removing a key where the file or its folder does not exist fails, yet
    // there is nothing to remove: the key is as absent as asked.
    return !value && ProbeFile(file) == FileState::Missing;
}

// The room on the file's volume, asked of its folder (the file itself may
// not exist yet).
std::optional<std::uint64_t> RoomFor(const char* file) {
    std::string_view folderPart = FolderOfPath(file);
    if (folderPart.empty()) return std::nullopt;
    PathText folder(folderPart);
    auto diskFreeSpace = PlatformCall(&PlatformCalls::diskFreeSpace, GetDiskFreeSpaceExA);
    ULARGE_INTEGER available{};
    if (!diskFreeSpace(folder.c_str(), &available, nullptr, nullptr)) return std::nullopt;
    return available.QuadPart;
}

// Whether the file exists and how big it is; whether it is Unicode only at
// the first look, which opens it; the room on its volume only when a write
// asks (Probe).
FileFacts LookAt(const char* file, bool first) {
    FileFacts facts;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(file, GetFileExInfoStandard, &data)) {
        DWORD error = GetLastError();
        facts.exists = error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
        facts.busy = OpenFailed(error);
        return facts;
    }
    facts.exists = true;
    facts.size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    if (!first || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return facts;
    char bytes[kFirstLookBytes];
    DWORD got = 0;
    {
        UniqueFile h;
        FileState state = OpenToRead(file, h);
        if (state != FileState::Openable) {
            facts.busy = state == FileState::Busy;
            // Deleted between the two looks: the next look tells.
            if (state == FileState::Missing) facts.exists = false;
            return facts;
        }
        if (!ReadFile(h.Get(), bytes, sizeof bytes, &got, nullptr)) got = 0;
    }
    TextForm form = FormOfFirstBytes(std::string_view(bytes, got));
    facts.unicode =
        form == TextForm::Utf16LE || form == TextForm::Utf16BE || form == TextForm::Utf8;
    facts.notText = form == TextForm::NotText;
    // Windows documents Unicode profile files, and keeps the UTF-16LE that
    // it writes itself; big-endian UTF-16 after its mark FE FF is read as
    // Unicode by Wine, but by Windows, as far as is known, as code page 932
    // text full of NUL bytes, which its writer would garble. Read as
    // Unicode, such a file lists its sections; read as code page 932 text,
    // every line after the first begins with a NUL byte and none is found.
    // A file of that form with no section at all cannot tell, and is not
    // risked either.
    if (form == TextForm::Utf16BE) {
        auto profileRead =
            PlatformCall(&PlatformCalls::getPrivateProfileString, GetPrivateProfileStringA);
        char names[64];
        if (profileRead(nullptr, nullptr, "", names, sizeof names, file) == 0) {
            facts.unicode = false;
            facts.notText = true;
        }
    }
    return facts;
}

FileFacts Probe(const char* file, bool first) {
    FileFacts facts = LookAt(file, first);
    if (!first) facts.room = RoomFor(file);
    return facts;
}

// The ANSI names as wide text, in the code page the ANSI profile functions
// convert them with.
template <std::size_t N>
bool Widen(const char* text, wchar_t (&out)[N]) {
    return MultiByteToWideChar(CP_ACP, 0, text, -1, out, static_cast<int>(N)) > 0;
}

bool KeepsCp932(const char* section, const char* key, std::string_view asRead, const char* file) {
    wchar_t wideSection[64], wideKey[64], wideFile[512];
    if (!Widen(section, wideSection) || !Widen(key, wideKey) || !Widen(file, wideFile)) {
        return false;
    }
    wchar_t value[ValueText::BufferSize()];
    SetLastError(ERROR_SUCCESS);
    DWORD length = GetPrivateProfileStringW(wideSection, wideKey, L"", value,
                                            ValueText::BufferSize(), wideFile);
    if (OpenFailed(GetLastError())) return false;
    if (length == 0) return asRead.empty();
    // Without best fit, a character the code page lacks becomes the default
    // character and says so, rather than a look-alike (e for é) that would
    // name another file; the way back catches what the flag may not.
    char narrow[2 * ValueText::BufferSize()];
    BOOL usedDefault = FALSE;
    int bytes = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, value, static_cast<int>(length),
                                    narrow, sizeof narrow, nullptr, &usedDefault);
    if (bytes <= 0 || usedDefault) return false;
    wchar_t back[ValueText::BufferSize()];
    int units = MultiByteToWideChar(CP_ACP, 0, narrow, bytes, back, ValueText::BufferSize());
    if (units != static_cast<int>(length)) return false;
    for (DWORD i = 0; i < length; ++i) {
        if (back[i] != value[i]) return false;
    }
    return std::string_view(narrow, static_cast<std::size_t>(bytes)) == asRead;
}

// The platform keeps a copy of the profile file it used last in memory;
// WritePrivateProfileStringA with the file name and the other three
// arguments null flushes that cache, as its documentation says, so the reads
// of a turn parse the file as the last tool left it. (Wine reads the file
// again whenever it is asked; the tests see the call, not its effect.)
void DropCachedCopy(const char* file) {
    PlatformCall(&PlatformCalls::writePrivateProfileString, WritePrivateProfileStringA)(
        nullptr, nullptr, nullptr, file);
}

bool TakeTurn(const char* file, unsigned milliseconds, TurnLock& lock) {
    lock = TurnLock();
    UniqueKernelHandle mutex;
    SettingsTurnName name;
    if (NameSettingsTurn(file, name)) {
        // Only the rights a turn needs: a mutex that a tool run as
        // administrator made gives a tool of the same user no more than
        // these, and asking for all of them would fail there.
        mutex.Reset(CreateMutexExW(nullptr, name.data(), 0, SYNCHRONIZE | MUTEX_MODIFY_STATE));
    }
    // Without the mutex (none could be made or opened) the tool writes as it
    // would without turns, rather than not at all.
    if (mutex) {
        DWORD waited = WaitForSingleObject(mutex.Get(), milliseconds);
        if (waited == WAIT_TIMEOUT) return false;
        // WAIT_ABANDONED: the last holder ended without giving its turn back
        // (it was killed or crashed); the mutex is ours all the same, and
        // what that tool may have left half written is the platform's.
        if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) lock.handle = mutex.Release();
    }
    DropCachedCopy(file);
    return true;
}

void EndTurn(TurnLock& lock) {
    UniqueKernelHandle mutex(static_cast<HANDLE>(lock.handle));
    lock = TurnLock();
    if (mutex) ReleaseMutex(mutex.Get());
}

// FNV-1a over the UTF-16 units: short, and the same in every process.
std::uint64_t HashUnits(const wchar_t* text, int length) {
    std::uint64_t hash = 14695981039346656037ull;
    for (int i = 0; i < length; ++i) {
        hash = (hash ^ static_cast<std::uint16_t>(text[i])) * 1099511628211ull;
    }
    return hash;
}

// A read that gave nothing is checked by an open of our own, as a read of one
// key that gave the default is.
ProfileRead SectionRead(DWORD length, const char* file) {
    bool unreadable = OpenFailed(GetLastError());
    bool missing = false;
    if (!unreadable && length == 0) {
        FileState state = ProbeFile(file);
        unreadable = state == FileState::Busy;
        missing = state == FileState::Missing;
    }
    return {length, unreadable, missing};
}

ProfileRead ReadSection(const char* section, char* out, unsigned size, const char* file) {
    auto call = PlatformCall(&PlatformCalls::getPrivateProfileSection, GetPrivateProfileSectionA);
    SetLastError(ERROR_SUCCESS);
    return SectionRead(call(section, out, size, file), file);
}

ProfileRead ReadSectionWide(const char* section, char16_t* out, unsigned size, const char* file) {
    wchar_t wideSection[64], wideFile[512];
    if (!Widen(section, wideSection) || !Widen(file, wideFile)) return {0, true, false};
    auto call =
        PlatformCall(&PlatformCalls::getPrivateProfileSectionWide, GetPrivateProfileSectionW);
    SetLastError(ERROR_SUCCESS);
    return SectionRead(call(wideSection, reinterpret_cast<wchar_t*>(out), size, wideFile), file);
}

bool WriteSection(const char* section, const char* lines, const char* file) {
    auto call =
        PlatformCall(&PlatformCalls::writePrivateProfileSection, WritePrivateProfileSectionA);
    return call(section, lines, file) != FALSE;
}

bool WriteSectionWide(const char* section, const char16_t* lines, const char* file) {
    wchar_t wideSection[64], wideFile[512];
    if (!Widen(section, wideSection) || !Widen(file, wideFile)) return false;
    auto call =
        PlatformCall(&PlatformCalls::writePrivateProfileSectionWide, WritePrivateProfileSectionW);
    return call(wideSection, reinterpret_cast<const wchar_t*>(lines), wideFile) != FALSE;
}

// Opened as the profile functions open it, and sharing its deletion too, so
// that another tool's file moved into place meanwhile is not held up.
FileBytes ReadBytes(const char* file, char* out, std::size_t size) {
    UniqueFile handle = UniqueFile(
        CreateFileA(file, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle) {
        DWORD error = GetLastError();
        return {.size = 0,
                .unreadable = error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND,
                .missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND};
    }
    LARGE_INTEGER length{};
    if (!GetFileSizeEx(handle.Get(), &length)) return {.size = 0, .unreadable = true};
    auto bytes = static_cast<std::size_t>(length.QuadPart);
    if (bytes > size) return {.size = bytes};
    for (std::size_t done = 0; done < bytes;) {
        DWORD got = 0;
        if (!ReadFile(handle.Get(), out + done, static_cast<DWORD>(bytes - done), &got, nullptr) ||
            got == 0) {
            return {.size = 0, .unreadable = true};
        }
        done += got;
    }
    return {.size = bytes};
}

// The new file is written beside the old one, flushed to disk, and renamed
// over it, so that the path holds the old file or the new one at every
// moment. A rename fails while another program has the file open without
// sharing its deletion (a read of the profile functions): the store tries
// again. The new file keeps the old one's hidden and system attributes.
bool ReplaceFile(const char* file, const char* bytes, std::size_t size) {
    BoundedText<600> temp;
    temp.Append(file).Append('.').AppendDecimal(GetCurrentProcessId()).Append(".tmp");
    DWORD attributes = GetFileAttributesA(file);
    DWORD kept = attributes == INVALID_FILE_ATTRIBUTES
                     ? 0
                     : attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                     FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    bool written = false;
    {
        UniqueFile out =
            UniqueFile(CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                   kept | FILE_ATTRIBUTE_ARCHIVE, nullptr));
        if (!out) return false;
        DWORD done = 0;
        written = WriteFile(out.Get(), bytes, static_cast<DWORD>(size), &done, nullptr) &&
                  done == size && FlushFileBuffers(out.Get());
    }
    if (written &&
        MoveFileExA(temp.c_str(), file, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return true;
    }
    DeleteFileA(temp.c_str());
    return false;
}

constexpr ProfileBackend kWin32Profile{
    Read,       Write,       PlatformPause,   Probe,        KeepsCp932,       TakeTurn,
    EndTurn,    ReadSection, ReadSectionWide, WriteSection, WriteSectionWide, ReadBytes,
    ReplaceFile};
}  // namespace

// One name per file, whatever the spelling of its path: a relative path or
// forward slashes become the full path, a short (8.3) name the long one, and
// case does not count, as it does not for the file system. The path itself
// cannot be the name (a mutex name holds no backslash and at most MAX_PATH
// characters), so the name holds a hash of it. Local\ is the namespace of
// the user's session: every tool the launcher starts runs in it, and another
// session (another user signed in) can then neither see the mutex nor hold
// it to keep our tools waiting; a file shared between two sessions is
// written by each without turns, like a file written by another program.
bool NameSettingsTurn(const char* file, SettingsTurnName& name) {
    wchar_t wide[512], full[1024], longer[1024], upper[1024];
    if (MultiByteToWideChar(CP_ACP, 0, file, -1, wide, 512) <= 0) return false;
    DWORD length = GetFullPathNameW(wide, 1024, full, nullptr);
    if (length == 0 || length >= 1024) return false;
    // A file not there yet (a first run) keeps the name it is given.
    const wchar_t* path = full;
    DWORD longLength = GetLongPathNameW(full, longer, 1024);
    if (longLength > 0 && longLength < 1024) {
        path = longer;
        length = longLength;
    }
    int units = LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, path, static_cast<int>(length),
                             upper, 1024);
    if (units <= 0) return false;
    std::uint64_t hash = HashUnits(upper, units);
    constexpr wchar_t kPrefix[] = L"Local\\SidebinSettingsTurn-";
    std::size_t at = 0;
    for (wchar_t c : std::wstring_view(kPrefix)) name[at++] = c;
    for (int shift = 60; shift >= 0; shift -= 4) {
        name[at++] = L"0123456789abcdef"[(hash >> shift) & 0xF];
    }
    name[at] = L'\0';
    return true;
}

const ProfileBackend& PlatformProfile() { return kWin32Profile; }

// Tests that hold the file through a whole case shorten the wait through the
// platform seam.
void PlatformPause(unsigned milliseconds) {
    PlatformCall(&PlatformCalls::pause, Sleep)(milliseconds);
}
