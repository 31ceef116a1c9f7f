// The HTML tag window's rows and the text each puts in, and the prompt for
// an HTML conversion's title and heading.
#include "EditHostFixture.h"
#include "app/tools/HTMTag.h"
#include "components/controls/Editbox.h"
#include "platform/ui/ExtCtrls.h"

namespace {

const THtmlTag* Row(const std::string& description, int nth = 0) {
    for (const THtmlTag& t : HtmlTags())
        if (description == t.Description && nth-- == 0) return &t;
    return nullptr;
}

TEST(HtmlTags, TheRowsAsListed) {
    ASSERT_EQ(HtmlTags().size(), 60u);
    EXPECT_STREQ(HtmlTags().front().Description, "Action");
    EXPECT_STREQ(HtmlTags().back().Description, "Underline");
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

TEST(HtmlTitle, CancelReturnsFalseWithTheTypedTexts) {
    TForm owner(nullptr);
    for (bool ok : {false, true}) {
        TTimer answer(nullptr);
        answer.SetInterval(1);
        answer.OnTimer = [&](TObject*) {
            auto* form = dynamic_cast<TForm*>(owner.FindComponent("FrmHtmlTitle"));
            if (!form || !form->GetVisible()) return;
            answer.SetEnabled(false);
            dynamic_cast<TEditBox*>(form->FindComponent("EdTitle"))->SetText("My unit");
            dynamic_cast<TEditBox*>(form->FindComponent("EdHeading"))->SetText("Listing");
            dynamic_cast<TButton*>(form->FindComponent(ok ? "BtnOK" : "BtnCancel"))->Click();
        };
        answer.SetEnabled(true);
        std::string title = "old", heading = "old";
        EXPECT_EQ(AskHtmlTitle(title, heading, &owner), ok);
        EXPECT_EQ(title, "My unit");
        EXPECT_EQ(heading, "Listing");
        EXPECT_EQ(owner.FindComponent("FrmHtmlTitle"), nullptr);
    }
}

}  // namespace
