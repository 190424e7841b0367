// The resources of the built programs: the icon of setupinfo, and which
// programs carry the common controls 6 manifest. Checks every program in the
// dist folder, so it holds however many of the tools a build has made.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "setupinfo/setupinfo_ids.h"
#include "tests/support/win_support.h"

namespace {

// The programs that carry the manifest; every other one carries none.
const std::set<std::string> kWithManifest = {"setupinfo.exe", "additem.exe", "restart.exe"};

std::vector<std::string> ProgramsInDist() {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((DistToolsFolder() + "*.exe").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        std::string name = found.cFileName;
        CharLowerA(name.data());
        names.push_back(name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

// A program's resources, read as data (nothing of it runs).
class ResourceFile {
public:
    explicit ResourceFile(const std::string& path)
        : module_(LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {}
    ~ResourceFile() {
        if (module_) FreeLibrary(module_);
    }
    ResourceFile(const ResourceFile&) = delete;
    ResourceFile& operator=(const ResourceFile&) = delete;
    bool Loaded() const { return module_ != nullptr; }

    std::string Bytes(LPCSTR type, LPCSTR name) const {
        HRSRC found = FindResourceA(module_, name, type);
        if (!found) return "";
        HGLOBAL loaded = LoadResource(module_, found);
        const char* data = static_cast<const char*>(LockResource(loaded));
        return data ? std::string(data, SizeofResource(module_, found)) : "";
    }
    // Identifiers of every resource of the type, in the file's order.
    std::vector<ULONG_PTR> Names(LPCSTR type) const {
        std::vector<ULONG_PTR> names;
        EnumResourceNamesA(module_, type, Collect, reinterpret_cast<LONG_PTR>(&names));
        return names;
    }

private:
    static BOOL CALLBACK Collect(HMODULE, LPCSTR, LPSTR name, LONG_PTR parameter) {
        reinterpret_cast<std::vector<ULONG_PTR>*>(parameter)->push_back(
            IS_INTRESOURCE(name) ? reinterpret_cast<ULONG_PTR>(name) : ~ULONG_PTR{0});
        return TRUE;
    }
    HMODULE module_;
};

TEST(ProgramResources, ManifestInSetupinfoAdditemAndRestartOnly) {
    std::vector<std::string> programs = ProgramsInDist();
    std::set<std::string> present(programs.begin(), programs.end());
    // This build always makes the two of its own folder.
    EXPECT_TRUE(present.count("setupinfo.exe"));
    EXPECT_TRUE(present.count("restart.exe"));
    for (const std::string& name : programs) {
        ResourceFile file(DistToolsFolder() + name);
        ASSERT_TRUE(file.Loaded()) << name;
        std::vector<ULONG_PTR> manifests = file.Names(RT_MANIFEST);
        if (!kWithManifest.count(name)) {
            EXPECT_TRUE(manifests.empty()) << name << " carries a manifest";
            continue;
        }
        // The one a process takes at its start: identifier 1.
        ASSERT_EQ(manifests, std::vector<ULONG_PTR>{1}) << name;
        std::string manifest = file.Bytes(RT_MANIFEST, MAKEINTRESOURCEA(1));
        EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\""), std::string::npos) << name;
        EXPECT_NE(manifest.find("version=\"6.0.0.0\""), std::string::npos) << name;
        EXPECT_NE(manifest.find("processorArchitecture=\"x86\""), std::string::npos) << name;
        EXPECT_NE(manifest.find("publicKeyToken=\"6595b64144ccf1df\""), std::string::npos) << name;
    }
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

TEST(ProgramResources, SetupinfoIconGroup101IsOne32By32ImageAndTheFirstIcon) {
    std::string path = DistToolsFolder() + "setupinfo.exe";
    ResourceFile file(path);
    ASSERT_TRUE(file.Loaded());
    std::vector<ULONG_PTR> groups = file.Names(RT_GROUP_ICON);
    ASSERT_FALSE(groups.empty());
    EXPECT_EQ(groups.front(), static_cast<ULONG_PTR>(SETUPINFO_ICON));  // the file's first icon
    std::string group = file.Bytes(RT_GROUP_ICON, MAKEINTRESOURCEA(SETUPINFO_ICON));
    ASSERT_GE(group.size(), sizeof(IconGroupHeader) + sizeof(IconGroupEntry));
    const auto* header = reinterpret_cast<const IconGroupHeader*>(group.data());
    EXPECT_EQ(header->type, 1);
    ASSERT_EQ(header->count, 1);
    const auto* entry = reinterpret_cast<const IconGroupEntry*>(group.data() + sizeof *header);
    EXPECT_EQ(entry->width, 32);
    EXPECT_EQ(entry->height, 32);
    EXPECT_FALSE(file.Bytes(RT_ICON, MAKEINTRESOURCEA(entry->id)).empty());

    // What the shell shows for the program is that icon.
    HICON shown = nullptr;
    EXPECT_EQ(ExtractIconExA(path.c_str(), 0, &shown, nullptr, 1), 1u);
    if (shown) DestroyIcon(shown);
}

}  // namespace
