// Ini files with Windows semantics: sections and keys compare without case,
// values are kept verbatim (no quote stripping, no escapes); the file keeps
// its line breaks, comments and order when it is written back.
#pragma once

#include <string>

#include "platform/core/Classes.h"

class TIniFile : public TObject {
public:
    explicit TIniFile(const std::string& fileName);
    ~TIniFile() override;

    const std::string& GetFileName() const { return FFileName; }

    std::string ReadString(const std::string& section, const std::string& ident, const std::string& def);
    int ReadInteger(const std::string& section, const std::string& ident, int def);
    bool ReadBool(const std::string& section, const std::string& ident, bool def);
    // Each write is saved to the file at once (safely: temporary file and
    // rename), as the Windows profile routines did.
    void WriteString(const std::string& section, const std::string& ident, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& ident, int value);
    void WriteBool(const std::string& section, const std::string& ident, bool value);

    bool SectionExists(const std::string& section);
    bool ValueExists(const std::string& section, const std::string& ident);
    void ReadSection(const std::string& section, TStrings& strings);   // the idents
    void ReadSections(TStrings& strings);
    void ReadSectionValues(const std::string& section, TStrings& strings);  // "ident=value"
    void EraseSection(const std::string& section);
    void DeleteKey(const std::string& section, const std::string& ident);
    void UpdateFile();

private:
    struct Impl;
    std::string FFileName;
    Impl* FImpl;
};
