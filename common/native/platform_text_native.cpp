#include "common/platform_text.h"

#include "common/cp932.h"

bool IsLeadByte(unsigned char value) { return IsCp932LeadByte(value); }

bool EqualsNoCase(std::string_view a, std::string_view b) { return EqualsNoCaseCp932(a, b); }
