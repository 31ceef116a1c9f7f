// The HTML tag window's rows and the text each puts in (in a UTF-8 and a
// Windows-1252 document), and its keys.
#include "EditHostFixture.h"
#include "app/tools/html_tags/htmtag.h"

namespace {

// Counts only the rows whose Description matches: the && stops nth-- from running on other rows,
// so {"Background", 1} skips the first Background row and returns the second. Fewer matches than
// nth+1 gives nullptr.
const THtmlTag* Row(const std::string& description, int nth = 0) {
    for (const THtmlTag& t : HtmlTags())
        if (description == t.Description && nth-- == 0) return &t;
    return nullptr;
}

TEST(HtmlTags, TheRowsAsListed) {
    ASSERT_EQ(HtmlTags().size(), 60u);
    EXPECT_STREQ(HtmlTags().front().Description, "Action");
    EXPECT_STREQ(HtmlTags().back().Description, "Underline");
    // Description and Nth pick a row as Row does. Nth is needed because two rows share the
    // description "Background" but put in different text.
    struct {
        const char* Description;
        int Nth;
        const char* Text;
    } cases[] = {
        {"Bold", 0, "<B></B>"},
        {"Line Break", 0, "<BR>"},
        {"Align", 0, "ALIGN="},
        {"Background", 0, "BGCOLOR=\"#\""},
        {"Background", 1, "BACKGROUD=\"\""},
        {"Decimal", 0, "DP=\"\"Language|||LANG=|||"},
        {"Base", 0, "<BASE HREF=\"\">"},
        {"Heading 4", 0, "<H4></H4>"},
        {"Comment", 0, "<!---->"},
    };
    for (const auto& c : cases) {
        const THtmlTag* t = Row(c.Description, c.Nth);
        ASSERT_NE(t, nullptr) << c.Description;
        EXPECT_EQ(HtmlTagText(*t), c.Text) << c.Description;
    }
}

class HtmlTagWindow : public EditFixture {};

TEST_F(HtmlTagWindow, PutsTheRowsTextInEitherEncoding) {
    TFrmHTMLTags& w = Cmds->HtmlTagsWindow();
    ASSERT_EQ(w.TagList->GetItemCount(), 60);
    EXPECT_EQ(w.TagList->GetItem(7).GetSubItems()[0], "BACKGROUD=\"");
    // The index of the first row with this description, or -1 if there is none; it is used as the
    // list's item index.
    auto rowOf = [](const char* description) {
        for (size_t i = 0; i < HtmlTags().size(); ++i)
            if (std::string(HtmlTags()[i].Description) == description) return int(i);
        return -1;
    };
    struct {
        const char* Description;
        const char* Text;
    } cases[] = {{"Bold", "<B></B>"}, {"Line Break", "<BR>"}, {"Align", "ALIGN="}, {"Heading 2", "<H2></H2>"}};
    for (const auto& c : cases) {
        for (bool utf8 : {true, false}) {
            SCOPED_TRACE(std::string(c.Description) + (utf8 ? " utf-8" : " windows-1252"));
            // The same letter é, as two bytes in UTF-8 and as one byte in Windows-1252. The editor
            // takes its encoding from these bytes, which the ASSERT below checks.
            const std::string tail = utf8 ? "\xC3\xA9" : "\xE9";
            Ed().SetTextBuf("<sel>" + tail);
            ASSERT_EQ(Ed().GetEncoding(), utf8 ? teUtf8 : teWin1252);
            // The selection covers exactly the five bytes of "<sel>", so the row's text replaces
            // it and the tail is left as it was.
            Ed().SetSelStart(0);
            Ed().SetSelLength(5);
            w.TagList->SetItemIndex(rowOf(c.Description));
            w.TagList->OnDblClick(w.TagList);
            EXPECT_EQ(Ed().GetTextBuf(), c.Text + tail);
            // One Undo must restore the whole buffer, so the insert is a single step in either
            // encoding.
            Ed().Undo();
            EXPECT_EQ(Ed().GetTextBuf(), "<sel>" + tail);
        }
    }
    // Without a selected row nothing goes in.
    w.TagList->SetItemIndex(-1);
    w.InsertSelected();
    EXPECT_EQ(Ed().GetTextBuf(), "<sel>\xE9");
}

TEST_F(HtmlTagWindow, IsKeptEnterInsertsEscapeCloses) {
    Put("x|");
    Cmds->ShowHtmlTags();
    TFrmHTMLTags& w = Cmds->HtmlTagsWindow();
    EXPECT_TRUE(w.GetVisible());
    EXPECT_EQ(w.GetFormStyle(), fsStayOnTop);
    w.TagList->SetFocus();
    w.TagList->SetItemIndex(14);  // Bold
    QApplication::processEvents();
    // Return is pressed twice to show that the window stays open after inserting and can insert
    // again.
    PressKey(w, Qt::Key_Return, "\r");
    PressKey(w, Qt::Key_Return, "\r");
    EXPECT_EQ(Marked(), "x<B></B><B></B>|");
    EXPECT_TRUE(w.GetVisible());
    PressKey(w, Qt::Key_Escape, "\x1b");
    EXPECT_FALSE(w.GetVisible());
    // Showing it again reuses the same window object rather than making a new one.
    Cmds->ShowHtmlTags();
    EXPECT_EQ(&Cmds->HtmlTagsWindow(), &w);
    EXPECT_TRUE(w.GetVisible());
}

}  // namespace
