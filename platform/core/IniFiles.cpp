/*
 * Reads and writes an INI-style file of [section] headers and key=value lines while keeping every
 * other byte of the file as it was. Impl holds the file's text cut into lines with their breaks,
 * plus an index of sections and entries that refers to those lines by position. Reads and writes
 * start with Load, which rereads the file only when its stat identity changed. Writes edit Lines
 * directly and then call Save, which writes only when the joined text differs and always rebuilds
 * the index, so positions taken before an edit are stale after it. Section and key lookups ignore
 * case and take the first match.
 */
#include "platform/core/IniFiles.h"

#include <sys/stat.h>

#include "platform/core/FileUtils.h"
#include "platform/core/SysUtils.h"

namespace {

// One line of the file with the break that ended it ("" for a last line
// without one), so the file is written back byte for byte around a change.
struct Line {
    std::string Text;
    std::string Break;
};

// Line is the index into Lines of the key=value line, valid only until Lines is edited and Index
// runs again.
struct Entry {
    std::string Key;
    std::string Value;
    size_t Line;
};

// Header to End spans the header and every line up to the next header, blank and comment lines
// included; a header with nothing after it has End = Header + 1.
struct Section {
    std::string Name;
    size_t Header;  // the "[name]" line
    size_t End;     // one past the last line before the next section
    std::vector<Entry> Entries;
};

// A write never adds lines of its own.
std::string OneLine(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c == '\r' || c == '\n') c = ' ';
    return r;
}

}  // namespace

struct TIniFile::Impl {
    std::string FileName;
    std::vector<Line> Lines;
    std::vector<Section> Sections;
    std::string Text;  // as read or last written
    bool Loaded = false;
    bool Exists = false;
    // Device, inode, size and modification time of the file when last read or written; Load
    // rereads when any of them differs.
    dev_t Dev = 0;
    ino_t Ino = 0;
    off_t Size = 0;
    struct timespec MTime {};

