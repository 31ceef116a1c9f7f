// A version editor's fields of every kind, for the tests of its core and
// of the resource compiler's stand-in.
#pragma once

#include "app/tools/version_editor/core/vered_core.h"

// Every kind of field: quotes, a backslash and text beyond ASCII in the
// texts, number boxes empty, padded, with letters or leading zeros, a
// private-build text whose flag is off, an empty copyright and trademark.
inline TVersionFields Filled() {
    TVersionFields f;
    f.FileVer[0] = "2";
    f.FileVer[1] = "";
    f.FileVer[2] = "x7";
    f.FileVer[3] = " 3 ";
    f.ProdVer[0] = "0010";
    f.ProdVer[1] = "9999";
    f.ProdVer[2] = "";
    f.ProdVer[3] = "4";
    f.FileType = 2;
    f.FileOS = 7;
    f.Language = 6;  // German
    f.CharSet = 4;   // Unicode
    f.Debug = true;
    f.Special = true;
    f.Comments = "Built with \"care\"";
    f.CompanyName = "Vorn \"Tools\" Müller";
    f.FileDescription = "Say \"\"hi\"\"";
    f.FileVersion = "2.0 \"beta\"";
    f.InternalName = "two\\tparts";  // a backslash: the text, not an escape of the script
    f.OriginalFilename = "tool.exe";
    f.PrivateBuild = "not written";
    f.ProductName = "Tool";
    f.ProductVersion = "10.9999";
    f.SpecialBuild = "nightly";
    return f;
}
