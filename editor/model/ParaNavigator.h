// TParaNavigator: a position in a memo control's text that remembers its
// paragraph, its offset in it, its display line and the attribute record in
// force, so that walking the text from a known place is cheap. Positions
// register with the text; edits and colouring keep them on their
// characters and make them forget what changed under them. Display lines
// are a view's: a position made for a view asks that view's layout for
// them; one made for the text alone counts each paragraph as one line.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "editor/model/ParaLayout.h"
#include "editor/model/ParaStore.h"
#include "platform/core/Classes.h"

class TParaText;

// "Not yet computed" for a position's cached values.
inline constexpr int32_t pnUnknown = 2147483647;

class TParaNavigator : public TObject {
public:
    // Registers with Text (which may be null: such a position does nothing
    // until it is given a text); its display lines are those of Layout,
    // a layout of that text (none: a line a paragraph).
    explicit TParaNavigator(TParaText* text, const TParaLayout* layout = nullptr);
    ~TParaNavigator() override;
    TParaNavigator(const TParaNavigator&) = delete;
    TParaNavigator& operator=(const TParaNavigator&) = delete;

    std::function<void(TParaNavigator*)> OnDestroy;

    TParaText* GetText() const { return FText; }
    const TParaLayout* GetLayout() const { return FLayout; }
    int64_t GetOffset() const { return FOffset; }
    // False while the paragraph must be found again from the offset.
    bool Placed() const { return FPlaced; }
    int64_t ParagraphIndex();
    int32_t OffsetInParagraph();
    int32_t AttributeIndex();
    int32_t LineIndex();
    bool LineKnown() const { return FPlaced && FLine != pnUnknown; }
    // The display line over the whole text.
    int64_t DisplayLine();
    int32_t Column();
    TLineRecord CurrentLine();

    void SetOffset(int64_t offset);
    // To the start of a display line (clamped to the last).
    void SetLine(int64_t line);
    // Within the current display line, clamped to its length.
    void SetColumn(int32_t column);
    // In paragraph P at InParagraph, without searching for it.
    void PlaceAt(int64_t p, int32_t inParagraph);
    // The display line must be found again (its paragraph was laid out).
    void ForgetLine() { FLine = pnUnknown; }

    // The character here: #13 at a paragraph end, #10 on the break's
    // second half.
    char CharAt();
    uint8_t StaticStyle();
    // The record in force: the one before the attribute index, or the
    // paragraph's start state.
    TAttributeRecord CurrentAttribute();
    void SkipAttributesHere();
    // To the start of the next (previous) attribute record within Limit;
    // false without moving when there is none.
    bool NextAttribute(int64_t limit);
    bool PreviousAttribute(int64_t limit);
    void InsertAttribute(const TAttributeRecord& record);
    // Deletes the record starting exactly here ("Internal ParaMemo error"
    // when none does).
    void DeleteAttribute();
    void Assign(const TParaNavigator& other);
    // Count characters from here, breaks as CR LF.
    std::string GetText(int64_t count);
    void Invalidate();
    static int ContextOf(const TAttributeRecord& record);

private:
    friend class TParaText;
    friend class TParaLayout;
    TParagraphsList& Store();
    void Find();
    // Everything a position knows, set at once: the one way a position is
    // put somewhere it has not found itself.
    void Place(int64_t offset, int64_t p, int32_t inParagraph, int32_t attr, int32_t line);

    TParaText* FText;
    const TParaLayout* FLayout;
    int64_t FOffset = 0;
    int64_t FPara = -1;
    bool FPlaced = false;
    int32_t FInPara = pnUnknown;
    int32_t FAttr = pnUnknown;
    int32_t FLine = pnUnknown;
};
