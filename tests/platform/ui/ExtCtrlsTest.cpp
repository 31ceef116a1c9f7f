// The timer, the screen cursor and the clipboard's encodings.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/Application.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Screen.h"

// The interval of 0 leaves the loops below bounded by a count of passes through the message loop
// rather than by time, so the test never waits on a clock.
TEST(Timer, RunsWhileEnabledAndItsHandlerErrorsGoToTheApplication) {
    TTimer t;
    t.SetInterval(0);
    int ticks = 0;
    std::string error;
    // The handler captures locals by reference, so it is cleared at the end of the test before
    // those locals go out of scope.
    GetApplication().OnException = [&](TObject*, const std::exception& e) { error = e.what(); };
    t.OnTimer = [&](TObject*) {
        if (++ticks == 3) throw Exception("three");
    };
    // The handler throws on the third tick, yet ticks must still reach five: an exception from
    // OnTimer goes to OnException and leaves the timer running.
    for (int i = 0; i < 100000 && ticks < 5; ++i) GetApplication().ProcessMessages();
    EXPECT_GE(ticks, 5);
    EXPECT_EQ(error, "three");
    // Once disabled, a hundred further passes through the loop must add no tick.
    t.SetEnabled(false);
    const int now = ticks;
    for (int i = 0; i < 100; ++i) GetApplication().ProcessMessages();
    EXPECT_EQ(ticks, now);
    GetApplication().OnException = nullptr;
}

TEST(Screen, CursorOverridesUntilDefault) {
    EXPECT_EQ(GetScreenCursor(), crDefault);
    SetScreenCursor(crDrag);
    // Two calls in a row do not stack: the last cursor set is the one read back, and crDefault
    // alone ends the override.
    SetScreenCursor(crDragCopy);
    EXPECT_EQ(GetScreenCursor(), crDragCopy);
    SetScreenCursor(crDefault);
    EXPECT_EQ(GetScreenCursor(), crDefault);
}

TEST(Clipboard, TextInEitherEncoding) {
    struct {
        std::string utf8;
        std::string win1252;
        bool lossless;
    } cases[] = {
        {"plain\nlines", "plain\nlines", true},
        {"caf\xC3\xA9 \xE2\x82\xAC \xC5\xA0", "caf\xE9 \x80 \x8A", true},
        {"\xC4\x89", "?", false},
    };
    for (const auto& c : cases) {
        std::string out;
        // The result reports whether every character had a Windows-1252 form; the third case has
        // none, so it comes out as "?" and reports false.
        EXPECT_EQ(Utf8ToWin1252(c.utf8, out), c.lossless) << c.utf8;
        EXPECT_EQ(out, c.win1252) << c.utf8;
        ClipboardSetText(c.utf8, teUtf8);
        EXPECT_TRUE(ClipboardHasText());
        EXPECT_EQ(ClipboardGetText(teUtf8), c.utf8);
        EXPECT_EQ(ClipboardGetText(teWin1252), c.win1252);
        // Only lossless cases go back the other way, since a "?" cannot turn back into the
        // character it replaced.
        if (c.lossless) {
            ClipboardSetText(c.win1252, teWin1252);
            EXPECT_EQ(ClipboardGetText(teUtf8), c.utf8);
        }
    }
}
