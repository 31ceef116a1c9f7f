// What makes the Linux desktop open files of an extension with a program,
// written only in the user's own XDG folders:
//
// - the program's desktop entry, $XDG_DATA_HOME/applications/<id>.desktop,
//   written once; an entry of the same name that this program did not write
//   is used as it is and never changed or removed;
// - for an extension the MIME database does not know, a MIME package of its
//   own, $XDG_DATA_HOME/mime/packages/brisko-<name>.xml, declaring the type
//   "text/x-brisko-<name>" for "*.<name>", and the user's MIME database
//   rebuilt with update-mime-database when that program is installed;
// - the default for the extension's MIME type in $XDG_CONFIG_HOME/
//   mimeapps.list: the program first in [Default Applications] and in
//   [Added Associations], and out of [Removed Associations]. Entries that
//   were there before stay behind it, so taking the default away gives the
//   old default back. Every other line of the file is kept as it was.
#pragma once

#include <string>
#include <vector>

class TDesktopAssociations {
public:
    // Reads the MIME globs of the user's and the system's data folders.
    TDesktopAssociations();

    // Whether the desktop can stand for Ext: a "." and a name without
    // separators, blanks, control characters or glob characters.
    static bool Handles(const std::string& ext);
    // The MIME type of files ending in Ext (".pas", lower case): the type
    // the MIME database gives it, or our own for one it does not know.
    // Known tells which. '' when the desktop cannot stand for Ext.
    std::string MimeTypeOf(const std::string& ext, bool* known = nullptr) const;

    // Where the program's desktop entry lives, and its id. The program named
    // brisko is "brisko.desktop"; any other gets a "brisko-" prefix, so it
    // never hides a system entry of its own name.
    static std::string DesktopFileId(const std::string& program);
    static std::string DesktopFilePath(const std::string& program);
    // The MIME package we write for an extension the database does not know.
    static std::string PackagePath(const std::string& ext);
    static std::string MimeAppsPath();
    // The user's default application for a type: the first entry of its
    // list in mimeapps.list's [Default Applications]; '' when none.
    static std::string UserDefault(const std::string& mimeType);

    // Makes Program the user's default for Ext's type. Nothing happens for an
    // extension or a program the desktop cannot stand for. Raises the file
    // routines' exceptions when a file cannot be written.
    void Add(const std::string& ext, const std::string& program, const std::string& typeName) const;
    // Takes Program's default for Ext's type away, unless KeepDefault (another
    // extension of the type still opens with it), and removes Ext's MIME
    // package. The desktop entry goes too once no type refers to it.
    void Remove(const std::string& ext, const std::string& program, bool keepDefault) const;

private:
    struct TGlob {
        int Weight = 50;
        std::string Type;
        std::string Pattern;  // "*.pas"
        bool CaseSensitive = false;
    };
    void ReadGlobs(const std::string& file);
    std::vector<TGlob> FGlobs;
};
