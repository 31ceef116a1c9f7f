// TParaPainter: how the memo control measures and draws its text. It
// keeps the fonts of the styles the text uses, the metrics of the control's
// font, the canvas text is measured on (the window's, a printer's, or none
// yet), and draws display lines; what it needs of the control comes
// through TParaPaintSite and the arguments of its calls.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "editor/ParaProps.h"
#include "editor/model/ParaLayout.h"
#include "editor/model/ParaText.h"
#include "platform/ui/Graphics.h"

// An unwrapped line this long is measured in pieces (TLineMeasure) of
// about kPieceLength characters, in runs of at most kMaxRun; an edit
// measures again only the pieces it changed, and a walk along the line
// starts at the piece nearest to where it goes.
inline constexpr int32_t kLongLine = 8192;
inline constexpr int32_t kPieceLength = 2048;
inline constexpr int32_t kMaxRun = 256;

// What the painter asks of the control it works for.
class TParaPaintSite {
public:
    // The control's font: the plain style's, that the others derive from.
    virtual TFont& SiteFont() = 0;
    // The colour behind the text.
    virtual TColor SiteColor() = 0;
    // The window's canvas and its client width; none while the control has
    // no window (Width is then the control's).
    virtual TCanvas* SiteCanvas(int& width) = 0;

protected:
    ~TParaPaintSite() = default;
};

// The metrics of the control's font that layout, painting and the caret
// share.
struct TParaMetrics {
    int LineHeight = 16;
    bool LineHeightFollowsFont = true;
    int Baseline = 12;
    int BlankWidth = 1;
    // What a run's measured width takes beyond its drawn glyphs.
    int Overhang = 0;
    int AvgCharWidth = 1;
    int Descent = 3;
};

// How a display line is drawn on the screen: scrolled, and with the
// selection, if shown.
struct TParaPaintView {
    int64_t ScrollX = 0;
    int64_t SelStart = 0;
    int64_t SelEnd = 0;
    bool SelShown = false;
};

class TParaPainter {
public:
    TParaPainter(TParaText& text, const TParaLayout& layout, const TParaProps& props, TParaPaintSite& site)
        : FText(text), FLayout(layout), FProps(props), FSite(site) {}

    const TParaText& Text() const { return FText; }
    const TParagraphsList& Store() const { return FText.Store(); }
    const TParaLayout& Layout() const { return FLayout; }
    const TParaProps& Props() const { return FProps; }
    TTextEncoding Encoding() const { return FText.Utf8 ? teUtf8 : teWin1252; }

    // ------------------------------------------------ metrics
    const TParaMetrics& Metrics() const { return FMetrics; }
    // A line height of its own (below 1: the font's again).
    void SetLineHeight(int h);
    // The metrics of the control's font, measured on the window's canvas
    // when there is one; the styles' fonts are made afresh.
    void FontChanged();
    // Lays out for a printer canvas of the given width, measuring there;
    // none: back to the window.
    void UseCanvas(TCanvas* canvas, int width);
    TCanvas* OutputCanvas() const { return FOutputCanvas; }
    int OutputWidth() const { return FOutputWidth; }
    // Where text is measured now, and the width lines are broken to there
    // (none: no window yet, and no printer).
    TCanvas* MeasureCanvas(int& width);
    // Changes whenever what lines are measured with may have changed;
    // measures of long lines made under another are made again.
    uint64_t MeasureSetup() const { return FMeasureSetup; }
    void NewMeasureSetup() { ++FMeasureSetup; }

    // ------------------------------------------------ fonts
    // The effective style: the dynamic attribute's, else the font's style
    // toggled by the static style.
    uint8_t EffectiveStyle(uint8_t staticStyle, const TAttributeRecord& attr) const;
    // The font of an effective style, made when first needed.
    TFont& Variant(uint8_t style);
    void DropVariants();
    // Puts the font of an effective style on Canvas; its blank's width is
    // then CurrentBlank.
    void SelectFont(TCanvas& canvas, uint8_t style);
    int CurrentBlank() const { return FCurBlank; }

    // ------------------------------------------------ a line's geometry
    int TabUnit() const { return std::max(1, FProps.TabStops * std::max(1, FMetrics.AvgCharWidth)); }
    bool LineJustified(const TLineRecord& line, bool lastLine) const;
    // Where a display line starts, from the left edge, in a width.
    int AlignOffset(const TLineRecord& line, bool lastLine, int width) const;
    // Client x of a column of a display line, scrolled by ScrollX on the
    // screen (not on a printer).
    int OffsetToX(int64_t paragraph, int32_t line, int32_t column, int scrollX);
    // The width of the character at the column OffsetToX last went to (0:
    // none there, a code or a control character).
    int CharWidthAtColumn() const { return FCharWidthAtColumn; }
    // The column of a display line under client x.
    int32_t XToOffset(int64_t paragraph, int32_t line, bool keepColumn, int x, int scrollX);

    // ------------------------------------------------ drawing
    // The bitmap a line is drawn on before it goes to the window, the
    // width given and a line high (made again when either changed), and
    // its width now (0: none).
    TBitmap& LineBitmap(int width);
    int LineBitmapWidth() const;
    void DropLineBitmap() { FLineBitmap.reset(); }
    // Draws a display line at y on Canvas, Width wide from XOrigin: on the
    // screen with its background, scrolled and selected as View says; on
    // another canvas the text alone.
    void PaintLine(TCanvas& canvas, int64_t displayLine, int y, int width, bool screen, int xOrigin,
                   const TParaPaintView& view);
    // Fills Rect of the window below the last line, and draws the
    // end-of-text mark when the last line shows.
    void PaintBelowText(TCanvas& screen, const TRect& below, bool lastShown, int64_t scrollY, int clientWidth,
                        int clientHeight);

private:
    static void WavyUnderline(TCanvas& canvas, int x1, int y, int x2);

    TParaText& FText;
    const TParaLayout& FLayout;
    const TParaProps& FProps;
    TParaPaintSite& FSite;
    TParaMetrics FMetrics;
    int FCharWidthAtColumn = 0;
    TCanvas* FOutputCanvas = nullptr;
    int FOutputWidth = 0;
    std::unique_ptr<TBitmap> FLineBitmap;
    TCanvas FMeasure;  // measures while the control has no window
    // The fonts of the effective styles (style bits and the alternate
    // font), made when first needed, with their blank widths.
    std::array<std::unique_ptr<TFont>, 32> FVariants;
    std::array<int, 32> FVariantBlank{};
    int FCurBlank = 1;
    uint64_t FMeasureSetup = 1;
};