    // Reads the file again when it changed since it was read or written.
    void Load() {
        struct stat st;
        // A failed stat or a directory counts as no file, and a file that stays missing is not
        // reread.
        const bool exists = ::stat(FileName.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
        if (Loaded && exists == Exists &&
            (!exists || (st.st_dev == Dev && st.st_ino == Ino && st.st_size == Size &&
                         st.st_mtim.tv_sec == MTime.tv_sec && st.st_mtim.tv_nsec == MTime.tv_nsec)))
            return;
        Text.clear();
        if (exists) {
            try {
                Text = ReadFileBytes(FileName);
            } catch (const Exception&) {
                // An unreadable file reads as empty, as a missing one does.
            }
        }
        // Remember runs even when the read failed, so an unreadable file is not tried again until
        // its stat changes.
        Remember(exists, st);
        Split();
        Index();
    }

    void Remember(bool exists, const struct stat& st) {
        Loaded = true;
        Exists = exists;
        if (exists) {
            Dev = st.st_dev;
            Ino = st.st_ino;
            Size = st.st_size;
            MTime = st.st_mtim;
        }
    }

    void Split() {
        Lines.clear();
        size_t start = 0;
        const size_t n = Text.size();
        while (start < n) {
            size_t p = Text.find_first_of("\r\n", start);
            if (p == std::string::npos) {
                Lines.push_back(Line{Text.substr(start), std::string()});
                break;
            }
            // CRLF is one break, and a lone CR or LF is one each: "a\r\r\nb" gives "a" ending in
            // CR, "" ending in CRLF, and "b" with no break.
            size_t len = (Text[p] == '\r' && p + 1 < n && Text[p + 1] == '\n') ? 2 : 1;
            Lines.push_back(Line{Text.substr(start, p - start), Text.substr(p, len)});
            start = p + len;
        }
    }

    void Index() {
        Sections.clear();
        for (size_t i = 0; i < Lines.size(); ++i) {
            std::string_view t = Lines[i].Text;
            // Only the first line may start with a UTF-8 byte order mark; it is skipped for
            // parsing but kept in Lines.
            if (i == 0 && t.substr(0, 3) == "\xEF\xBB\xBF") t.remove_prefix(3);
            t = TrimView(t);
            if (!t.empty() && t[0] == '[') {
                size_t close = t.find(']');
                // The name runs to the first ']' or to the end of the line and is trimmed, so "[
                // Main ] ; x" names Main.
                std::string_view name = t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
                Sections.push_back(Section{Trim(name), i, i + 1, {}});
                continue;
            }
            if (Sections.empty()) continue;  // lines before the first section belong to none
            Section& s = Sections.back();
            // Every line after a header moves End, so End stops just before the next header.
            s.End = i + 1;
            if (t.empty() || t[0] == ';') continue;
            size_t eq = t.find('=');
            if (eq == std::string_view::npos) continue;
            std::string key = Trim(t.substr(0, eq));
            // "a = b c " gives key "a" and value "b c"; an empty key such as "=x" is skipped.
            if (!key.empty()) s.Entries.push_back(Entry{std::move(key), Trim(t.substr(eq + 1)), i});
        }
    }

    // With repeated headers only the first is found, though the later ones are still indexed.
    Section* FindSection(std::string_view name) {
        for (auto& s : Sections)
            if (SameText(s.Name, name)) return &s;
        return nullptr;
    }

    static const Entry* FindEntry(const Section& s, std::string_view key) {
        for (const auto& e : s.Entries)
            if (SameText(e.Key, key)) return &e;
        return nullptr;
    }

    // The break of new lines: the file's first, else LF.
    std::string NewBreak() const {
        for (const auto& l : Lines)
            if (!l.Break.empty()) return l.Break;
        return "\n";
    }

    // at may equal Lines.size() to append.
    void InsertLine(size_t at, std::string text) {
        const std::string brk = NewBreak();
        if (at > 0 && Lines[at - 1].Break.empty()) {
            // Appending after a last line without a break: that line gets one
            // and the new line becomes the unterminated last line.
            Lines[at - 1].Break = brk;
            Lines.insert(Lines.begin() + ptrdiff_t(at), Line{std::move(text), std::string()});
        } else {
            Lines.insert(Lines.begin() + ptrdiff_t(at), Line{std::move(text), brk});
        }
    }

    // Saves the lines when they differ from the file; EIniFileException when
    // that fails, and the file is read again by the next call.
    void Save() {
        std::string text;
        for (const auto& l : Lines) text += l.Text + l.Break;
        // An unchanged result leaves the file untouched; Index runs on both paths so Sections
        // always matches Lines.
        if (Exists && text == Text) {
            Index();
            return;
        }
        try {
            ReplaceFileContents(FileName, text);
        } catch (const Exception&) {
            // Clearing Loaded makes the next Load reread the file, which drops the edits that
            // failed to save.
            Loaded = false;
            throw EIniFileException("Unable to write to " + FileName);
        }
        Text = std::move(text);
        struct stat st;
        // The stat is taken after the write so Load does not reread the file just written.
        Remember(::stat(FileName.c_str(), &st) == 0, st);
        Index();
    }
};

TIniFile::TIniFile(const std::string& fileName) : FFileName(fileName), FImpl(new Impl) { FImpl->FileName = fileName; }

TIniFile::~TIniFile() { delete FImpl; }

// ident is trimmed before lookup, but section is not, unlike in WriteString, which trims both.
std::string TIniFile::ReadString(const std::string& section, const std::string& ident, const std::string& def) {
    FImpl->Load();
    const Section* s = FImpl->FindSection(section);
    const Entry* e = s ? Impl::FindEntry(*s, Trim(ident)) : nullptr;
    return e ? e->Value : def;
}

int TIniFile::ReadInteger(const std::string& section, const std::string& ident, int def) {
    // StrToIntDef takes decimal, "$hex" and "0xhex".
    return StrToIntDef(ReadString(section, ident, std::string()), def);
}

bool TIniFile::ReadBool(const std::string& section, const std::string& ident, bool def) {
    // Any nonzero integer is true, so "2" and "-1" both read as true.
    return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value) {
    FImpl->Load();
    const std::string sectionName = Trim(OneLine(section));
    const std::string key = Trim(OneLine(ident));
    // The value keeps its surrounding spaces in the file, but Index trims them, so " x" reads back
    // as "x".
    const std::string val = OneLine(value);
    Section* s = FImpl->FindSection(sectionName);
    if (s) {
        if (const Entry* e = Impl::FindEntry(*s, key)) {
            FImpl->Lines[e->Line].Text = e->Key + "=" + val;  // the key keeps the file's spelling
        } else {
            // After the section's last non-blank line, before blank lines that
            // separate it from the next one.
            size_t at = s->End;
            while (at > s->Header + 1 && TrimView(FImpl->Lines[at - 1].Text).empty()) --at;
            // Example: header at 0, "a=1" at 1, a blank at 2 and the next header at 3 give End 3;
            // the blank moves at to 2, so the new line follows "a=1". A comment line counts as
            // non-blank.
            FImpl->InsertLine(at, key + "=" + val);
        }
    } else {
        auto& lines = FImpl->Lines;
        // A blank line separates the new section unless the file is empty or already ends blank.
        // An empty file becomes "[s]\nk=v\n"; a file holding "x=1" with no final break becomes
        // "x=1\n\n[s]\nk=v", still without one.
        if (!lines.empty() && !TrimView(lines.back().Text).empty()) FImpl->InsertLine(lines.size(), std::string());
        FImpl->InsertLine(lines.size(), "[" + sectionName + "]");
        FImpl->InsertLine(lines.size(), key + "=" + val);
    }
    FImpl->Save();
}

void TIniFile::WriteInteger(const std::string& section, const std::string& ident, int value) {
    WriteString(section, ident, IntToStr(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& ident, bool value) {
    WriteString(section, ident, value ? "1" : "0");
}

bool TIniFile::SectionExists(const std::string& section) {
    // Built on ReadSection, so a header with no entries counts as absent.
    TStringList idents;
    ReadSection(section, idents);
    return idents.GetCount() > 0;
}

bool TIniFile::ValueExists(const std::string& section, const std::string& ident) {
    FImpl->Load();
    const Section* s = FImpl->FindSection(section);
    return s && Impl::FindEntry(*s, Trim(ident));
}

void TIniFile::ReadSection(const std::string& section, TStrings& strings) {
    FImpl->Load();
    strings.Clear();
    if (const Section* s = FImpl->FindSection(section))
        for (const auto& e : s->Entries)
            if (Impl::FindEntry(*s, e.Key) == &e) strings.Add(e.Key);
}

void TIniFile::ReadSections(TStrings& strings) {
    FImpl->Load();
    strings.Clear();
    for (const auto& s : FImpl->Sections)
        if (FImpl->FindSection(s.Name) == &s) strings.Add(s.Name);
}

void TIniFile::ReadSectionValues(const std::string& section, TStrings& strings) {
    FImpl->Load();
    strings.Clear();
    if (const Section* s = FImpl->FindSection(section))
        for (const auto& e : s->Entries)
            if (Impl::FindEntry(*s, e.Key) == &e) strings.Add(e.Key + "=" + e.Value);
}

void TIniFile::EraseSection(const std::string& section) {
    FImpl->Load();
    bool changed = false;
    // Every section of that name is erased, not only the first. Walking backwards keeps the stale
    // Header and End of earlier sections valid while later ones go.
    for (size_t i = FImpl->Sections.size(); i-- > 0;) {
        const Section& s = FImpl->Sections[i];
        if (!SameText(s.Name, section)) continue;
        FImpl->Lines.erase(FImpl->Lines.begin() + ptrdiff_t(s.Header), FImpl->Lines.begin() + ptrdiff_t(s.End));
        changed = true;
    }
    if (changed) FImpl->Save();
}

void TIniFile::DeleteKey(const std::string& section, const std::string& ident) {
    FImpl->Load();
    Section* s = FImpl->FindSection(section);
    if (!s) return;
    bool changed = false;
    // Only the first section of that name is searched, but every copy of the key in it is erased,
    // starting from the last so earlier Line values stay right.
    for (size_t i = s->Entries.size(); i-- > 0;) {
        if (!SameText(s->Entries[i].Key, Trim(ident))) continue;
        FImpl->Lines.erase(FImpl->Lines.begin() + ptrdiff_t(s->Entries[i].Line));
        changed = true;
    }
    if (changed) FImpl->Save();
}

// WriteString, EraseSection and DeleteKey each save as soon as they change something, so there is
// nothing left to flush.
void TIniFile::UpdateFile() {}
