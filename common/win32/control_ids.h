#pragma once
// How a tool's list of controls (<tool>_ids.h) becomes its enum: each row
// X(name, number) an enumerator.
#define SIDEBIN_CONTROL_ID(name, number) name = (number),
