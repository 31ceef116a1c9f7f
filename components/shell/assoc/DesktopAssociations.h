// What makes the Linux desktop open files of an extension with a program,
// written only in the user's own XDG folders:
//
// - the program's desktop entry, $XDG_DATA_HOME/applications/<id>.desktop,
//   with the program's own icon (installed as
//   $XDG_DATA_HOME/icons/hicolor/scalable/apps/brisko.svg) and the MIME
//   types it offers to edit (RegisterEditor); an entry of the same name
//   that this program did not write is used as it is and never changed or
//   removed;
// - for an extension the MIME database does not know, a MIME package of its
//   own, $XDG_DATA_HOME/mime/packages/brisko-<name>.xml, declaring the type
//   "text/x-brisko-<name>" for "*.<name>", and the user's MIME database
//   rebuilt with update-mime-database when that program is installed;
// - the default for the extension's MIME type in $XDG_CONFIG_HOME/
//   mimeapps.list: the program first in [Default Applications] and in
//   [Added Associations], and out of [Removed Associations]. Entries that
//   were there before stay behind it, so taking the default away gives the
//   old default back. Every other line of the file, and every line break,
//   is kept as it was.
//
// A rebuild of the MIME database that fails is reported in a message box.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The icon we drew for the program (SVG), built into the program.
std::string_view OwnIconSvg();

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
    // package unless the program offers to edit the type. The desktop entry
    // goes too once no type refers to it and it offers to edit none.
    void Remove(const std::string& ext, const std::string& program, bool keepDefault) const;

    // Offers Program to the desktop as an editor of the extensions' types
    // (each with the description its MIME package gets when the database
    // does not know the extension): its entry lists them, so file managers
    // show it under "Open With"; it is made the default for none of them.
    void RegisterEditor(const std::string& program,
                        const std::vector<std::pair<std::string, std::string>>& extensions) const;
    // Takes back what RegisterEditor wrote: the entry (ours only), the
    // packages of the types only it needed, and the icon once no entry of
    // ours is left. The user's mimeapps.list is not touched.
    void UnregisterEditor(const std::string& program) const;

    // The program's icon: the name desktop entries give, and the file the
    // desktop finds under that name.
    static std::string IconName();
    static std::string IconPath();
    // Installs the icon (unless a file of that name is not ours), and
    // removes it again (only ours).
    static void InstallIcon();
    static void RemoveIcon();

private:
    bool WritePackage(const std::string& ext, const std::string& type, const std::string& typeName) const;
    struct TGlob {
        int Weight = 50;
        std::string Type;
        std::string Pattern;  // "*.pas"
        bool CaseSensitive = false;
    };
    void ReadGlobs(const std::string& file);
    std::vector<TGlob> FGlobs;
};
