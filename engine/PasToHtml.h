// Object Pascal source to an HTML page in the Delphi IDE's highlight colours.
// The caller writes the source into the stream, sets the title, heading and
// plain-text switch, calls ConvertToHtml and reads the page back.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/core/Classes.h"

class TPasConversion : public TMemoryStream {
public:
    // Token kinds, numbered as the IDE numbers its highlight elements.
    enum TTokenKind : int {
        tkAssembler = 0,
        tkComment = 1,
        tkLineBreak = 2,
        tkDirective = 3,
        tkIdentifier = 4,
        tkReservedWord = 5,
        tkNumber = 6,
        tkWhitespace = 7,
        tkString = 8,
        tkSymbol = 9,
        tkPlainText = 10,
    };
    static constexpr int TokenKindCount = 11;

    TPasConversion();

    const std::string& GetTitle() const { return FTitle; }
    void SetTitle(std::string title) { FTitle = std::move(title); }
    const std::string& GetHeading() const { return FHeading; }
    void SetHeading(std::string heading) { FHeading = std::move(heading); }
    // Plain text: no colours are read, no markup is written and nothing is
    // taken for a string literal, so any text converts.
    bool GetPlainText() const { return FPlainText; }
    void SetPlainText(bool plain) { FPlainText = plain; }

    // Replaces the source held in the stream by the page, leaving the
    // position at its start. Raises "Invalid string" for a string literal
    // that does not close on its line; the source then stays as it was.
    void ConvertToHtml();

    // Windows colours (0x00BBGGRR) of the page, as the last conversion set them.
    int GetTextColor() const { return FTextColor; }
    int GetBackgroundColor() const { return FBackgroundColor; }

    // "#RRGGBB" of a Windows colour.
    static std::string HtmlColor(int color);

private:
    struct TFontStyle {
        int Color = 0;
        bool Bold = false;
        bool Italic = false;
        bool Underline = false;
    };

    void ReadColors();
    void SetKindFromValue(int kind, const std::string& value, const std::string& defaultValue);
    void BuildMarkup(int kind);
    void WritePage(std::string_view source, std::string& out);
    void ScanSource(std::string_view source, std::string& out);
    void WriteToken(std::string& out, int kind, std::string_view text);
    void WriteEscaped(std::string& out, std::string_view text) const;
    void WriteComment(std::string& out, std::string_view text);
    int WordKind(std::string_view word);

    std::string FTitle = "Delphi Example";
    std::string FHeading = "Delphi Example Code";
    int FTextColor = 0;
    int FBackgroundColor = 0xFFFFFF;
    bool FPlainText = false;
    bool FInProperty = false;
    bool FUtf8 = false;
    std::array<TFontStyle, TokenKindCount> FFonts{};
    std::array<std::string, TokenKindCount> FOpen{};
    std::array<std::string, TokenKindCount> FClose{};
};
