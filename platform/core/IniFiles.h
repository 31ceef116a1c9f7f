// Ini files with Windows semantics: sections and keys compare without case,
// values are kept verbatim after the first "=" (no quote stripping, no
// escapes; blanks around the key and the value are trimmed); the first
// section of a name and the first key of a name count. A missing file reads
// as empty. The file keeps its lines, comments, order and line breaks when
// it is written back.
#pragma once

#include <string>

#include "platform/core/Classes.h"

// A write that could not be saved: "Unable to write to <file>".
BRISKO_EXCEPTION(EIniFileException, Exception)

class TIniFile : public TObject {
public:
    explicit TIniFile(const std::string& fileName);
    ~TIniFile() override;
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    const std::string& GetFileName() const { return FFileName; }

    std::string ReadString(const std::string& section, const std::string& ident, const std::string& def);
    // Decimal, "$hex" or "0xhex"; anything else gives the default.
    int ReadInteger(const std::string& section, const std::string& ident, int def);
    bool ReadBool(const std::string& section, const std::string& ident, bool def);  // integer <> 0
    // Each write is saved to the file at once (safely: temporary file and
    // rename), as the Windows profile routines did. A line break in a
    // section, ident or value is written as a blank, so a write never adds
    // lines of its own to the file. Booleans are written as 1 and 0.
    void WriteString(const std::string& section, const std::string& ident, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& ident, int value);
    void WriteBool(const std::string& section, const std::string& ident, bool value);

    bool SectionExists(const std::string& section);
    bool ValueExists(const std::string& section, const std::string& ident);
    void ReadSection(const std::string& section, TStrings& strings);   // the idents
    void ReadSections(TStrings& strings);
    void ReadSectionValues(const std::string& section, TStrings& strings);  // "ident=value"
    void EraseSection(const std::string& section);  // every section of that name
    void DeleteKey(const std::string& section, const std::string& ident);
    void UpdateFile();  // nothing to do: every write is already saved

private:
    struct Impl;
    std::string FFileName;
    Impl* FImpl;
};
