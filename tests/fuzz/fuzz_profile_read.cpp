// Any bytes as Sidebin.ini, then reads: nothing overruns, a read fits its
// buffer, names match ignoring case, a name no line can hold reads as the
// default, and a section put in front of the file is the one that is read.
#include <fuzzer/FuzzedDataProvider.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/native/ini_profile.h"
#include "profile_probe.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    std::size_t bufferSize = input.ConsumeIntegralInRange<std::size_t>(0, 600);
    std::string section = fuzz::Name(input.ConsumeRandomLengthString(24));
    std::string key = fuzz::Name(input.ConsumeRandomLengthString(24));
    std::string file = input.ConsumeRemainingBytesAsString();

    std::string value = ini::ReadProfile(file, section, key, "fallback", bufferSize);
    if (bufferSize == 0 ? !value.empty() : value.size() > bufferSize - 1) std::abort();

    std::string upperSection = section, upperKey = key;
    for (char& c : upperSection) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (char& c : upperKey) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (ini::ReadProfile(file, upperSection, upperKey, "fallback", bufferSize) != value)
        std::abort();

    // A line break inside a name: no line of the file can hold it.
    if (ini::ReadProfile(file, section + "\nx", key, "fallback", 512) != "fallback") std::abort();

    // The first section of a name is the one read.
    std::string front = "[" + section + "]\r\n" + key + "=\"front value\"\r\n" + file;
    if (ini::ReadProfile(front, section, key, "fallback", 512) != "front value") std::abort();

    // Every name the file mentions reads without fault, within 511 bytes.
    for (const auto& [s, k] : fuzz::NamesIn(file)) {
        if (ini::ReadProfile(file, s, k, "", 512).size() > 511) std::abort();
    }
    return 0;
}
