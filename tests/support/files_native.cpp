#include "tests/support/files.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    return !out.fail();
}

bool FileExists(const std::string& path) {
    std::error_code ignored;
    return fs::exists(path, ignored);
}

void MakeFolders(const std::string& path) {
    std::error_code ignored;
    fs::create_directories(path, ignored);
}

void RemoveTree(const std::string& path) {
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

TempFolder::TempFolder(const char* tag) {
    static int counter = 0;
    fs::path folder =
        fs::temp_directory_path() / ("sb-" + std::string(tag) + "-" + std::to_string(getpid()) +
                                     "-" + std::to_string(++counter));
    path_ = folder.string() + "/";
    RemoveTree(path_);
    MakeFolders(path_);
}

TempFolder::~TempFolder() { RemoveTree(path_); }
