#pragma once
// A check that a helper makes is told with the line that called the helper:
// a helper takes `std::source_location caller = std::source_location::current()`
// and opens a CallerTrace first, so that its failures read
//   busy_file_test.cpp:648: called from here
// under the helper's own line.

#include <gtest/gtest.h>

#include <source_location>

class CallerTrace {
public:
    explicit CallerTrace(std::source_location caller)
        : trace_(caller.file_name(), static_cast<int>(caller.line()), "called from here") {}

private:
    testing::ScopedTrace trace_;
};
