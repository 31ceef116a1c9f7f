#include "components/shell/verinfo/VersionResource.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "components/shell/verinfo/VersionBlock.h"

// Made at build time from the program's version (see CMakeLists.txt).
namespace own_version {
extern const unsigned char Block[];
extern const size_t BlockSize;
}  // namespace own_version

namespace {

constexpr uint32_t RT_VERSION = 16;
constexpr uint32_t HighBit = 0x80000000u;
// More sections than the format allows mark a damaged header.
constexpr uint32_t MaxSections = 96;

// Bytes to read from: an executable in memory or a file read piecewise (a
// program can be large; only its headers and the resource are read).
class TImage {
public:
    virtual ~TImage() = default;
    virtual uint64_t Size() const = 0;
    // False when [At, At + Count) is not inside the image.
    virtual bool Read(uint64_t at, size_t count, std::string& out) const = 0;
};

class TMemoryImage : public TImage {
public:
    explicit TMemoryImage(std::string_view bytes) : FBytes(bytes) {}
    uint64_t Size() const override { return FBytes.size(); }
    bool Read(uint64_t at, size_t count, std::string& out) const override {
        if (at > FBytes.size() || count > FBytes.size() - at) return false;
        out.assign(FBytes.substr(size_t(at), count));
        return true;
    }

private:
    std::string_view FBytes;
};

class TFileImage : public TImage {
public:
    explicit TFileImage(const std::string& fileName) {
        FHandle = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st;
        if (FHandle >= 0 && ::fstat(FHandle, &st) == 0 && S_ISREG(st.st_mode)) FSize = uint64_t(st.st_size);
    }
    ~TFileImage() override {
        if (FHandle >= 0) ::close(FHandle);
    }
    TFileImage(const TFileImage&) = delete;
    TFileImage& operator=(const TFileImage&) = delete;

    uint64_t Size() const override { return FSize; }
    bool Read(uint64_t at, size_t count, std::string& out) const override {
        if (FHandle < 0 || at > FSize || count > FSize - at) return false;
        out.resize(count);
        size_t done = 0;
        while (done < count) {
            const ssize_t n = ::pread(FHandle, out.data() + done, count - done, off_t(at + done));
            if (n <= 0) return false;
            done += size_t(n);
        }
        return true;
    }

private:
    int FHandle = -1;
    uint64_t FSize = 0;
};

uint32_t U16(const std::string& s, size_t at) { return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8; }
uint32_t U32(const std::string& s, size_t at) { return U16(s, at) | U16(s, at + 2) << 16; }

struct TSection {
    uint32_t VirtualAddress;
    uint32_t RawSize;
    uint32_t RawPointer;
};

class TPeReader {
public:
    explicit TPeReader(const TImage& image) : FImage(image) {}

