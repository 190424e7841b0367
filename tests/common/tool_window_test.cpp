// The window shell, in this process, with a small tool of the test's own.
#include "common/shell/tool_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/settings_file.h"
#include "common/shell/message_box.h"
#include "common/shell/pickers.h"
#include "tests/support/win_support.h"

namespace {

enum : WORD { IdField = 1000, IdOk = 1001, IdIcon = 1002 };

std::vector<std::string> g_events;
bool g_loadGoesOn = true;

bool Load() {
    g_events.push_back("load");
    return g_loadGoesOn;
}
void Close() { g_events.push_back("close"); }
void OnField() { g_events.push_back("field"); }

// clang-format off
constexpr ControlSpec kLayout[] = {
    {.id = IdField, .cls = "EDIT", .text = "abc", .exStyle = WS_EX_CLIENTEDGE,
     .style = ES_AUTOHSCROLL, .x = 12, .y = 10, .width = 100, .height = 21},
    {.id = IdOk, .cls = "BUTTON", .text = "OK", .exStyle = 0, .style = 0,
     .x = 12, .y = 40, .width = 88, .height = 21},
    {.id = IdIcon, .cls = "STATIC", .text = "", .exStyle = 0,
     .style = SS_ICON, .x = 120, .y = 10, .width = 32, .height = 32},
};
// clang-format on

constexpr CommandRoute kCommands[] = {
    {IdField, BN_CLICKED, OnField},
    {IdOk, BN_CLICKED, CloseTool},
};

constexpr ToolWindowSpec kSpec{
    .caption = "プロパティ",
    .exStyle = 0,
    .style = WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
    .width = 360,
    .height = 410,
    .layout = kLayout,
    .commands = kCommands,
    .load = Load,
    .close = Close,
};

class ToolWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_events.clear();
        StartToolWindow(kSpec);
    }
    void TearDown() override { EndToolWindow(); }
};

TEST_F(ToolWindowTest, BuildsTheControlsInOrderThenLoads) {
    EXPECT_EQ(g_events, std::vector<std::string>{"load"});
    HWND main = MainWindow();
    ASSERT_NE(main, nullptr);
    char cls[64] = {};
    GetClassNameA(main, cls, sizeof cls);
    EXPECT_STREQ(cls, "NORMAL0");
    EXPECT_EQ(WindowTextOf(main), "プロパティ");
    SIZE size = WindowSize(main);
    EXPECT_EQ(size.cx, 360);
    EXPECT_EQ(size.cy, 410);
    EXPECT_EQ(ControlText(IdField), "abc");
    // Creation order is sibling order, and every control has the UI font.
    EXPECT_EQ(GetWindow(main, GW_CHILD), Control(IdField));
    // The rows name only their own styles; every control is a visible child.
    for (WORD id : {IdField, IdOk, IdIcon}) {
        LONG style = GetWindowLongA(Control(id), GWL_STYLE);
        EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE), WS_CHILD | WS_VISIBLE) << id;
    }
    EXPECT_EQ(GetWindow(Control(IdField), GW_HWNDNEXT), Control(IdOk));
    for (WORD id : {IdField, IdOk}) {  // an icon static keeps no font in Wine
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(Control(id), WM_GETFONT, 0, 0)), UiFont());
    }
    LOGFONTA font{};
    GetObjectA(UiFont(), sizeof font, &font);
    EXPECT_EQ(font.lfHeight, -12);
    EXPECT_EQ(font.lfCharSet, SHIFTJIS_CHARSET);
    EXPECT_STREQ(font.lfFaceName, "ＭＳ Ｐゴシック");
    WNDCLASSEXA dialogClass{};
    dialogClass.cbSize = sizeof dialogClass;
    EXPECT_TRUE(GetClassInfoExA(GetModuleHandleA(nullptr), "NORMALDLG", &dialogClass));
    EXPECT_EQ(dialogClass.style, static_cast<UINT>(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS));
}

