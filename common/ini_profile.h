#pragma once
// Our own reader and writer of the profile file format, for the native build
// (where there are no profile functions) and for comparing against the real
// ones under Wine.

#include "settings_file.h"

const ProfileBackend& OwnProfile();
