// The file-type association manager without its busy pointer: reads,
// writes and removes the association of one extension with a program, a
// file type and an icon under HKEY_CLASSES_ROOT, lists the extensions of a
// program, and keeps an association in a record file or below a private
// key. TATShell (components/shell/ATShell.h) adds the busy pointer.
//
// An association is these keys under HKEY_CLASSES_ROOT ((default) is a
// key's unnamed value):
//
//   extension                    (default) = KeyName
//   extension\ShellNew           "Nullfile" = ''             with ShowInNew
//   KeyName                      (default) = TypeName
//   KeyName\ShellNew             (default) = "Nullfile"      with ShowInNew
//   KeyName\shell\open\command   (default) = PathToApp + " %1"
//   KeyName\DefaultIcon          (default) = IconPath
//   KeyName\QuickView            (default) = "*"             with QuickView
//   KeyName\shell\verb\command   (default) = a verb's command, one per entry
//                                            of ShellCommands
//
// So that the desktop opens the files with the program too, registering an
// extension also makes the program the user's default for the extension's
// MIME type, and removing it takes that default away (DesktopAssociations.h).
#pragma once

#include <string>

#include "platform/core/Classes.h"

// Where a verb's parameters go relative to "%1".
enum TParamPos { ppBefore, ppAfter };

class TCustomATShell : public TComponent {
public:
    explicit TCustomATShell(TComponent* owner = nullptr);

    // The type key under HKEY_CLASSES_ROOT, such as "ZEVPROG".
    std::string KeyName;
    // The extension, kept with a leading "." (lower case once read). Setting
    // it reads its association at once: every other field but ParamPos is
    // filled from the registry, or cleared when it is not registered.
    const std::string& GetExtension() const { return FExtension; }
    void SetExtension(const std::string& extension);
    // The default icon: a file name, a comma and an icon index.
    std::string IconPath;
    // The type's description.
    std::string TypeName;
    // The type appears in the desktop's New menu.
    bool ShowInNew = false;
    // The program file.
    std::string PathToApp;
    // Extra verbs, each "verb|parameters,": "print|,view|/v,". The verb open
    // is the main command and never read into it.
    std::string ShellCommands;
    TParamPos ParamPos = ppBefore;
    // The type has a quick-view entry.
    bool QuickView = false;

    // Fills the fields from the registry; false (and every field but
    // Extension and ParamPos cleared) when the extension is not registered.
    bool ReadAssociation();
    // Writes the association when KeyName, Extension (not "."), IconPath and
    // TypeName are set and PathToApp is an existing file; otherwise nothing
    // happens.
    void RegisterAssociation();
    // Without DeleteAll the extension stops pointing to its type (both keys
    // stay); with it, the extension's key goes and then the type key's.
    // Notify is kept for callers: the desktop watches the files we change
    // and needs no announcement.
    bool RemoveAssociation(bool deleteAll, bool notify);
    // Fills List with "extension<TAB>type description" for every extension
    // whose open command runs ProgramPath (compared with letter case, as
    // Linux file names are). The fields hold the last key examined.
    void ListAssociatedExtensions(const std::string& programPath, TStrings& list);
    // Appends every extension that has a program and a type description.
    void ListRegisteredExtensions(TStrings& list);
    // The type description of the current extension: its type's (default),
    // or "PAS File" for ".pas" when it has no type.
    std::string GetTypeDescription();
    // The program the current extension's type opens; '' when none.
    std::string GetAssociatedProgram();

    // The record file: the fields as one packed record of RecordSize bytes.
    // A file that cannot be written, read, or is not a whole record gives
    // the error box "Could not open " and the file name, and false; a
    // failed load changes nothing. A load then reads the loaded extension's
    // association, whose result it returns.
    virtual bool SaveToFile(const std::string& fileName);
    virtual bool LoadFromFile(const std::string& fileName);
    // Keeps a copy of the extension's association below Prefix (its
    // extension key Prefix\extension; the type key is written in place),
    // and puts it back. Both give the result of reading the association.
    virtual bool CopyToPrefixKey(const std::string& prefix);
    virtual bool RestoreFromPrefixKey(const std::string& prefix);

    static constexpr int RecordSize = 1539;

protected:
    // Called around the listings, which walk the whole of HKEY_CLASSES_ROOT.
    virtual void SetBusy(bool /*busy*/) {}

private:
    void WriteAssociationKeys(const std::string& extension, const std::string& program, const std::string& iconPath,
                              const std::string& typeKey, const std::string& typeName, bool showInNew);
    void WriteShellVerb(const std::string& program, const std::string& typeKey, const std::string& verb,
                        const std::string& parameters);
    // The verb entries of the type's shell key, as ShellCommands holds them.
    std::string ReadShellVerbs() const;
    // Takes the desktop's default for Extension away when no other extension
    // of its MIME type still opens with Program.
    void RemoveDesktopDefault(const std::string& extension, const std::string& program);

    std::string FExtension;
};

// The program an extension's type opens, read from the registry: '' when
// the extension or its type is missing.
std::string AssociatedProgramOf(const std::string& extension);
