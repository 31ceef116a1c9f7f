/*
 * Reads a version block from the file named by Filename, or from the running program, and serves
 * its parts to the component's list view. ReadResource fetches the bytes with GetFileVersionInfo
 * and keeps them in FBuffer, decodes the fixed part into FFixed, and turns the Translation list
 * into hex table names. GetValue then looks up string values in the table of the selected
 * translation. TFixedFileVersionInfo reads its owner's fixed part, and the two
 * TVersionNumberInformation objects join the fixed numbers with the version strings. VersionRows
 * builds caption and value pairs in RowOrder for the kinds FShowResource selects, and every reader
 * depends on ReadResource having run first.
 */
#include "components/shell/verinfo/VersionInfoCore.h"

#include "components/shell/verinfo/VersionResource.h"
#include "platform/core/SysUtils.h"

namespace {

struct TPreDefName {
    const char* Key;
    const char* Caption;
};

// Indexed by the TPreDef values, as PreDefKey and PreDefCaption are called with them.
const TPreDefName PreDefNames[PreDefCount] = {
    {"CompanyName", "Company Name"},
    {"FileDescription", "File Description"},
    {"FileVersion", "File Version"},
    {"InternalName", "Internal Name"},
    {"LegalCopyright", "Legal Copyright"},
    {"LegalTrademarks", "Legal Trademarks"},
    {"OriginalFilename", "Original Filename"},
    {"ProductName", "Product Name"},
    {"ProductVersion", "Product Version"},
    {"Comments", "Comments"},
    {"BuildFlags", "Build Flags"},
};

struct TFileFlagName {
    uint32_t Bit;
    const char* Name;
};

const TFileFlagName FileFlagNames[FileFlagCount] = {
    {VS_FF_DEBUG, "Debug"},           {VS_FF_INFOINFERRED, "Info Inferred"}, {VS_FF_PATCHED, "Patched"},
    {VS_FF_PRERELEASE, "Pre-Release"}, {VS_FF_PRIVATEBUILD, "Private"},       {VS_FF_SPECIALBUILD, "Special"},
};

// The order of the list view's rows.
const TPreDef RowOrder[PreDefCount] = {
    pdProductName,    pdProductVersion,  pdCompanyName,      pdLegalCopyright, pdLegalTrademarks, pdFileDescription,
    pdFileVersion,    pdInternalName,    pdOriginalFilename, pdBuildFlags,     pdComments,
};

const char* const DefaultTranslation = "040904E4";

}  // namespace

std::string PreDefKey(int index) { return index >= 0 && index < PreDefCount ? PreDefNames[index].Key : ""; }

std::string PreDefCaption(int index) {
    return index >= 0 && index < PreDefCount ? PreDefNames[index].Caption : "";
}

// Flag must lie in 0 to FileFlagCount-1, as the table is indexed unchecked.
std::string FileFlagName(TFileFlag flag) { return FileFlagNames[flag].Name; }

// ---------------------------------------------------------------- version numbers

void TVersionNumberInformation::SetInvalid() {
    FValid = false;
    FMostSignificant = FLeastSignificant = 0;
    FText.clear();
}

void TVersionNumberInformation::SetNumber(uint32_t mostSignificant, uint32_t leastSignificant, std::string text) {
    FValid = true;
    FMostSignificant = mostSignificant;
    FLeastSignificant = leastSignificant;
    FText = std::move(text);
}

// Parts 0 and 1 are the high and low halves of the most significant word: 0x00010002 gives 1 and
// 2.
int TVersionNumberInformation::GetPart(int index) const {
    if (!FValid) return 0;
    switch (index) {
    case 0: return int(FMostSignificant >> 16);
    case 1: return int(FMostSignificant & 0xFFFF);
    case 2: return int(FLeastSignificant >> 16);
    case 3: return int(FLeastSignificant & 0xFFFF);
    default: return 0;
    }
}

std::string TVersionNumberInformation::GetText() const {
    if (!FValid) return std::string();
    // The string table's version text, when there is one, is shown instead of the numbers.
    if (!FText.empty()) return FText;
    return Format("%d.%d.%d.%d", {GetPart(0), GetPart(1), GetPart(2), GetPart(3)});
}

// ---------------------------------------------------------------- fixed information

const TFixedFileInfo* TFixedFileVersionInfo::Info() const { return FOwner->FHasFixed ? &FOwner->FFixed : nullptr; }

// When the block has no fixed part, each getter gives 0.
bool TFixedFileVersionInfo::GetPresent() const { return Info() != nullptr; }
uint32_t TFixedFileVersionInfo::GetFileVersionMS() const { return Info() ? Info()->FileVersionMS : 0; }
uint32_t TFixedFileVersionInfo::GetFileVersionLS() const { return Info() ? Info()->FileVersionLS : 0; }
uint32_t TFixedFileVersionInfo::GetProductVersionMS() const { return Info() ? Info()->ProductVersionMS : 0; }
uint32_t TFixedFileVersionInfo::GetProductVersionLS() const { return Info() ? Info()->ProductVersionLS : 0; }

TFileFlags TFixedFileVersionInfo::GetFileFlags() const {
    if (!Info()) return 0;
    TFileFlags flags = 0;
    for (int i = 0; i < FileFlagCount; ++i)
        if (Info()->FileFlags & FileFlagNames[i].Bit) flags |= TFileFlags(1u << i);
    return flags;
}

