// What a released program carries besides its code, read back from the built
// files the way Windows reads them: the version resource (the file's
// properties page), the common controls manifest (only where the program
// wants visual styles), the about box's icon 101 (the first icon of
// setupinfo.exe, which Explorer shows for the file), the size budget and the
// DLLs it imports.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "tests/support/win_support.h"

namespace {

struct Program {
    const char* file;
    const char* description;  // the tool's role, as its properties page shows it
    bool manifest;            // carries the common controls 6 manifest
    bool icon;                // carries the icon group 101
    // The requestedExecutionLevel its manifest declares; none: it declares
    // none, and Windows virtualises its writes under C:\Program Files as it
    // does the launcher's.
    const char* executionLevel;
    // What it imports, so what is loaded when it starts: what its window
    // needs and nothing more. Dialogs, COM and drops are loaded on first use;
    // msvcrt is the C run time every mingw program imports.
    std::vector<std::string> startupDlls;
};

const std::vector<std::string> kWindowDlls = {"gdi32.dll", "kernel32.dll", "msvcrt.dll",
                                              "user32.dll"};
std::vector<std::string> With(std::vector<std::string> dlls, const char* more) {
    dlls.push_back(more);
    std::sort(dlls.begin(), dlls.end());
    return dlls;
}

const Program kPrograms[] = {
    // The item icon comes from the shell when the window opens.
    {.file = "itemprop.exe", .description = "Sidebin item property editor", .manifest = false,
     .icon = false, .executionLevel = nullptr, .startupDlls = With(kWindowDlls, "shell32.dll")},
    // The manifest's version 6 controls.
    {.file = "additem.exe", .description = "Sidebin new item wizard", .manifest = true,
     .icon = false, .executionLevel = nullptr, .startupDlls = With(kWindowDlls, "comctl32.dll")},
    // The list view.
    {.file = "fileropt.exe", .description = "Sidebin filer options editor", .manifest = false,
     .icon = false, .executionLevel = nullptr, .startupDlls = With(kWindowDlls, "comctl32.dll")},
    // "setup" in its name: installer detection would ask for elevation.
    {.file = "setupinfo.exe", .description = "Sidebin setup and version window", .manifest = true,
     .icon = true, .executionLevel = "asInvoker", .startupDlls = With(kWindowDlls, "comctl32.dll")},
    // A console program: no window, and ShellExecuteA is its job.
    {.file = "restart.exe", .description = "Sidebin restarter", .manifest = true, .icon = false,
     .executionLevel = nullptr, .startupDlls = {"kernel32.dll", "msvcrt.dll", "shell32.dll"}},
};

std::string ProgramPath(const Program& p) { return DistToolsFolder() + p.file; }

// The one version, read from the source tree at run time, so that a program
// left over from an older version fails here.
std::string SourceVersion() {
    std::string text = ReadFileBytes(BuildFolder("SOURCE") + "VERSION");
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    return text;
}

// major.minor.patch as the two 32-bit halves of a binary version (build 0).
bool BinaryVersion(const std::string& text, DWORD& ms, DWORD& ls) {
    unsigned a = 0, b = 0, c = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%u.%u.%u%c", &a, &b, &c, &tail) != 3) return false;
    ms = MAKELONG(b, a);
    ls = MAKELONG(0, c);
    return true;
}

class VersionBlock {
public:
    explicit VersionBlock(const std::string& path) {
        DWORD handle = 0;
        DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
        if (size == 0) return;
        data_.resize(size);
        if (!GetFileVersionInfoA(path.c_str(), 0, size, data_.data())) data_.clear();
    }
    bool Present() const { return !data_.empty(); }
    const VS_FIXEDFILEINFO* Fixed() {
        void* value = nullptr;
        UINT length = 0;
        if (!VerQueryValueA(data_.data(), "\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO))
            return nullptr;
        return static_cast<const VS_FIXEDFILEINFO*>(value);
    }
    // The first translation, as "LLLLCCCC" (language, code page).
    std::string Translation() {
        void* value = nullptr;
        UINT length = 0;
        if (!VerQueryValueA(data_.data(), "\\VarFileInfo\\Translation", &value, &length) || length < 4)
            return "";
        const WORD* pair = static_cast<const WORD*>(value);
        char text[9];
        std::snprintf(text, sizeof text, "%04X%04X", pair[0], pair[1]);
        return text;
    }
    // A string value of the block the translation names; "<missing>" when absent.
    std::string String(const char* name) {
        std::string query = "\\StringFileInfo\\" + Translation() + "\\" + name;
        void* value = nullptr;
        UINT length = 0;
        if (!VerQueryValueA(data_.data(), query.c_str(), &value, &length) || value == nullptr)
            return "<missing>";
        return static_cast<const char*>(value);
    }
private:
    std::vector<char> data_;
};

// The program's resources as Windows sees them, without running it.
class Resources {
public:
    explicit Resources(const std::string& path)
        : module_(LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {}
    ~Resources() {
        if (module_) FreeLibrary(module_);
    }
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;
    bool Loaded() const { return module_ != nullptr; }

    // Names of one type in the order of the resource directory; numbers as
    // "#n", the way the resource compiler and the shell write them.
    std::vector<std::string> Names(LPCSTR type) const {
        std::vector<std::string> names;
        EnumResourceNamesA(module_, type, CollectName, reinterpret_cast<LONG_PTR>(&names));
        return names;
    }
    std::set<std::string> Types() const {
        std::set<std::string> types;
        EnumResourceTypesA(module_, CollectType, reinterpret_cast<LONG_PTR>(&types));
        return types;
    }
    std::string Bytes(LPCSTR type, LPCSTR name) const {
        HRSRC found = FindResourceA(module_, name, type);
        if (!found) return "";
        HGLOBAL loaded = LoadResource(module_, found);
        const char* data = static_cast<const char*>(LockResource(loaded));
        return data ? std::string(data, SizeofResource(module_, found)) : "";
    }
private:
    static std::string NameText(LPCSTR name) {
        return IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name))
                                    : std::string(name);
    }
    static BOOL CALLBACK CollectName(HMODULE, LPCSTR, LPSTR name, LONG_PTR out) {
        reinterpret_cast<std::vector<std::string>*>(out)->push_back(NameText(name));
        return TRUE;
    }
    static BOOL CALLBACK CollectType(HMODULE, LPSTR type, LONG_PTR out) {
        reinterpret_cast<std::set<std::string>*>(out)->insert(NameText(type));
        return TRUE;
    }
    HMODULE module_;
};

std::string TypeName(LPCSTR type) {
    return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(type));
}

// The DLL names of the import directory, read from the file's bytes.
std::vector<std::string> ImportedDlls(const std::string& image) {
    std::vector<std::string> dlls;
    auto at = [&](size_t offset, size_t size) { return offset + size <= image.size(); };
    if (!at(0, sizeof(IMAGE_DOS_HEADER))) return dlls;
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image.data());
    if (!at(dos->e_lfanew, sizeof(IMAGE_NT_HEADERS32))) return dlls;
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(image.data() + dos->e_lfanew);
    const IMAGE_SECTION_HEADER* sections = IMAGE_FIRST_SECTION(nt);
    auto fileOffset = [&](DWORD rva) -> size_t {
        for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i) {
            const IMAGE_SECTION_HEADER& s = sections[i];
            if (rva >= s.VirtualAddress && rva < s.VirtualAddress + s.SizeOfRawData)
                return rva - s.VirtualAddress + s.PointerToRawData;
        }
        return image.size();
    };
    DWORD rva = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
    for (size_t offset = fileOffset(rva); at(offset, sizeof(IMAGE_IMPORT_DESCRIPTOR));
         offset += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
        const auto* entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(image.data() + offset);
        if (entry->Name == 0) break;
        size_t name = fileOffset(entry->Name);
        if (name >= image.size()) break;
        std::string dll(image.data() + name, strnlen(image.data() + name, image.size() - name));
        std::transform(dll.begin(), dll.end(), dll.begin(), [](unsigned char c) { return std::tolower(c); });
        dlls.push_back(dll);
    }
    return dlls;
}

