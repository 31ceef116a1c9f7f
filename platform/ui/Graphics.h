// Colours, fonts, pens, brushes, canvases, bitmaps and pictures: the drawing
// services a control paints with. Text handed to a canvas is bytes in the
// canvas's encoding (UTF-8 or Windows-1252) and is decoded only to measure
// and draw it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Classes.h"
#include "platform/core/Types.h"

// ---------------------------------------------------------------- colours

// A colour is $00BBGGRR, or a system colour (the high bit set and the
// system colour's index in the low byte), or clNone / clDefault.
using TColor = int32_t;

constexpr TColor RGB(int r, int g, int b) { return TColor((r & 255) | ((g & 255) << 8) | ((b & 255) << 16)); }
constexpr int GetRValue(TColor c) { return c & 255; }
constexpr int GetGValue(TColor c) { return (c >> 8) & 255; }
constexpr int GetBValue(TColor c) { return (c >> 16) & 255; }

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;

inline constexpr TColor clSystemColor = TColor(0x80000000u);
inline constexpr TColor clScrollBar = clSystemColor | 0;
inline constexpr TColor clBackground = clSystemColor | 1;
inline constexpr TColor clActiveCaption = clSystemColor | 2;
inline constexpr TColor clInactiveCaption = clSystemColor | 3;
inline constexpr TColor clMenu = clSystemColor | 4;
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clWindowFrame = clSystemColor | 6;
inline constexpr TColor clMenuText = clSystemColor | 7;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clCaptionText = clSystemColor | 9;
inline constexpr TColor clActiveBorder = clSystemColor | 10;
inline constexpr TColor clInactiveBorder = clSystemColor | 11;
inline constexpr TColor clAppWorkSpace = clSystemColor | 12;
inline constexpr TColor clHighlight = clSystemColor | 13;
inline constexpr TColor clHighlightText = clSystemColor | 14;
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clBtnShadow = clSystemColor | 16;
inline constexpr TColor clGrayText = clSystemColor | 17;
inline constexpr TColor clBtnText = clSystemColor | 18;
inline constexpr TColor clInactiveCaptionText = clSystemColor | 19;
inline constexpr TColor clBtnHighlight = clSystemColor | 20;
inline constexpr TColor cl3DDkShadow = clSystemColor | 21;
inline constexpr TColor cl3DLight = clSystemColor | 22;
inline constexpr TColor clInfoText = clSystemColor | 23;
inline constexpr TColor clInfoBk = clSystemColor | 24;
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

// The RGB value of a colour; system colours resolve to fixed values so that
// what is drawn does not depend on the desktop theme.
TColor ColorToRGB(TColor color);

// ---------------------------------------------------------------- tools

class TGraphicsObject : public TPersistent {
public:
    std::function<void(TObject*)> OnChange;

protected:
    void Changed();
};

// Font styles are bits, in the order bold, italic, underline, strike-out.
enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = uint8_t;
enum TFontPitch { fpDefault, fpVariable, fpFixed };

// Point sizes are converted to pixels at this resolution.
inline constexpr int ScreenPixelsPerInch = 96;
// The face a new font asks for.
inline constexpr const char* DefaultFontName = "DejaVu Sans";

class TFont : public TGraphicsObject {
public:
    TFont();
    void Assign(const TPersistent& source) override;

    const std::string& GetName() const { return FName; }
    void SetName(const std::string& name);
    // Points; setting it sets Height to the matching negative pixel height.
    int GetSize() const;
    void SetSize(int size);
    // Pixels; negative means the character height without internal leading.
    int GetHeight() const { return FHeight; }
    void SetHeight(int height);
    TFontStyles GetStyle() const { return FStyle; }
    void SetStyle(TFontStyles style);
    TColor GetColor() const { return FColor; }
    void SetColor(TColor color);
    TFontPitch GetPitch() const { return FPitch; }
    void SetPitch(TFontPitch pitch);
    uint8_t GetCharset() const { return FCharset; }
    void SetCharset(uint8_t charset);

    // Equal fonts measure and draw alike (the colour does not count).
    bool SameFace(const TFont& other) const;
    // A new value after every change of this font; a copy made by Assign
    // shares its source's value. Fonts with equal stamps are equal, so a
    // canvas can tell cheaply whether what it derived is still good.
    uint64_t GetChangeStamp() const { return FStamp; }

protected:
    void FontChanged();

private:
    uint64_t FStamp;
    std::string FName;
    int FHeight;
    TFontStyles FStyle = 0;
    TColor FColor = clWindowText;
    TFontPitch FPitch = fpDefault;
    uint8_t FCharset = 1;
};

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };
enum TPenMode { pmCopy, pmNot, pmXor };

class TPen : public TGraphicsObject {
public:
    void Assign(const TPersistent& source) override;
    TColor GetColor() const { return FColor; }
    void SetColor(TColor color);
    int GetWidth() const { return FWidth; }
    void SetWidth(int width);
    TPenStyle GetStyle() const { return FStyle; }
    void SetStyle(TPenStyle style);
    TPenMode GetMode() const { return FMode; }
    void SetMode(TPenMode mode);

private:
    TColor FColor = clBlack;
    int FWidth = 1;
    TPenStyle FStyle = psSolid;
    TPenMode FMode = pmCopy;
};

enum TBrushStyle { bsSolid, bsClear };

class TBrush : public TGraphicsObject {
public:
    void Assign(const TPersistent& source) override;
    TColor GetColor() const { return FColor; }
    void SetColor(TColor color);
    TBrushStyle GetStyle() const { return FStyle; }
    void SetStyle(TBrushStyle style);

private:
    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
};

// ---------------------------------------------------------------- canvas

enum TTextEncoding { teUtf8, teWin1252 };

