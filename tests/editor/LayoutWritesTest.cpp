// The display lines belong to the view that lays the text out: the text
// store keeps no writer of them that anyone but its layout (and the text,
// as an edit moves lines with their characters) can call. These checks
// fail to build the moment one becomes reachable again, so the control
// cannot write the store's layout fields behind its layout's back.
#include <gtest/gtest.h>

#include <vector>

#include "editor/ParaMemo.h"
#include "editor/model/ParaLayout.h"

namespace {

template <class S>
concept SetsLines = requires(S& s, std::vector<TLineRecord> v, TLineRecord l) { s.SetLines(0, v); };
template <class S>
concept SetsOneLine = requires(S& s, TLineRecord l) { s.SetLine(0, 0, l); };
template <class S>
concept ResetsLines = requires(S& s) { s.ResetLines(0, uint8_t(0)); };
template <class S>
concept SetsEveryFlag = requires(S& s) { s.SetAllFlags(0, uint8_t(0)); };
template <class S>
concept ClearsFlags = requires(S& s) { s.ClearFlagsAll(uint8_t(0)); };
template <class S>
concept MakesMeasures = requires(S& s) { s.MakeLineMeasure(0); };
template <class S>
concept DropsMeasures = requires(S& s) { s.DropLineMeasure(0); };
template <class S>
concept WritesMeasures = requires(S& s) {
    { s.LineMeasure(0) } -> std::same_as<TLineMeasure*>;
};

static_assert(!SetsLines<TParagraphsList> && !SetsOneLine<TParagraphsList> && !ResetsLines<TParagraphsList>);
static_assert(!SetsEveryFlag<TParagraphsList> && !ClearsFlags<TParagraphsList>);
static_assert(!MakesMeasures<TParagraphsList> && !DropsMeasures<TParagraphsList> && !WritesMeasures<TParagraphsList>);
// The layout is the one road to them.
static_assert(SetsLines<TParaLayout> && SetsOneLine<TParaLayout> && MakesMeasures<TParaLayout>);

}  // namespace

TEST(LayoutWrites, TheStoresFlagsLeaveTheFormattedFlagToTheLayout) {
    TParaMemo m(nullptr);
    m.SetTextBuf("ab\r\ncd");
    TParaLayout& layout = m.Layout();
    layout.SetFormatted(1, true);
    // Colouring flags set on the store never touch whether a paragraph is
    // laid out.
    m.Paragraphs().SetFlags(1, 0);
    EXPECT_TRUE(layout.Formatted(1));
    m.Paragraphs().SetFlags(1, pfFormatted | pfStartStopApplied);
    EXPECT_EQ(m.Paragraphs().Flags(1) & pfStartStopApplied, pfStartStopApplied);
    layout.SetFormatted(1, false);
    m.Paragraphs().SetFlags(1, pfFormatted);
    EXPECT_FALSE(layout.Formatted(1));
}