class ProgramTest : public ::testing::TestWithParam<Program> {};

TEST_P(ProgramTest, VersionResourceCarriesTheOneVersionAndTheRole) {
    const Program& p = GetParam();
    const std::string version = SourceVersion();
    DWORD ms = 0, ls = 0;
    ASSERT_TRUE(BinaryVersion(version, ms, ls)) << "VERSION holds '" << version << "'";

    VersionBlock block(ProgramPath(p));
    ASSERT_TRUE(block.Present()) << p.file << " has no version resource";
    const VS_FIXEDFILEINFO* fixed = block.Fixed();
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, ms);
    EXPECT_EQ(fixed->dwFileVersionLS, ls);
    EXPECT_EQ(fixed->dwProductVersionMS, ms);
    EXPECT_EQ(fixed->dwProductVersionLS, ls);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
    EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u) << "no debug or pre-release flag";

    EXPECT_EQ(block.Translation(), "040904B0");
    EXPECT_EQ(block.String("FileVersion"), version);
    EXPECT_EQ(block.String("ProductVersion"), version);
    EXPECT_EQ(block.String("FileDescription"), p.description);
    EXPECT_EQ(block.String("OriginalFilename"), p.file);
    EXPECT_EQ(block.String("ProductName"), "Sidebin tools");
}

