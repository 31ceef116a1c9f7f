// Object Pascal text of any size for tests and benchmarks: one unit with
// classes, their methods, loops, conditions, comments and strings, written
// messily (no indent, several statements a line), so that formatting it
// changes it throughout. Line breaks are LF.
#pragma once

#include <cstddef>
#include <string>

inline std::string PascalUnit(size_t bytes, const std::string& name = "Big") {
    std::string s;
    s.reserve(bytes + 4096);
    unsigned seed = 12345;
    auto rnd = [&](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    const char* fields[] = {"Value", "Count", "Index", "Buffer", "Owner", "Caption", "Items", "Position"};
    s += "unit " + name + ";\n\n{ A generated unit: classes, methods and loops. }\n\ninterface\n\nuses\nSysUtils, Classes;\n\n";
    s += "type\nTThing = class(TObject)\nprivate\nFValue: Integer;\npublic\nprocedure DoIt(A: Integer; const S: string);\n";
    s += "end;\n\nimplementation\n\n";
    for (int m = 0; s.size() < bytes; ++m) {
        const std::string f = fields[rnd(8)];
        s += "procedure TThing.Run" + std::to_string(m) + "(A: Integer; const S: string);\nvar\nI, J: Integer;\nbegin\n";
        const int loops = 1 + int(rnd(3));
        for (int l = 0; l < loops; ++l) {
            s += "for I := 0 to A - 1 do begin\nif S <> '' then\nF" + f + " := F" + f + " + Length(S) * I // keep the sum\n";
            s += "else\nInc(FValue, " + std::to_string(rnd(100)) + ");\n";
            s += "case I mod 3 of\n0: J := I shl 2;\n1: begin J := 0; Writeln('one'); end;\nend;\nend;\n";
        }
        s += "try\nDoIt(A, S); (* again *)\nfinally\nDec(FValue);\nend;\nend;\n\n";
    }
    s += "end.\n";
    return s;
}
