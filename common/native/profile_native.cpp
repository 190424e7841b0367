#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <climits>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/native/ini_profile.h"

const ProfileBackend& PlatformProfile() { return OwnProfile(); }

namespace ini {

bool ReplaceWhole(const char* path, std::string_view bytes) {
    // A settings file that is a symbolic link stays one: the file it points
    // to is the one replaced.
    char resolved[PATH_MAX];
    if (realpath(path, resolved)) path = resolved;
    std::string temp = std::string(path) + "." + std::to_string(getpid()) + ".tmp";
    // The new file keeps the old one's permissions.
    mode_t mode = 0644;
    struct stat old {};
    if (stat(path, &old) == 0) mode = old.st_mode & 07777;
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
    if (fd < 0) return false;
    bool ok = true;
    for (std::size_t done = 0; ok && done < bytes.size();) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) ok = false;
        else done += static_cast<std::size_t>(n);
    }
    if (ok) ok = fsync(fd) == 0;
    if (close(fd) != 0) ok = false;
    if (ok) ok = std::rename(temp.c_str(), path) == 0;
    if (!ok) unlink(temp.c_str());
    return ok;
}

FileFacts Look(const char* path, bool first) {
    FileFacts facts;
    std::string folder(path);
    std::size_t slash = folder.rfind('/');
    folder = slash == std::string::npos ? "." : folder.substr(0, slash + 1);
    struct statvfs volume {};
    if (!first && statvfs(folder.c_str(), &volume) == 0) {
        facts.room = std::uint64_t{volume.f_bavail} * volume.f_frsize;
    }
    struct stat info {};
    if (stat(path, &info) != 0) {
        facts.exists = errno != ENOENT && errno != ENOTDIR;
        return facts;
    }
    facts.exists = true;
    facts.size = static_cast<std::uint64_t>(info.st_size);
    if (!first || !S_ISREG(info.st_mode)) return facts;
    int fd = open(path, O_RDONLY);
    if (fd < 0) return facts;
    char bytes[kFirstLookBytes];
    ssize_t got = read(fd, bytes, sizeof bytes);
    close(fd);
    // Our reader reads all three marked forms (UTF-8 as the bytes they are).
    TextForm form =
        FormOfFirstBytes(std::string_view(bytes, got > 0 ? static_cast<std::size_t>(got) : 0));
    facts.unicode = form != TextForm::Ansi && form != TextForm::NotText;
    facts.notText = form == TextForm::NotText;
    return facts;
}

}  // namespace ini

void PlatformPause(unsigned milliseconds) { usleep(milliseconds * 1000u); }
