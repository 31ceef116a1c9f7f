// What the version-information component knows of a file's version
// resource, without the controls it shows it in: the version numbers, the
// translations and string values, the fixed build flags, and the rows its
// list view shows. TVersionInfoResource (components/shell/VersionInfo.h)
// adds the labels and the list view.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "components/shell/verinfo/VersionBlock.h"
#include "platform/core/Classes.h"

// The predefined values, in this order.
enum TPreDef {
    pdCompanyName,
    pdFileDescription,
    pdFileVersion,
    pdInternalName,
    pdLegalCopyright,
    pdLegalTrademarks,
    pdOriginalFilename,
    pdProductName,
    pdProductVersion,
    pdComments,
    pdBuildFlags,
};
// A set of TPreDef: bit N stands for element N.
using TPreDefs = uint16_t;
inline constexpr TPreDefs PreDefBit(TPreDef d) { return TPreDefs(1u << d); }
inline constexpr TPreDefs AllPreDefs = 0x07FF;
inline constexpr int PreDefCount = 11;
// The string key of a value ("CompanyName") and its caption in the list
// view ("Company Name"); '' for an index outside 0..10.
std::string PreDefKey(int index);
std::string PreDefCaption(int index);

// A version number: two 32-bit halves and, when the resource has one, the
// text it gives for it.
class TVersionNumberInformation : public TObject {
public:
    bool GetValid() const { return FValid; }
    void SetInvalid();
    void SetNumber(uint32_t mostSignificant, uint32_t leastSignificant, std::string text);
    uint32_t GetMostSignificant() const { return FMostSignificant; }
    uint32_t GetLeastSignificant() const { return FLeastSignificant; }
    // Parts 0 to 3: the high and low words of the most significant half,
    // then of the least significant; 0 while invalid (and for any other
    // index).
    int GetPart(int index) const;
    // '' while invalid; the stored text when there is one; otherwise the
    // four parts as "1.3.0.7".
    std::string GetText() const;

private:
    bool FValid = false;
    uint32_t FMostSignificant = 0;
    uint32_t FLeastSignificant = 0;
    std::string FText;
};

// The fixed build flags, in this order; a set of them has bit N for
// element N.
enum TFileFlag { ffDebug, ffInfoInferred, ffPatched, ffPreRelease, ffPrivateBuild, ffSpecialBuild };
using TFileFlags = uint8_t;
inline constexpr int FileFlagCount = 6;
// "Debug", "Info Inferred", "Patched", "Pre-Release", "Private", "Special".
std::string FileFlagName(TFileFlag flag);

class TCustomVersionInfo;

// The fixed part of the resource read by its owner; every value is 0 when
// the resource has none.
class TFixedFileVersionInfo : public TObject {
public:
    explicit TFixedFileVersionInfo(TCustomVersionInfo* owner) : FOwner(owner) {}
    bool GetPresent() const;
    uint32_t GetFileVersionMS() const;
    uint32_t GetFileVersionLS() const;
    uint32_t GetProductVersionMS() const;
    uint32_t GetProductVersionLS() const;
    // The set flags of the resource's file flags; its flags mask is not
    // applied.
    TFileFlags GetFileFlags() const;

private:
    const TFixedFileInfo* Info() const;
    TCustomVersionInfo* FOwner;
};

class TCustomVersionInfo : public TComponent {
public:
    explicit TCustomVersionInfo(TComponent* owner = nullptr);

    // The file to read; '' means the running program. Setting it reads the
    // resource again.
    const std::string& GetFilename() const { return FFilename; }
    void SetFilename(const std::string& fileName);
    // Inside a library, read its host program instead. The program is never
    // built as a library here, so the flag only reads the resource again
    // when it changes.
    bool GetForceEXE() const { return FForceEXE; }
    void SetForceEXE(bool force);

    // The resource's bytes (empty when the file has none) and their count.
    const std::string& GetBuffer() const { return FBuffer; }
    int GetResourceSize() const { return FResourceSize; }
    // "%.4x%.4x" texts of the resource's translations, a language of 0
    // read as 0409 and a code page of 0 as 04E4.
    const TStrings& GetTranslations() const { return FTranslations; }
    // The translation the string values come from: 0 when the index is not
    // below the number of translations.
    int GetTranslationIndex() const { return FTranslationIndex; }
    void SetTranslationIndex(int index);

    const TFixedFileVersionInfo& GetFixedInfo() const { return FFixedInfo; }
    const TVersionNumberInformation& GetFileVersion() const { return FFileVersion; }
    const TVersionNumberInformation& GetProductVersion() const { return FProductVersion; }

    // The string value of predefined element Index ('' for any other
    // index, with no resource, or when the value is missing), from the
    // chosen translation's table, or "040904E4" when there is none.
    std::string GetValue(int index) const;
    std::string GetCompanyName() const { return GetValue(pdCompanyName); }
    std::string GetFileDescription() const { return GetValue(pdFileDescription); }
    std::string GetInternalName() const { return GetValue(pdInternalName); }
    std::string GetLegalCopyright() const { return GetValue(pdLegalCopyright); }
    std::string GetLegalTrademarks() const { return GetValue(pdLegalTrademarks); }
    std::string GetOriginalFilename() const { return GetValue(pdOriginalFilename); }
    std::string GetProductName() const { return GetValue(pdProductName); }
    std::string GetComments() const { return GetValue(pdComments); }
    std::string GetVersion() const { return "TVersionInfoResource v1.0"; }

    // Which rows the list view shows; setting a different set fills the
    // controls.
    TPreDefs GetShowResource() const { return FShowResource; }
    void SetShowResource(TPreDefs show);

    // The rows the list view shows, caption and value, in its order:
    // product name and version, company, copyright, trademarks,
    // description, file version, internal and original name, build flags,
    // comments; only elements in ShowResource with a non-empty value.
    std::vector<std::pair<std::string, std::string>> VersionRows();

    // Properties set while loading do not fill the controls; ending the
    // load reads the resource and fills them.
    void BeginLoading() { FLoading = true; }
    void EndLoading();
    bool GetLoading() const { return FLoading; }

    // The file name to read: Filename, or the running program.
    virtual std::string FileNameToRead();
    // Shows the values in the controls; nothing here, as there are none.
    virtual void FillControls() {}
    virtual void FillListView() {}
    // The display names of the set build flags, joined by ", ".
    virtual std::string BuildFlagsText();
    virtual void ReadResource();

protected:
    virtual void Loaded();

private:
    friend class TFixedFileVersionInfo;

    std::string FBuffer;
    int FResourceSize = 0;
    std::string FFilename;
    TStringList FTranslations;
    int FTranslationIndex = 0;
    TFixedFileVersionInfo FFixedInfo;
    bool FHasFixed = false;
    TFixedFileInfo FFixed;
    bool FForceEXE = false;
    TVersionNumberInformation FFileVersion;
    TVersionNumberInformation FProductVersion;
    TPreDefs FShowResource = AllPreDefs;
    bool FLoading = false;
};
