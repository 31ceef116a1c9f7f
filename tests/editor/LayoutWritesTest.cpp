// The display lines belong to the view that lays the text out: the text
// store keeps none of them (no line records, no formatted flag, no first
// lines, no measures of long lines), neither to read nor to write, and
// nothing put into it carries them. These checks fail to build the moment
// one comes back, so the control cannot keep or write layout in the store
// behind its layout's back.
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
concept ResetsLines = requires(S& s) { s.ResetLines(0, uint8_t(0)); } || requires(S& s) { s.ResetLines(0); };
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
template <class S>
concept ReadsMeasures = requires(const S& s) { s.LineMeasure(0); };
template <class S>
concept ReadsLines = requires(const S& s) { s.Line(0, 0); };
template <class S>
concept CountsLines = requires(const S& s) { s.LineCount(0); } || requires(const S& s) { s.LineCount(); };
template <class S>
concept FindsLines = requires(const S& s) { s.FirstLine(0); } || requires(const S& s) { s.IndexOfLine(0); };
template <class S>
concept KnowsFormatted = requires(const S& s) { s.Formatted(0); } || requires(S& s) { s.SetFormatted(0, true); };
template <class S>
concept FindsWidest = requires(const S& s, int32_t& w) { s.Widest(w); };
template <class N>
concept CarriesMeasure = requires(N& n) { n.Measure; };
template <class N>
concept CarriesLines = requires(N& n) { n.Lines; };

static_assert(!SetsLines<TParagraphsList> && !SetsOneLine<TParagraphsList> && !ResetsLines<TParagraphsList>);
static_assert(!SetsEveryFlag<TParagraphsList> && !ClearsFlags<TParagraphsList>);
static_assert(!MakesMeasures<TParagraphsList> && !DropsMeasures<TParagraphsList> && !WritesMeasures<TParagraphsList>);
static_assert(!ReadsMeasures<TParagraphsList> && !ReadsLines<TParagraphsList> && !CountsLines<TParagraphsList>);
static_assert(!FindsLines<TParagraphsList> && !KnowsFormatted<TParagraphsList> && !FindsWidest<TParagraphsList>);
static_assert(!CarriesMeasure<TNewParagraph> && !CarriesLines<TNewParagraph>);
// The layout is the one road to them.
static_assert(SetsLines<TParaLayout> && SetsOneLine<TParaLayout> && MakesMeasures<TParaLayout>);
static_assert(ReadsLines<TParaLayout> && FindsLines<TParaLayout> && KnowsFormatted<TParaLayout>);

}  // namespace

TEST(LayoutWrites, TheStoresFlagsLeaveTheFormattedFlagToTheLayout) {
    TParaMemo m(nullptr);
    m.SetTextBuf("ab\r\ncd");
    TParaLayout& layout = m.Layout();
    layout.SetFormatted(1, true);
    // Colouring flags set on the store, every bit of them, never touch
    // whether a paragraph is laid out.
    m.Paragraphs().SetFlags(1, 0);
    EXPECT_TRUE(layout.Formatted(1));
    m.Paragraphs().SetFlags(1, 0xFF);
    EXPECT_EQ(m.Paragraphs().Flags(1), pfStartStopApplied | pfKeywordsApplied);
    layout.SetFormatted(1, false);
    m.Paragraphs().SetFlags(1, 0xFF);
    EXPECT_FALSE(layout.Formatted(1));
    // Nor what it keeps of its paragraphs' styles.
    EXPECT_EQ(m.Paragraphs().Style(1), 0);
}
