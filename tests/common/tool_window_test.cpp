// The window shell, in this process, with a small tool of the test's own.
#include "common/shell/tool_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/shell/message_box.h"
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