// Metrics of the canvas's font, in pixels.
struct TTextMetric {
    int Height = 0;           // ascent + descent
    int Ascent = 0;
    int Descent = 0;
    int InternalLeading = 0;  // room for accents inside Height
    int ExternalLeading = 0;
    int AveCharWidth = 0;
    int MaxCharWidth = 0;
    bool FixedPitch = false;
};

// Text alignment flags of a canvas.
enum : unsigned { taTop = 0, taUpdateCP = 1, taBaseline = 2 };

class TGraphic;

// A canvas draws on a device (a bitmap, or a control while it paints) and
// measures with its font at any time, with or without a device.
class TCanvas : public TPersistent {
public:
    TCanvas();
    ~TCanvas() override;
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TFont& GetFont() { return FFont; }
    void SetFont(const TFont& font) { FFont.Assign(font); }
    TPen& GetPen() { return FPen; }
    TBrush& GetBrush() { return FBrush; }
    TTextEncoding GetEncoding() const { return FEncoding; }
    void SetEncoding(TTextEncoding e) { FEncoding = e; }
    unsigned GetTextAlign() const { return FTextAlign; }
    void SetTextAlign(unsigned flags) { FTextAlign = flags; }
    TPoint GetPenPos() const { return FPenPos; }
    void SetPenPos(TPoint p) { FPenPos = p; }

    // True while a device is attached, so drawing has an effect.
    bool HandleAllocated() const;

    // Draws Text at (X, Y): Y is the top of the text, or its baseline under
    // taBaseline; with taUpdateCP the text starts at the pen position and
    // the pen moves past it. With a solid brush the text's cell is filled
    // with the brush colour first.
    void TextOut(int x, int y, std::string_view text);
    TSize TextExtent(std::string_view text);
    int TextWidth(std::string_view text);
    int TextHeight(std::string_view text) { return TextExtent(text).cy; }
    TTextMetric GetTextMetrics();

    void FillRect(const TRect& r);
    void InvertRect(const TRect& r);
    void FrameRect(const TRect& r);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Draw(int x, int y, TGraphic& graphic);
    // Fills R with copies of Graphic; the tile grid is shifted so that the
    // point (OffsetX, OffsetY) of the graphic lies at R's top left.
    void TiledDraw(const TRect& r, TGraphic& graphic, int offsetX, int offsetY);
    // Copies SourceRect of Source's device (a bitmap canvas) to Dest.
    void CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect);
    TColor GetPixel(int x, int y);
    void SetPixel(int x, int y, TColor color);

    // Restricts drawing to R (device coordinates) until the clip is reset.
    void SetClipRect(const TRect& r);
    void ResetClip();

    struct TImpl;
    TImpl& Impl() { return *FImpl; }

private:
    TFont FFont;
    TPen FPen;
    TBrush FBrush;
    TTextEncoding FEncoding = teUtf8;
    unsigned FTextAlign = taTop;
    TPoint FPenPos;
    std::unique_ptr<TImpl> FImpl;
};

// ---------------------------------------------------------------- graphics

class TGraphic : public TPersistent {
public:
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    bool Empty() const { return GetWidth() <= 0 || GetHeight() <= 0; }
    virtual void LoadFromFile(const std::string& fileName) = 0;
    virtual void SaveToFile(const std::string& fileName) = 0;
    std::function<void(TObject*)> OnChange;

protected:
    void Changed();
};

// Whether a bitmap's alpha bytes count: images that come with their own
// transparency (image lists, icons) keep it; plain bitmaps are opaque.
enum TAlphaFormat { afIgnored, afDefined };

// An off-screen 32-bit image with a canvas.
class TBitmap : public TGraphic {
public:
    TBitmap();
    TBitmap(int width, int height);
    ~TBitmap() override;
    void Assign(const TPersistent& source) override;

    int GetWidth() const override;
    int GetHeight() const override;
    void SetSize(int width, int height);
    void SetWidth(int w) { SetSize(w, GetHeight()); }
    void SetHeight(int h) { SetSize(GetWidth(), h); }
    TCanvas& GetCanvas();
    // Reads a PNG, BMP, XPM or other image file; EInvalidGraphic on failure.
    void LoadFromFile(const std::string& fileName) override;
    void SaveToFile(const std::string& fileName) override;

    // Switching to afIgnored makes every pixel opaque; switching to
    // afDefined keeps the pixels as they are (opaque).
    TAlphaFormat GetAlphaFormat() const;
    void SetAlphaFormat(TAlphaFormat format);
    // The pixels of row Y, one 0xAARRGGBB value each (alpha 0xFF while it
    // is ignored; write it so). Valid until the bitmap is resized or
    // assigned; drawing on the canvas afterwards sees the changes.
    uint32_t* GetScanLine(int y);

    struct TImpl;
    TImpl& Impl() { return *FImpl; }

private:
    std::unique_ptr<TImpl> FImpl;
    TCanvas FCanvas;
};

BRISKO_EXCEPTION(EInvalidGraphic, Exception)

// Holds one graphic (a bitmap here) and tells its owner when it changes.
class TPicture : public TPersistent {
public:
    TPicture();
    ~TPicture() override;
    void Assign(const TPersistent& source) override;
    TGraphic* GetGraphic() const { return FGraphic.get(); }
    void SetGraphic(const TGraphic* graphic);
    // The graphic as a bitmap, made empty when the picture held none.
    TBitmap& GetBitmap();
    int GetWidth() const { return FGraphic ? FGraphic->GetWidth() : 0; }
    int GetHeight() const { return FGraphic ? FGraphic->GetHeight() : 0; }
    void LoadFromFile(const std::string& fileName);
    std::function<void(TObject*)> OnChange;

private:
    void Changed();
    std::unique_ptr<TBitmap> FGraphic;
};