// The resource types are exactly the version plus what each program had
// before: setupinfo its icon and manifest, additem and restart their manifest.
TEST_P(ProgramTest, CarriesOnlyItsOwnResources) {
    const Program& p = GetParam();
    Resources res(ProgramPath(p));
    ASSERT_TRUE(res.Loaded()) << p.file;

    std::set<std::string> expected = {TypeName(RT_VERSION)};
    if (p.manifest) expected.insert(TypeName(RT_MANIFEST));
    if (p.icon) expected.insert({TypeName(RT_ICON), TypeName(RT_GROUP_ICON)});
    EXPECT_EQ(res.Types(), expected);
    EXPECT_EQ(res.Names(RT_VERSION), std::vector<std::string>{"#1"});
}

TEST_P(ProgramTest, ManifestAsksForCommonControlsSixOnlyWhereWanted) {
    const Program& p = GetParam();
    Resources res(ProgramPath(p));
    ASSERT_TRUE(res.Loaded()) << p.file;
    if (!p.manifest) {
        EXPECT_TRUE(res.Names(RT_MANIFEST).empty()) << p.file << " must keep the classic controls";
        return;
    }
    // Identifier 1 is the manifest the loader applies to a program.
    ASSERT_EQ(res.Names(RT_MANIFEST), std::vector<std::string>{"#1"});
    const std::string manifest = res.Bytes(RT_MANIFEST, MAKEINTRESOURCEA(1));
    EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\""), std::string::npos);
    EXPECT_NE(manifest.find("version=\"6.0.0.0\""), std::string::npos);
    EXPECT_NE(manifest.find("processorArchitecture=\"x86\""), std::string::npos);
    EXPECT_NE(manifest.find("publicKeyToken=\"6595b64144ccf1df\""), std::string::npos);
}

// Installer detection asks for administrator rights before a 32-bit
// program starts whose name holds "setup", "install" or "update" and whose
// manifest declares no execution level; a declared level turns it off.
TEST_P(ProgramTest, DeclaresItsExecutionLevelOnlyWhereWanted) {
    const Program& p = GetParam();
    Resources res(ProgramPath(p));
    ASSERT_TRUE(res.Loaded()) << p.file;
    const std::string manifest =
        res.Names(RT_MANIFEST).empty() ? "" : res.Bytes(RT_MANIFEST, MAKEINTRESOURCEA(1));
    std::size_t element = manifest.find("<requestedExecutionLevel");
    if (!p.executionLevel) {
        EXPECT_EQ(element, std::string::npos) << p.file;
        EXPECT_EQ(manifest.find("trustInfo"), std::string::npos) << p.file;
        return;
    }
    ASSERT_NE(element, std::string::npos) << p.file;
    const std::string tag = manifest.substr(element, manifest.find('>', element) - element);
    EXPECT_NE(tag.find(std::string("level=\"") + p.executionLevel + "\""), std::string::npos)
        << tag;
    EXPECT_NE(tag.find("uiAccess=\"false\""), std::string::npos) << tag;
    EXPECT_NE(manifest.find("<trustInfo xmlns=\"urn:schemas-microsoft-com:asm.v3\">"),
              std::string::npos);
    EXPECT_LT(manifest.find("<requestedPrivileges>"), element);
}