    std::string VersionBlock() {
        uint32_t rsrcRva = 0, rsrcSize = 0;
        if (!ReadHeaders(rsrcRva, rsrcSize) || rsrcRva == 0 || rsrcSize == 0) return std::string();
        FRsrcRva = rsrcRva;
        FRsrcSize = rsrcSize;
        // Type, then name, then language: the first name and language of
        // the version type, as the version library takes them.
        uint32_t entry = 0;
        if (!FindEntry(0, true, RT_VERSION, entry) || !(entry & HighBit)) return std::string();
        if (!FindEntry(entry & ~HighBit, false, 0, entry) || !(entry & HighBit)) return std::string();
        if (!FindEntry(entry & ~HighBit, false, 0, entry) || (entry & HighBit)) return std::string();
        std::string data;
        if (!ReadResource(entry, 16, data)) return std::string();
        const uint32_t dataRva = U32(data, 0), dataSize = U32(data, 4);
        std::string head;
        if (dataSize < 6 || !ReadRva(dataRva, 2, head)) return std::string();
        const uint32_t length = U16(head, 0);
        std::string block;
        if (length < 6 || length > dataSize || !ReadRva(dataRva, length, block)) return std::string();
        return IsVersionBlock(block) ? block : std::string();
    }

private:
    bool ReadHeaders(uint32_t& rsrcRva, uint32_t& rsrcSize) {
        std::string dos, pe;
        if (!FImage.Read(0, 64, dos) || dos[0] != 'M' || dos[1] != 'Z') return false;
        const uint32_t peAt = U32(dos, 0x3C);
        if (!FImage.Read(peAt, 24, pe) || pe.compare(0, 4, std::string("PE\0\0", 4)) != 0) return false;
        const uint32_t sections = U16(pe, 6);
        const uint32_t optionalSize = U16(pe, 20);
        if (sections > MaxSections) return false;
        std::string opt;
        if (!FImage.Read(uint64_t(peAt) + 24, optionalSize, opt) || optionalSize < 2) return false;
        size_t countAt, dirsAt;
        switch (U16(opt, 0)) {
        case 0x10B: countAt = 92, dirsAt = 96; break;    // 32-bit
        case 0x20B: countAt = 108, dirsAt = 112; break;  // 64-bit
        default: return false;
        }
        // The resource directory is the third data directory.
        if (optionalSize < dirsAt + 3 * 8 || U32(opt, countAt) < 3) return false;
        rsrcRva = U32(opt, dirsAt + 16);
        rsrcSize = U32(opt, dirsAt + 20);
        std::string table;
        if (!FImage.Read(uint64_t(peAt) + 24 + optionalSize, size_t(sections) * 40, table)) return false;
        for (uint32_t i = 0; i < sections; ++i) {
            const size_t at = size_t(i) * 40;
            TSection s{U32(table, at + 12), U32(table, at + 16), U32(table, at + 20)};
            // A section cut off by the file's end marks a damaged file.
            if (s.RawSize > 0 && uint64_t(s.RawPointer) + s.RawSize > FImage.Size()) return false;
            FSections.push_back(s);
        }
        return true;
    }

    // Reads Count bytes at the virtual address Rva, which must lie within
    // one section's data in the file.
    bool ReadRva(uint64_t rva, uint32_t count, std::string& out) const {
        for (const TSection& s : FSections) {
            if (rva < s.VirtualAddress) continue;
            const uint64_t offset = rva - s.VirtualAddress;
            if (offset + count > s.RawSize) continue;
            return FImage.Read(uint64_t(s.RawPointer) + offset, count, out);
        }
        return false;
    }

    // Reads Count bytes at Offset from the start of the resource directory.
    bool ReadResource(uint32_t offset, uint32_t count, std::string& out) const {
        if (offset > FRsrcSize || count > FRsrcSize - offset) return false;
        return ReadRva(uint64_t(FRsrcRva) + offset, count, out);
    }

    // The data word of an entry of the directory at Offset: the numbered
    // entry Id when ById is set, the first entry otherwise.
    bool FindEntry(uint32_t offset, bool byId, uint32_t id, uint32_t& data) const {
        std::string dir, entries;
        if (!ReadResource(offset, 16, dir)) return false;
        const uint32_t count = U16(dir, 12) + U16(dir, 14);
        if (count == 0 || !ReadResource(offset + 16, count * 8, entries)) return false;
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t name = U32(entries, i * 8);
            if (!byId || name == id) {
                data = U32(entries, i * 8 + 4);
                return true;
            }
        }
        return false;
    }

    const TImage& FImage;
    std::vector<TSection> FSections;
    uint32_t FRsrcRva = 0;
    uint32_t FRsrcSize = 0;
};

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

}  // namespace

std::string VersionInfoOfImage(std::string_view image) {
    TMemoryImage source(image);
    return TPeReader(source).VersionBlock();
}

std::string GetFileVersionInfo(const std::string& fileName) {
    if (IsRunningProgram(fileName)) return std::string(OwnVersionBlock());
    TFileImage source(fileName);
    return TPeReader(source).VersionBlock();
}

std::string_view OwnVersionBlock() {
    return std::string_view(reinterpret_cast<const char*>(own_version::Block), own_version::BlockSize);
}

std::string RunningProgramName() {
    std::vector<char> buf(PATH_MAX + 1);
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    return n > 0 ? std::string(buf.data(), size_t(n)) : std::string();
}

bool IsRunningProgram(const std::string& fileName) {
    return !fileName.empty() && SameFile(fileName, "/proc/self/exe");
}