TEST_F(ToolWindowTest, RoutesOnlyTheNamedNotificationCode) {
    g_events.clear();
    SendCommand(IdField, EN_CHANGE);
    SendCommand(IdField, BN_DOUBLECLICKED);
    SendCommand(999, BN_CLICKED);
    EXPECT_TRUE(g_events.empty());
    Click(IdField);
    EXPECT_EQ(g_events, std::vector<std::string>{"field"});
}

TEST_F(ToolWindowTest, EndingButtonClosesOnceAndLeavesTheWindow) {
    g_events.clear();
    Click(IdOk);
    EXPECT_TRUE(ToolClosed());
    EXPECT_TRUE(IsWindow(MainWindow()));
    EXPECT_TRUE(QuitPosted());
    // The process would exit now; a later destruction does not save again.
    DestroyWindow(MainWindow());
    EXPECT_EQ(g_events, std::vector<std::string>{"close"});
}

TEST_F(ToolWindowTest, CloseBoxDestroysAndClosesOnce) {
    g_events.clear();
    SendMessageA(MainWindow(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(MainWindow()));
    EXPECT_TRUE(QuitPosted());
    EXPECT_EQ(g_events, std::vector<std::string>{"close"});
}

// Windows ends a session with WM_QUERYENDSESSION to every top-level window,
// then WM_ENDSESSION; once that returns, the process may be ended without
// WM_DESTROY. So the close routine runs within WM_ENDSESSION, once.
TEST_F(ToolWindowTest, SessionEndClosesOnceWithinEndSession) {
    g_events.clear();
    EXPECT_EQ(SendMessageA(MainWindow(), WM_QUERYENDSESSION, 0, 0), TRUE);
    EXPECT_TRUE(g_events.empty());
    EXPECT_FALSE(SessionEnded());
    SendMessageA(MainWindow(), WM_ENDSESSION, TRUE, 0);
    EXPECT_EQ(g_events, std::vector<std::string>{"close"});
    EXPECT_TRUE(SessionEnded());
    EXPECT_TRUE(QuitPosted());
    // Whatever still reaches the window does not close again.
    SendMessageA(MainWindow(), WM_ENDSESSION, TRUE, 0);
    Click(IdOk);
    SendMessageA(MainWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(g_events, std::vector<std::string>{"close"});
}

// WM_ENDSESSION with FALSE: another program refused the end, the session
// goes on and so does the tool.
TEST_F(ToolWindowTest, CancelledSessionEndChangesNothing) {
    g_events.clear();
    EXPECT_EQ(
        SendMessageA(MainWindow(), WM_QUERYENDSESSION, 0, static_cast<LPARAM>(ENDSESSION_LOGOFF)),
        TRUE);
    SendMessageA(MainWindow(), WM_ENDSESSION, FALSE, 0);
    EXPECT_TRUE(g_events.empty());
    EXPECT_FALSE(ToolClosed());
    EXPECT_FALSE(SessionEnded());
    EXPECT_FALSE(QuitPosted());
    Click(IdOk);
    EXPECT_EQ(g_events, std::vector<std::string>{"close"});
}

int g_boxCount = 0;
int WINAPI CountBox(HWND, LPCSTR, LPCSTR, UINT) {
    ++g_boxCount;
    return IDOK;
}

// Nobody can answer a box once the session ends: it would only hold the end.
TEST_F(ToolWindowTest, NoBoxAfterSessionEnd) {
    ScopedPlatformCalls calls;
    calls->messageBox = CountBox;
    g_boxCount = 0;
    ShowNotice(MainWindow(), "before");
    EXPECT_EQ(g_boxCount, 1);
    SendMessageA(MainWindow(), WM_ENDSESSION, TRUE, 0);
    ShowNotice(MainWindow(), "after");
    ShowPlainBox(nullptr, "after");
    EXPECT_EQ(g_boxCount, 1);
}

// ---- a box or a picker open as the session ends ----
// The user signs out without answering: WM_ENDSESSION reaches the window
// through the box's own loop, inside the call that showed it, and the quit
// message the close posts then ends the box (which answers 0).

enum class BoxIn { Nothing, Load, Handler, Close };
BoxIn g_boxIn = BoxIn::Nothing;

void SessionEndsNow() { SendMessageA(MainWindow(), WM_ENDSESSION, TRUE, 0); }

int WINAPI BoxWhileTheSessionEnds(HWND, LPCSTR text, LPCSTR, UINT) {
    g_events.push_back(std::string("box: ") + text);
    SessionEndsNow();
    return 0;
}

bool LoadWithBox() {
    g_events.push_back("load");
    if (g_boxIn == BoxIn::Load) ShowNotice(MainWindow(), "load");
    return true;
}
void CloseWithBox() {
    g_events.push_back("close");
    if (g_boxIn == BoxIn::Close) ShowNotice(MainWindow(), "close");
}
void HandlerWithBox() {
    ShowNotice(MainWindow(), "handler");
    g_events.push_back(ToolClosed() ? "handler resumed, closed" : "handler resumed, open");
}

constexpr CommandRoute kBoxCommands[] = {
    {IdField, BN_CLICKED, HandlerWithBox},
    {IdOk, BN_CLICKED, CloseTool},
};

// The same window, its routines showing boxes.
constexpr ToolWindowSpec kBoxSpec = [] {
    ToolWindowSpec spec = kSpec;
    spec.commands = kBoxCommands;
    spec.load = LoadWithBox;
    spec.close = CloseWithBox;
    return spec;
}();

class SessionEndWithBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_events.clear();
        calls_->messageBox = BoxWhileTheSessionEnds;
    }
    void TearDown() override {
        EndToolWindow();
        g_boxIn = BoxIn::Nothing;
    }
    ScopedPlatformCalls calls_;
};

