// The main of every test program: GoogleTest's, with failures printed
// readably. The tests' texts are code page 932 bytes; GoogleTest prints a
// value as escapes and echoes an expression as the bytes of the source,
// which a UTF-8 terminal shows as "������". Every failure passes through
// ReadableFailure (tests/support/printable.h) on its way to GoogleTest's own
// printer, through the listener interface GoogleTest offers for this, so
// the recorded results (and what EXPECT_NONFATAL_FAILURE sees) stay as
// GoogleTest made them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/printable.h"

namespace {

class ReadableFailures : public testing::TestEventListener {
public:
    explicit ReadableFailures(testing::TestEventListener* printer) : printer_(printer) {}

    void OnTestPartResult(const testing::TestPartResult& result) override {
        std::string message = ReadableFailure(result.message());
        printer_->OnTestPartResult(testing::TestPartResult(result.type(), result.file_name(),
                                                           result.line_number(), message.c_str()));
    }

    // Everything else goes to the printer as it came.
    void OnTestProgramStart(const testing::UnitTest& u) override {
        printer_->OnTestProgramStart(u);
    }
    void OnTestIterationStart(const testing::UnitTest& u, int i) override {
        printer_->OnTestIterationStart(u, i);
    }
    void OnEnvironmentsSetUpStart(const testing::UnitTest& u) override {
        printer_->OnEnvironmentsSetUpStart(u);
    }
    void OnEnvironmentsSetUpEnd(const testing::UnitTest& u) override {
        printer_->OnEnvironmentsSetUpEnd(u);
    }
    void OnTestSuiteStart(const testing::TestSuite& s) override { printer_->OnTestSuiteStart(s); }
#ifndef GTEST_REMOVE_LEGACY_TEST_CASEAPI_
    void OnTestCaseStart(const testing::TestCase& s) override { printer_->OnTestCaseStart(s); }
#endif
    void OnTestStart(const testing::TestInfo& t) override { printer_->OnTestStart(t); }
    void OnTestDisabled(const testing::TestInfo& t) override { printer_->OnTestDisabled(t); }
    void OnTestEnd(const testing::TestInfo& t) override { printer_->OnTestEnd(t); }
    void OnTestSuiteEnd(const testing::TestSuite& s) override { printer_->OnTestSuiteEnd(s); }
#ifndef GTEST_REMOVE_LEGACY_TEST_CASEAPI_
    void OnTestCaseEnd(const testing::TestCase& s) override { printer_->OnTestCaseEnd(s); }
#endif
    void OnEnvironmentsTearDownStart(const testing::UnitTest& u) override {
        printer_->OnEnvironmentsTearDownStart(u);
    }
    void OnEnvironmentsTearDownEnd(const testing::UnitTest& u) override {
        printer_->OnEnvironmentsTearDownEnd(u);
    }
    void OnTestIterationEnd(const testing::UnitTest& u, int i) override {
        printer_->OnTestIterationEnd(u, i);
    }
    void OnTestProgramEnd(const testing::UnitTest& u) override { printer_->OnTestProgramEnd(u); }

private:
    std::unique_ptr<testing::TestEventListener> printer_;
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // After InitGoogleTest: the flags (--gtest_brief among them) have chosen
    // the printer by then.
    testing::TestEventListeners& listeners = testing::UnitTest::GetInstance()->listeners();
    if (testing::TestEventListener* printer = listeners.default_result_printer()) {
        listeners.Release(printer);
        listeners.Append(new ReadableFailures(printer));
    }
    return RUN_ALL_TESTS();
}
