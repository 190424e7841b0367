#include "ini_profile.h"

const ProfileBackend& PlatformProfile() { return OwnProfile(); }
