/*
 * Holds the built-in list of reserved words and directives. It copies that list into a string list
 * and writes it to the reserved-word data file when no such file exists yet.
 */
#include "engine/hold.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Paths.h"

const std::vector<std::string>& BuiltInReservedWords() {
    // A function-local static, built on the first call and shared by every later one.
    static const std::vector<std::string> words = {
        "and", "array", "as", "asm", "begin", "case", "class", "const", "constructor", "destructor",
        "dispinterface", "div", "do", "downto", "else", "end", "except", "exports", "file", "finalization",
        "finally", "for", "function", "goto", "if", "implementation", "in", "inherited", "initialization",
        "inline", "interface", "is", "label", "library", "mod", "nil", "not", "object", "of", "or", "out",
        "packed", "procedure", "program", "property", "raise", "record", "repeat", "resourcestring", "set",
        "shl", "shr", "string", "then", "threadvar", "to", "try", "type", "unit", "until", "uses", "var",
        "while", "with", "absolute", "abstract", "assembler", "automated", "cdecl", "contains", "default",
        "dispid", "dynamic", "export", "external", "far", "forward", "implements", "index", "message", "name",
        "near", "nodefault", "overload", "override", "package", "pascal", "private", "protected", "public",
        "published", "read", "readonly", "register", "reintroduce", "requires", "resident", "safecall",
        "stdcall", "stored", "virtual", "write", "writeonly",
    };
    return words;
}

void LoadBuiltInReservedWords(TStrings& list) {
    list.BeginUpdate();
    // Clearing first leaves the list holding exactly the built-in words, in this order, whatever
    // it held before.
    list.Clear();
    for (const auto& w : BuiltInReservedWords()) list.Add(w);
    list.EndUpdate();
}

std::string ReservedWordFile() { return DataFile(ReservedWordFileName); }

void WriteReservedWordFileIfMissing() {
    const std::string path = ReservedWordFile();
    // An existing file is never overwritten, so its contents stay as they are.
    if (FileExists(path)) return;
    TStringList list;
    // The new file gets the built-in words through the same loader the list callers use.
    LoadBuiltInReservedWords(list);
    list.SaveToFile(path);
}
