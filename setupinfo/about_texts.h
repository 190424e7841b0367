#pragma once
// The about box's notice and address, in one place. Placeholders of this
// project's own: no real person, maker or web address.
inline constexpr char CopyrightNotice[] = "(C) Sidebin tools authors";
inline constexpr char WebAddress[] = "http://sidebin.invalid/";
