#pragma once
// A profile backend without the calls of whole sections: the store then
// reads and writes the open-with list key by key, as it does where whole
// sections cannot be had.

#include "common/settings_file.h"

inline ProfileBackend KeyByKey(ProfileBackend backend) {
    backend.readSection = nullptr;
    backend.readSectionWide = nullptr;
    backend.writeSection = nullptr;
    backend.writeSectionWide = nullptr;
    backend.readBytes = nullptr;
    backend.replaceFile = nullptr;
    return backend;
}
