// Keyword and start/stop-key highlighting as the control drives it: in the
// background, under records set through the style interface, and random
// edits that must leave the records a fresh control gets from the same
// text. What each rule colours is the text's own (tests/editor/model).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "MemoSupport.h"
#include "model/ColourSupport.h"

namespace {

std::string Marks(TParaMemo& m) { return Marks(m.Paragraphs()); }
std::string Dump(TParaMemo& m) { return Dump(m.Paragraphs()); }

struct TPascalMemo : TShownMemo {
    TPascalMemo() {
        PascalKeys(M.GetStartStopKeys());
        PascalWords(M.GetKeywords());
    }
};

}  // namespace

TEST(Highlight, InTheBackgroundTheChangeSpreadsAsSlicesRun) {
    TPascalMemo t;
    TParaMemo& m = t.M;
    m.SetUpdateMode(umBackground);
    std::string text;
    for (int i = 0; i < 400; ++i) text += "begin x\r\n";
    m.SetTextBuf(text);
    ASSERT_TRUE(PumpUntil([&] { return !m.BackgroundPending(); }));
    m.SetSelStart(0);
    m.SetSelText("{");
    // What is shown is coloured at once; the rest follows.
    EXPECT_EQ(Marks(m).substr(0, 20), "aaaaaaaa|aaaaaaa|aaa");
    ASSERT_TRUE(PumpUntil([&] { return !m.BackgroundPending(); }));
    EXPECT_EQ(Marks(m).substr(Marks(m).size() - 9), "|aaaaaaa|");
}

TEST(Highlight, StyleInterfaceRecordsStayOverTheHighlighting) {
    TPascalMemo t;
    TParaMemo& m = t.M;
    m.SetTextBuf("begin end begin");
    // An error line's colours over the middle: the keyword under it is
    // hidden, and after it the highlighting goes on.
    m.ApplyDynStyle(6, 9, 0xFFFFFF, 255, 0, 0, true, 0);
    auto records = [&] {
        std::string s;
        for (int32_t i = 0; i < m.Paragraphs().AttrCount(0); ++i) {
            const TAttributeRecord& r = m.Paragraphs().Attr(0, i);
            s += std::to_string(r.Offset) + (r.Depth < 0 ? "I " : TParaNavigator::ContextOf(r) >= 0 ? "K " : "- ");
        }
        return s;
    };
    EXPECT_EQ(records(), "0K 5- 6I 9- 10K ");
    // Typing elsewhere in the paragraph colours it again around it.
    m.SetSelStart(15);
    m.SetSelText(" in");
    EXPECT_EQ(records(), "0K 5- 6I 9- 10K 15- 16K ");
    EXPECT_EQ(Integrity(m), "");
}

TEST(Highlight, RandomEditsLeaveWhatAFreshControlColours) {
    std::mt19937 rng(12345);
    for (const TColourSetup& setup : ColourSetups) {
        TColourRules rules(setup);
        TShownMemo t;
        TParaMemo& m = t.M;
        rules.Apply(m);
        m.SetTextBuf("unit a;\r\nbegin\r\nend.");
        for (int step = 0; step < 250; ++step) {
            // Grouped edits are made under one update lock.
            const bool group = setup.Grouped && rng() % 4 == 0;
            if (group) m.BeginUpdate();
            for (int e = 0, edits = group ? 3 : 1; e < edits; ++e) {
                const TRandomEdit edit = RandomColourEdit(rng, m.GetCharCount());
                m.SetSelStart(edit.Start);
                m.SetSelLength(edit.Length);
                m.ReplaceSelection(edit.Text);
            }
            if (group) m.EndUpdate();
            ASSERT_FALSE(m.BackgroundPending()) << step;
            ASSERT_EQ(Integrity(m), "") << step;
            ASSERT_NO_THROW(m.CheckIntegrity()) << step;
            TShownMemo fresh;
            rules.Apply(fresh.M);
            fresh.M.SetTextBuf(m.GetTextBuf());
            ASSERT_EQ(Dump(m), Dump(fresh.M)) << "step " << step << " text:\n" << m.GetTextBuf();
        }
    }
}
