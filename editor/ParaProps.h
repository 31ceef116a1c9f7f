// The memo control's properties as values: what the control's accessors
// read and write, and what its painting, layout and editing parts consult.
// Setting one here changes nothing on the screen; the control's setters
// do the laying out and repainting a change needs.
#pragma once

#include <cstdint>

#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

// ---------------------------------------------------------------- options

enum TParaMemoOption : uint16_t {
    pmoKeepColumnPos = 1 << 0,
    pmoPutExtraSpaces = 1 << 1,
    pmoWrapCaret = 1 << 2,
    pmoInsertKeyActive = 1 << 3,
    pmoWideOverwriteCaret = 1 << 4,
    pmoLargeWordSelect = 1 << 5,
    pmoAutoScrollBars = 1 << 6,
    pmoNoDragnDrop = 1 << 7,
    pmoAutoIndent = 1 << 8,
    pmoBackIndent = 1 << 9,
    pmoWindowsSelColors = 1 << 10,
    pmoFullLineSelect = 1 << 11,
    pmoDiscardTrailingSpaces = 1 << 12,
    pmoNoFineScroll = 1 << 13,
};
using TParaMemoOptions = uint16_t;

enum TUpdateMode { umImmediate, umOnNeed, umBackground };
enum TParaLineBreak { pbCRLF, pbLFCR, pbCR, pbLF };

struct TParaProps {
    TAlignment Alignment = taLeftJustify;
    TBorderStyle BorderStyle = bsSingle;
    bool HideSelection = true;
    bool WantTabs = true;
    bool WordWrap = true;
    TFont AltFont;
    int CaretWidth = 0;
    bool DisplayOnly = false;
    bool EnableHotKeys = true;
    TColor HighlightBackgnd = clWindow;
    TColor HighlightColor = clRed;
    bool Justified = false;
    int LeftMargin = 8;
    int RightMargin = 8;
    TParaLineBreak LineBreak = pbCRLF;
    int MouseWheelFactor = 3;
    char NullReplacement = 0;
    TParaMemoOptions Options =
        pmoWrapCaret | pmoInsertKeyActive | pmoWideOverwriteCaret | pmoLargeWordSelect | pmoAutoScrollBars;
    bool Overwrite = false;
    bool PassOverCodes = true;
    bool ReadOnly = false;
    TColor SelBackColor = clHighlight;
    TColor SelTextColor = clHighlightText;
    bool ShowEndParSelected = true;
    int TabStops = 8;
    int UndoMaxLevel = 256;
    TUpdateMode UpdateMode = umBackground;
    TPicture BackgroundBmp;
    TPen EndOfTextMark;
    TPen SpecUnderline;
    bool StripCodesOnSave = true;

    bool HasOption(TParaMemoOption o) const { return (Options & o) != 0; }
};