#pragma pack(push, 2)
struct IconGroupHeader {
    WORD reserved, type, count;
};
struct IconGroupEntry {
    BYTE width, height, colors, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

TEST_P(ProgramTest, IconOneHundredOneIsTheFirstIconOfSetupinfo) {
    const Program& p = GetParam();
    Resources res(ProgramPath(p));
    ASSERT_TRUE(res.Loaded()) << p.file;
    const std::vector<std::string> groups = res.Names(RT_GROUP_ICON);
    if (!p.icon) {
        EXPECT_TRUE(groups.empty()) << p.file;
        return;
    }
    ASSERT_FALSE(groups.empty());
    EXPECT_EQ(groups.front(), "#101");
    // One 32 x 32 image.
    const std::string group = res.Bytes(RT_GROUP_ICON, MAKEINTRESOURCEA(101));
    ASSERT_GE(group.size(), sizeof(IconGroupHeader) + sizeof(IconGroupEntry));
    const auto* header = reinterpret_cast<const IconGroupHeader*>(group.data());
    EXPECT_EQ(header->type, 1);
    ASSERT_EQ(header->count, 1);
    const auto* entry = reinterpret_cast<const IconGroupEntry*>(group.data() + sizeof *header);
    EXPECT_EQ(entry->width, 32);
    EXPECT_EQ(entry->height, 32);
    EXPECT_FALSE(res.Bytes(RT_ICON, MAKEINTRESOURCEA(entry->id)).empty());
    // The shell's view: the file's first icon is the about box's icon.
    HICON first = ExtractIconA(GetModuleHandleA(nullptr), ProgramPath(p).c_str(), 0);
    EXPECT_NE(first, nullptr);
    EXPECT_NE(reinterpret_cast<ULONG_PTR>(first), 1u);
    if (first && reinterpret_cast<ULONG_PTR>(first) != 1) DestroyIcon(first);
    EXPECT_EQ(reinterpret_cast<ULONG_PTR>(ExtractIconA(GetModuleHandleA(nullptr), ProgramPath(p).c_str(),
                                                       static_cast<UINT>(-1))),
              groups.size());
}

// Each program is a few tens of KB and needs no DLL of the compiler's run
// time: it runs from a copied tools folder on any Windows.
TEST_P(ProgramTest, StaysUnderSixtyFourKilobytesImportingSystemDllsOnly) {
    const Program& p = GetParam();
    const std::string image = ReadFileBytes(ProgramPath(p));
    ASSERT_FALSE(image.empty()) << p.file;
    EXPECT_LT(image.size(), 64u * 1024u) << p.file;

    const std::set<std::string> system = {"kernel32.dll", "user32.dll", "gdi32.dll", "comctl32.dll",
                                          "comdlg32.dll", "shell32.dll", "ole32.dll", "oleaut32.dll",
                                          "advapi32.dll", "shlwapi.dll", "msvcrt.dll"};
    std::vector<std::string> dlls = ImportedDlls(image);
    EXPECT_FALSE(dlls.empty()) << p.file;
    for (const std::string& dll : dlls) EXPECT_TRUE(system.count(dll)) << p.file << " imports " << dll;
    std::sort(dlls.begin(), dlls.end());
    EXPECT_EQ(dlls, p.startupDlls) << p.file << ": the DLLs loaded at start";
}

std::string ProgramName(const ::testing::TestParamInfo<Program>& param) {
    std::string name = param.param.file;
    return name.substr(0, name.find('.'));
}

INSTANTIATE_TEST_SUITE_P(Release, ProgramTest, ::testing::ValuesIn(kPrograms), ProgramName);

}  // namespace
