#include "common/win32/platform_calls.h"

namespace {
PlatformCalls g_overrides;
}  // namespace

const PlatformCalls& PlatformOverrides() { return g_overrides; }

ScopedPlatformCalls::ScopedPlatformCalls() : saved_(g_overrides) {}
ScopedPlatformCalls::~ScopedPlatformCalls() { g_overrides = saved_; }
PlatformCalls* ScopedPlatformCalls::operator->() { return &g_overrides; }