// ---------------------------------------------------------------- the component

TCustomVersionInfo::TCustomVersionInfo(TComponent* owner) : TComponent(owner), FFixedInfo(this) {}

void TCustomVersionInfo::SetFilename(const std::string& fileName) {
    FFilename = fileName;
    ReadResource();
}

void TCustomVersionInfo::SetForceEXE(bool force) {
    // Only a change rereads, while SetFilename always rereads.
    if (force == FForceEXE) return;
    FForceEXE = force;
    ReadResource();
}

void TCustomVersionInfo::SetTranslationIndex(int index) {
    // An out-of-range index falls back to the first translation.
    FTranslationIndex = index >= 0 && index < FTranslations.GetCount() ? index : 0;
}

void TCustomVersionInfo::SetShowResource(TPreDefs show) {
    // Bits outside AllPreDefs are dropped first, so they never count as a change.
    show &= AllPreDefs;
    if (show == FShowResource) return;
    FShowResource = show;
    FillControls();
}

void TCustomVersionInfo::EndLoading() {
    // Loaded runs only once, on the first call.
    if (!FLoading) return;
    FLoading = false;
    Loaded();
}

void TCustomVersionInfo::Loaded() {
    ReadResource();
    FillControls();
}

std::string TCustomVersionInfo::FileNameToRead() {
    // No library build exists, so the running module is always the program.
    return FFilename.empty() ? RunningProgramName() : FFilename;
}

void TCustomVersionInfo::ReadResource() {
    // Everything is cleared first, so a file without a block keeps no data of an earlier one.
    FTranslations.Clear();
    FHasFixed = false;
    FBuffer.clear();
    FResourceSize = 0;
    FBuffer = GetFileVersionInfo(FileNameToRead());
    FResourceSize = int(FBuffer.size());
    if (FBuffer.empty()) {
        FFileVersion.SetInvalid();
        FProductVersion.SetInvalid();
        return;
    }
    std::string value;
    // The fixed part counts only when the root's value passes FromBytes.
    FHasFixed = VerQueryValue(FBuffer, "\\", value) && TFixedFileInfo::FromBytes(value, FFixed);
    if (VerQueryValue(FBuffer, "\\VarFileInfo\\Translation", value)) {
        // Trailing bytes that do not make four are ignored.
        for (size_t at = 0; at + 4 <= value.size(); at += 4) {
            auto word = [&](size_t i) { return unsigned(uint8_t(value[i])) | unsigned(uint8_t(value[i + 1])) << 8; };
            unsigned language = word(at), codePage = word(at + 2);
            // Zeros become the defaults, so an all-zero entry gives "040904e4", DefaultTranslation
            // in lower case; lookups ignore case, so the lowercase hex from Format still finds
            // tables named in upper case.
            if (language == 0) language = 0x0409;
            if (codePage == 0) codePage = 0x04E4;
            FTranslations.Add(Format("%.4x%.4x", {language, codePage}));
        }
    }
    // An index kept from an earlier file may lie past the new list.
    if (FTranslationIndex >= FTranslations.GetCount()) FTranslationIndex = 0;
    FFileVersion.SetNumber(FFixedInfo.GetFileVersionMS(), FFixedInfo.GetFileVersionLS(), GetValue(pdFileVersion));
    FProductVersion.SetNumber(FFixedInfo.GetProductVersionMS(), FFixedInfo.GetProductVersionLS(),
                              GetValue(pdProductVersion));
}

std::string TCustomVersionInfo::GetValue(int index) const {
    if (index < 0 || index >= PreDefCount || FBuffer.empty()) return std::string();
    const std::string translation =
        FTranslationIndex < FTranslations.GetCount() ? FTranslations[FTranslationIndex] : DefaultTranslation;
    std::string value;
    // A missing table or key gives '', since VerQueryValue clears Value.
    VerQueryValue(FBuffer, "\\StringFileInfo\\" + translation + "\\" + PreDefKey(index), value);
    return value;
}

std::string TCustomVersionInfo::BuildFlagsText() {
    const TFileFlags flags = FFixedInfo.GetFileFlags();
    std::string text;
    for (int i = 0; i < FileFlagCount; ++i)
        if (flags & (1u << i)) text += FileFlagName(TFileFlag(i)) + ", ";
    // Drops the last ", ", leaving "Debug, Patched".
    if (!text.empty()) text.resize(text.size() - 2);
    return text;
}

std::vector<std::pair<std::string, std::string>> TCustomVersionInfo::VersionRows() {
    std::vector<std::pair<std::string, std::string>> rows;
    for (TPreDef d : RowOrder) {
        if (!(FShowResource & PreDefBit(d))) continue;
        std::string value;
        switch (d) {
        // The version rows use the number objects, so they show the fixed numbers when the tables
        // hold no version text.
        case pdProductVersion: value = FProductVersion.GetText(); break;
        case pdFileVersion: value = FFileVersion.GetText(); break;
        case pdBuildFlags: value = BuildFlagsText(); break;
        default: value = GetValue(d); break;
        }
        // An empty value makes no row.
        if (!value.empty()) rows.emplace_back(PreDefCaption(d), value);
    }
    return rows;
}