// The close runs inside the handler's box; the handler resumes once the box
// is gone and finds the tool closed, so it writes nothing more.
TEST_F(SessionEndWithBoxTest, AHandlersBoxWaitingDoesNotKeepTheCloseFromRunning) {
    g_boxIn = BoxIn::Handler;
    StartToolWindow(kBoxSpec);
    Click(IdField);
    EXPECT_EQ(g_events, (std::vector<std::string>{"load", "box: handler", "close",
                                                  "handler resumed, closed"}));
    EXPECT_TRUE(QuitPosted());
    Click(IdOk);
    EXPECT_EQ(g_events.back(), "handler resumed, closed") << "closed twice";
}

// Closing's own box tells of a save the file did not take: the session end
// runs the close routine once more (the file may be free now), and only once.
TEST_F(SessionEndWithBoxTest, ClosingsOwnBoxWaitingRunsTheCloseOnceMore) {
    g_boxIn = BoxIn::Close;
    StartToolWindow(kBoxSpec);
    Click(IdOk);
    EXPECT_EQ(g_events, (std::vector<std::string>{"load", "close", "box: close", "close"}));
    EXPECT_TRUE(QuitPosted());
    SessionEndsNow();
    SendMessageA(MainWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(g_events.size(), 4u) << "closed a third time";
}

// A box of the load routine: nothing has been shown to edit and the state
// the close routine saves from is not all read, so the tool ends without it.
TEST_F(SessionEndWithBoxTest, ABoxOfTheLoadEndsTheToolWithoutItsClose) {
    g_boxIn = BoxIn::Load;
    EXPECT_EQ(StartToolWindow(kBoxSpec), nullptr);
    EXPECT_EQ(g_events, (std::vector<std::string>{"load", "box: load"}));
    EXPECT_TRUE(ToolClosed());
    EXPECT_TRUE(QuitPosted());
}

// A picker whose answer comes only after the session ended closed the tool
// gives none: the handler would write it after closing.
PIDLIST_ABSOLUTE WINAPI FolderChosenAsTheSessionEnds(LPBROWSEINFOA) {
    SessionEndsNow();
    // The desktop: an empty item list, freed by the picker's caller.
    auto* desktop = static_cast<PIDLIST_ABSOLUTE>(CoTaskMemAlloc(sizeof(USHORT)));
    desktop->mkid.cb = 0;
    return desktop;
}
BOOL WINAPI FileChosenAsTheSessionEnds(LPOPENFILENAMEA request) {
    SessionEndsNow();
    lstrcpynA(request->lpstrFile, "C:\\Tools\\viewer.exe", static_cast<int>(request->nMaxFile));
    return TRUE;
}
int g_folderAnswers = 0;
void CountFolderAnswer(PathText&) { ++g_folderAnswers; }

TEST_F(SessionEndWithBoxTest, APickersAnswerAfterTheCloseIsTakenForNone) {
    StartToolWindow(kBoxSpec);
    calls_->getOpenFileName = FileChosenAsTheSessionEnds;
    PathText file;
    constexpr FileDialogRequest kRequest{
        .filter = "*.exe\0*.exe\0", .title = "t", .defaultExtension = "exe"};
    EXPECT_FALSE(ChooseFile(MainWindow(), kRequest, file));
    EXPECT_TRUE(file.Empty());
    EXPECT_TRUE(ToolClosed());
    EndToolWindow();

    StartToolWindow(kBoxSpec);
    calls_->browseForFolder = FolderChosenAsTheSessionEnds;
    g_folderAnswers = 0;
    const FolderPickerSteps steps{
        .title = "t", .disableOwner = true, .onOk = CountFolderAnswer, .afterRelease = nullptr};
    BrowseForFolder(MainWindow(), steps);
    EXPECT_EQ(g_folderAnswers, 0);
    EXPECT_TRUE(ToolClosed());
}

// The fault a box tells of is cleared as the box opens: a close that runs
// while it waits (the session ending) tries the file rather than skip it.
ProfileRead NoRead(const char*, const char*, const char* fallback, char* out, unsigned size,
                   const char*) {
    lstrcpynA(out, fallback, static_cast<int>(size));
    return {static_cast<unsigned>(lstrlenA(out)), false};
}
bool FailedWrite(const char*, const char*, const char*, const char*) { return false; }
constexpr ProfileBackend kWritesFail{NoRead, FailedWrite};
SettingsFile* g_reported = nullptr;
bool g_faultedDuringBox = true;
int WINAPI BoxLookingAtTheStore(HWND, LPCSTR, LPCSTR, UINT) {
    g_faultedDuringBox = g_reported->Faulted();
    return IDOK;
}

TEST(ReportSettingsFault, ClearsTheFaultBeforeTheBoxWaits) {
    SettingsFile settings(kWritesFail);
    settings.UseFile("C:\\nowhere\\Sidebin.ini");
    settings.SetSection("Filer");
    EXPECT_FALSE(settings.WriteValue("RootFolder", "C:\\"));
    ASSERT_TRUE(settings.Faulted());
    ScopedPlatformCalls calls;
    calls->messageBox = BoxLookingAtTheStore;
    g_reported = &settings;
    EXPECT_TRUE(ReportSettingsFault(nullptr, settings, "kept"));
    EXPECT_FALSE(g_faultedDuringBox);
    EXPECT_FALSE(settings.Faulted());
}

// A tool that could not read what it shows gives up in its load routine:
// no window is left to be shown and the tool ends without its close routine,
// which would save what was never read.
TEST(ToolWindowGivingUp, EndsWithoutShowingOrClosing) {
    g_events.clear();
    g_loadGoesOn = false;
    HWND window = StartToolWindow(kSpec);
    g_loadGoesOn = true;
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(MainWindow(), nullptr);
    EXPECT_TRUE(ToolClosed());
    EXPECT_TRUE(QuitPosted());
    EXPECT_EQ(g_events, std::vector<std::string>{"load"});
    EndToolWindow();
}

}  // namespace
