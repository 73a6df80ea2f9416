// Checks a DLL file, on its bytes alone, for what the Windows loader would trust.
#include "pe_file_check.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <windows.h>

#include "file_bytes.h"

namespace module_loader {

namespace {

// Finds the first reason to refuse a DLL and returns it as a phrase, or an empty string when no
// check objects. One object is built over the file's bytes and runs its checks in a fixed order.
// The header check comes first and stores the optional header, the header size and the section
// table that the later checks read. Those checks follow image addresses (RVAs) through two
// lookups: one asks which section's memory covers a range, the other where the bytes lie in the
// file. Nothing is mapped or run, so a damaged file ends in a message.
static_assert(sizeof(void*) == 8, "the host reads 64-bit DLLs");
constexpr WORD hostMachine = IMAGE_FILE_MACHINE_AMD64;

// A machine outside the list is still reported, by its number in decimal: 0x1234 becomes "machine
// 4660".
std::string machineName(WORD machine) {
    switch (machine) {
        case IMAGE_FILE_MACHINE_I386:
            return "x86 (32-bit)";
        case IMAGE_FILE_MACHINE_AMD64:
            return "x86-64";
        case IMAGE_FILE_MACHINE_ARM64:
            return "ARM64";
        case IMAGE_FILE_MACHINE_ARMNT:
        case IMAGE_FILE_MACHINE_ARM:
            return "ARM (32-bit)";
        case IMAGE_FILE_MACHINE_IA64:
            return "Itanium";
        default:
            return "machine " + std::to_string(machine);
    }
}

// The name field is eight bytes and has no terminator when all eight are used, so the whole field
// is copied first and then cut at the first zero. Bytes outside printable ASCII become '?',
// because the name ends up in a message.
std::string sectionName(const IMAGE_SECTION_HEADER& section) {
    std::string name(reinterpret_cast<const char*>(section.Name), IMAGE_SIZEOF_SHORT_NAME);
    name.resize(name.find('\0') == std::string::npos ? name.size() : name.find('\0'));
    for (char& c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f)
            c = '?';
    }
    return name;
}

// The stored header fields stay zero or empty until headerProblem succeeds. Until then every
// directory looks absent and no RVA can be placed, so the other checks mean nothing before it.
class PeFile {
public:
    explicit PeFile(std::span<const unsigned char> bytes) : file_(bytes) {}

    std::string problem() {
        // The order matters. headerProblem fills the fields, and sectionProblem then establishes
        // that the sections are ascending, apart and backed by the file. The four after it rely on
        // both, and some dereference reads without testing them again.
        for (auto check :
             {&PeFile::headerProblem, &PeFile::sectionProblem, &PeFile::importsProblem,
              &PeFile::exportsProblem, &PeFile::relocationsProblem, &PeFile::codeProblem}) {
            if (std::string found = (this->*check)(); !found.empty())
                return found;
        }
        return {};
    }

private:
    std::string headerProblem();
    std::string sectionProblem();
    std::string importsProblem();
    std::string importedNamesProblem(std::uint32_t lookup, std::uint32_t bound,
                                     std::string_view dll);
    std::string exportsProblem();
    std::string exportedNamesProblem(const IMAGE_EXPORT_DIRECTORY& exports);
    std::string relocationsProblem();
    std::string relocationBlockProblem(std::uint32_t at, const IMAGE_BASE_RELOCATION& block);
    std::string codeProblem();

    // The section whose memory holds the `size` bytes at `rva`; null when
    // none holds them all.
    const IMAGE_SECTION_HEADER* sectionHolding(std::uint64_t rva, std::uint64_t size) const {
        // The comparisons subtract instead of adding, so a huge `size` cannot wrap around. For a
        // section at 0x1000 of length 0x200, eight bytes at 0x11f8 fit (8 <= 0x200 - 0x1f8), while
        // eight at 0x11f9 do not. The headers are no section, so an address in them gives null.
        for (const IMAGE_SECTION_HEADER& section : sections_) {
            const std::uint64_t length = virtualSize(section);
            if (rva >= section.VirtualAddress && rva - section.VirtualAddress <= length &&
                size <= length - (rva - section.VirtualAddress))
                return &section;
        }
        return nullptr;
    }
    // A virtual size of zero means that the raw size counts as the section's length in memory.
    // Every check must take the length from here, or they would disagree on where such a section
    // ends.
    static std::uint64_t virtualSize(const IMAGE_SECTION_HEADER& section) {
        return section.Misc.VirtualSize != 0 ? section.Misc.VirtualSize : section.SizeOfRawData;
    }
    // Where in the file the byte at `rva` is, in the headers or a section's
    // data, and how many bytes that part of the file holds from there.
    struct Place {
        std::uint64_t offset;
        std::uint64_t available;
    };
    // Unlike sectionHolding, this answers only for bytes present in the file. Memory past a
    // section's raw data, such as zero-filled data, has no place and gives nullopt.
    std::optional<Place> placeOf(std::uint64_t rva) const {
        if (rva < headersSize_)
            return Place{rva, headersSize_ - rva};
        for (const IMAGE_SECTION_HEADER& section : sections_) {
            // The smaller size counts: raw data may be padded past the section's memory, and
            // memory may run past the raw data. With a section at 0x2000, raw data at 0x600, raw
            // size 0x200 and virtual size 0x150, RVA 0x2010 gives offset 0x610 with 0x140 bytes
            // available, and RVA 0x2150 gives none.
            const std::uint64_t length =
                std::min<std::uint64_t>(section.SizeOfRawData, virtualSize(section));
            if (rva >= section.VirtualAddress && rva - section.VirtualAddress < length)
                return Place{section.PointerToRawData + (rva - section.VirtualAddress),
                             length - (rva - section.VirtualAddress)};
        }
        return std::nullopt;
    }
    bool holds(std::uint64_t rva, std::uint64_t size) const {
        const std::optional<Place> place = placeOf(rva);
        // An empty range passes wherever it points, so a table with a count of zero may have an
        // address of zero.
        return size == 0 || (place && place->available >= size);
    }
    template <class T>
    std::optional<T> at(std::uint64_t rva) const {
        const std::optional<Place> place = placeOf(rva);
        // The object must fit in the part that holds its first byte. Otherwise a read at the end
        // of one section's data would go on into whatever follows it in the file, which is not
        // what follows it in memory.
        return place && place->available >= sizeof(T) ? file_.at<T>(place->offset) : std::nullopt;
    }
    // The zero-terminated text at `rva`, ending inside the part of the file
    // that holds its start.
    std::optional<std::string_view> text(std::uint64_t rva) const {
        const std::optional<Place> place = placeOf(rva);
        return place ? file_.text(place->offset, place->offset + place->available) : std::nullopt;
    }
    // An image may declare fewer directories than the array has room for. One past the declared
    // count comes back zeroed, which the callers take as absent.
    IMAGE_DATA_DIRECTORY directory(std::size_t index) const {
        return index < optional_.NumberOfRvaAndSizes ? optional_.DataDirectory[index]
                                                     : IMAGE_DATA_DIRECTORY{};
    }

    FileBytes file_;
    IMAGE_OPTIONAL_HEADER64 optional_{};
    std::uint64_t headersSize_ = 0;
    std::vector<IMAGE_SECTION_HEADER> sections_;
};

std::string PeFile::headerProblem() {
    if (file_.size() == 0)
        return "it is empty";
    const std::optional<IMAGE_DOS_HEADER> dos = file_.at<IMAGE_DOS_HEADER>(0);
    // Tested before the Windows signature, so that a library built for the wrong system gets this
    // more telling message.
    if (file_.size() >= 4 && file_.at<std::uint32_t>(0) == 0x464c457fu)
        return "it is a shared library of Linux or another ELF system, not a Windows DLL";
    if (!dos || dos->e_magic != IMAGE_DOS_SIGNATURE)
        return "it is no DLL: it does not start as a Windows image does";
    const auto ntAt = static_cast<std::uint32_t>(dos->e_lfanew);
    const std::optional<DWORD> signature = file_.at<DWORD>(ntAt);
    const std::optional<IMAGE_FILE_HEADER> header = file_.at<IMAGE_FILE_HEADER>(ntAt + 4);
    const std::optional<WORD> magic = file_.at<WORD>(ntAt + 4 + sizeof(IMAGE_FILE_HEADER));
    if (!signature || *signature != IMAGE_NT_SIGNATURE || !header || !magic)
        return "it is no DLL: its Windows image header is cut short or damaged";
    // The machine is compared before the optional header's kind, so an ordinary 32-bit DLL is
    // refused by the name of its processor. The next message is left for a PE32 header that claims
    // the host's machine.
    if (header->Machine != hostMachine)
        return "it is built for " + machineName(header->Machine) + ", this host is " +
               machineName(hostMachine);
    if (*magic != IMAGE_NT_OPTIONAL_HDR64_MAGIC)
        return "it is a 32-bit image (PE32), this host takes 64-bit ones (PE32+)";
    if ((header->Characteristics & IMAGE_FILE_DLL) == 0)
        return "it is a program, not a DLL";
    const std::uint64_t optionalAt = ntAt + 4 + sizeof(IMAGE_FILE_HEADER);
    const std::optional<IMAGE_OPTIONAL_HEADER64> optional =
        file_.at<IMAGE_OPTIONAL_HEADER64>(optionalAt);
    // The section table starts where the header's own SizeOfOptionalHeader says, not after the
    // size of the structure. A size below that of the structure is refused, since the structure
    // would then overlap the section table.
    const std::uint64_t sectionsAt = optionalAt + header->SizeOfOptionalHeader;
    if (!optional || header->SizeOfOptionalHeader < sizeof(IMAGE_OPTIONAL_HEADER64) ||
        !file_.holds(sectionsAt,
                     std::uint64_t{header->NumberOfSections} * sizeof(IMAGE_SECTION_HEADER)))
        return "its headers lie past the end of the file (" + std::to_string(file_.size()) +
               " bytes): it is cut short or damaged";
    optional_ = *optional;
    // Limited to the file's size, so that an RVA counted as lying in the headers is also an offset
    // inside the file. sectionProblem refuses the file whose declared size is larger.
    headersSize_ = std::min<std::uint64_t>(optional_.SizeOfHeaders, file_.size());
    // The reads are dereferenced untested because the whole table was found to lie in the file
    // above.
    for (std::uint64_t index = 0; index < header->NumberOfSections; ++index)
        sections_.push_back(
            *file_.at<IMAGE_SECTION_HEADER>(sectionsAt + index * sizeof(IMAGE_SECTION_HEADER)));
    return {};
}

std::string PeFile::sectionProblem() {
    if (optional_.SizeOfHeaders > file_.size())
        return "the file ends at byte " + std::to_string(file_.size()) +
               ", inside its headers: it is cut short";
    // Starting at the end of the headers keeps the first section from lying over them. Each
    // section must then start at or after the end of the one before. After one from 0x1000 to
    // 0x2234, a section at 0x3000 passes, gap and all, and one at 0x2000 is refused.
    std::uint64_t previousEnd = optional_.SizeOfHeaders;
    for (const IMAGE_SECTION_HEADER& section : sections_) {
        const std::string which = "its section " + sectionName(section);
        if (!file_.holds(section.PointerToRawData, section.SizeOfRawData))
            return "the file ends at byte " + std::to_string(file_.size()) + ", inside " + which +
                   " (bytes " + std::to_string(section.PointerToRawData) + " to " +
                   std::to_string(std::uint64_t{section.PointerToRawData} + section.SizeOfRawData) +
                   "): it is cut short";
        // Added in 64 bits: in 32 bits, a start near the top of the range plus a length could wrap
        // to a small number and pass the test below.
        const std::uint64_t end = std::uint64_t{section.VirtualAddress} + virtualSize(section);
        if (end > optional_.SizeOfImage)
            return which + " lies outside its image";
        if (section.VirtualAddress < previousEnd)
            return which + " overlaps the one before it, or comes before it in memory";
        previousEnd = end;
    }
    return {};
}

// Each DLL it imports from, and each import: the table, the DLL's name, the
// lookup table and the table the loader fills, and each import's name.
std::string PeFile::importsProblem() {
    const IMAGE_DATA_DIRECTORY imports = directory(IMAGE_DIRECTORY_ENTRY_IMPORT);
    if (imports.VirtualAddress == 0)
        return {};
    for (std::uint64_t rva = imports.VirtualAddress;; rva += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
        const std::optional<IMAGE_IMPORT_DESCRIPTOR> descriptor = at<IMAGE_IMPORT_DESCRIPTOR>(rva);
        if (!descriptor)
            return "its table of imports runs outside its image";
        // Either field being zero ends the table, so the directory's Size is not consulted. A
        // table without such an end runs on until a descriptor can no longer be read, which is
        // refused above.
        if (descriptor->Name == 0 || descriptor->FirstThunk == 0)
            return {};
        const std::optional<std::string_view> dll = text(descriptor->Name);
        if (!dll)
            return "its table of imports points outside its image for the name of a DLL";
        // Without a lookup table, the address table itself lists the imports in the file, and both
        // arguments of the call below are then the same table.
        const std::uint32_t lookup = descriptor->OriginalFirstThunk != 0
                                         ? descriptor->OriginalFirstThunk
                                         : descriptor->FirstThunk;
        if (std::string found = importedNamesProblem(lookup, descriptor->FirstThunk, *dll);
            !found.empty())
            return found;
    }
}

std::string PeFile::importedNamesProblem(std::uint32_t lookup, std::uint32_t bound,
                                         std::string_view dll) {
    // The DLL's name comes from the file and may be of any length, so messages quote at most 64
    // characters of it.
    const std::string from = std::string(dll.substr(0, 64));
    for (std::uint64_t index = 0;; ++index) {
        const std::optional<IMAGE_THUNK_DATA64> thunk =
            at<IMAGE_THUNK_DATA64>(lookup + index * sizeof(IMAGE_THUNK_DATA64));
        if (!thunk)
            return "its table of imports from " + from + " runs outside its image";
        // The loader writes an address into this slot, so it must lie in a section's memory but
        // need not have bytes in the file. The test precedes the one for the terminator, so the
        // slot matching the terminator must exist too.
        if (!sectionHolding(bound + index * sizeof(IMAGE_THUNK_DATA64), sizeof(IMAGE_THUNK_DATA64)))
            return "the addresses of its imports from " + from + " lie outside its image";
        if (thunk->u1.AddressOfData == 0)
            return {};
        // An import by ordinal has the top bit set and no name to check. It must be skipped here,
        // because that bit would make it fail the 32-bit limit below.
        if (IMAGE_SNAP_BY_ORDINAL64(thunk->u1.Ordinal))
            continue;
        if (thunk->u1.AddressOfData > 0xffffffffu ||
            !text(thunk->u1.AddressOfData + offsetof(IMAGE_IMPORT_BY_NAME, Name)))
            return "its table of imports points outside its image for the name of import " +
                   std::to_string(index) + " from " + from;
    }
}

// The loader looks up an export by name in the table of names, whose
// ordinals lead into the table of addresses.
std::string PeFile::exportsProblem() {
    const IMAGE_DATA_DIRECTORY directory = this->directory(IMAGE_DIRECTORY_ENTRY_EXPORT);
    if (directory.VirtualAddress == 0)
        return {};
    const std::optional<IMAGE_EXPORT_DIRECTORY> exports =
        at<IMAGE_EXPORT_DIRECTORY>(directory.VirtualAddress);
    // Each table must lie whole in one part of the file. That is what allows the entries to be
    // dereferenced untested here and in exportedNamesProblem. The counts are widened to 64 bits so
    // that the products cannot wrap.
    if (!exports || !text(exports->Name) ||
        !holds(exports->AddressOfFunctions, std::uint64_t{exports->NumberOfFunctions} * 4) ||
        !holds(exports->AddressOfNames, std::uint64_t{exports->NumberOfNames} * 4) ||
        !holds(exports->AddressOfNameOrdinals, std::uint64_t{exports->NumberOfNames} * 2))
        return "its table of exports lies outside its image";
    for (std::uint64_t index = 0; index < exports->NumberOfFunctions; ++index) {
        const DWORD address = *at<DWORD>(exports->AddressOfFunctions + index * 4);
        // An address inside the export directory is no code or data but text that names an export
        // of another DLL. For a directory at 0x5000 of size 0x100, 0x5040 is such a text and
        // 0x5100 is an ordinary address. Zero marks an unused slot and passes.
        const bool forwarded = address >= directory.VirtualAddress &&
                               address - directory.VirtualAddress < directory.Size;
        if (address != 0 && (forwarded ? !text(address) : !sectionHolding(address, 1)))
            return "its export " + std::to_string(index) + " lies outside its image";
    }
    return exportedNamesProblem(*exports);
}

std::string PeFile::exportedNamesProblem(const IMAGE_EXPORT_DIRECTORY& exports) {
    for (std::uint64_t index = 0; index < exports.NumberOfNames; ++index) {
        if (!text(*at<DWORD>(exports.AddressOfNames + index * 4)))
            return "the name of its export " + std::to_string(index) + " lies outside its image";
        // The stored value is an index into the table of addresses, without the directory's Base
        // added. With three functions, 2 passes and 3 is refused.
        if (*at<WORD>(exports.AddressOfNameOrdinals + index * 2) >= exports.NumberOfFunctions)
            return "its exported name " + std::to_string(index) + " leads to no export";
    }
    return {};
}

// The base relocations, in blocks of one page each: every place they write
// to lies inside the image.
std::string PeFile::relocationsProblem() {
    const IMAGE_DATA_DIRECTORY relocations = directory(IMAGE_DIRECTORY_ENTRY_BASERELOC);
    if (relocations.Size == 0)
        return {};
    if (!holds(relocations.VirtualAddress, relocations.Size))
        return "its table of relocations lies outside its image";
    // Fewer than eight bytes left over cannot hold a block header and end the walk.
    for (std::uint64_t rva = relocations.VirtualAddress;
         rva + sizeof(IMAGE_BASE_RELOCATION) <=
         std::uint64_t{relocations.VirtualAddress} + relocations.Size;) {
        const IMAGE_BASE_RELOCATION block = *at<IMAGE_BASE_RELOCATION>(rva);
        // A block of size zero ends the table. Any other size below that of the header is refused
        // next, so each round moves `rva` forward and the loop ends.
        if (block.SizeOfBlock == 0)
            return {};
        if (block.SizeOfBlock < sizeof block ||
            rva + block.SizeOfBlock > std::uint64_t{relocations.VirtualAddress} + relocations.Size)
            return "its table of relocations is damaged: a block runs past its end";
        // The cast loses nothing: the table lies in the headers or in a section, and
        // sectionProblem keeps the sections within the 32-bit SizeOfImage.
        if (std::string found = relocationBlockProblem(static_cast<std::uint32_t>(rva), block);
            !found.empty())
            return found;
        rva += block.SizeOfBlock;
    }
    return {};
}

std::string PeFile::relocationBlockProblem(std::uint32_t at, const IMAGE_BASE_RELOCATION& block) {
    // What follows the eight-byte header is two-byte entries, so a block of 12 bytes holds (12 -
    // 8) / 2 = 2 of them.
    const std::uint64_t entries = (block.SizeOfBlock - sizeof block) / sizeof(WORD);
    for (std::uint64_t index = 0; index < entries; ++index) {
        const WORD entry = *this->at<WORD>(at + sizeof block + index * sizeof(WORD));
        // The top four bits are the kind and the low twelve the offset in the page. In a block for
        // 0x3000, the entry 0xa010 is of kind 10 (DIR64) and writes eight bytes at 0x3010. The
        // ABSOLUTE kind is padding that writes nothing, so its place is not checked.
        const unsigned kind = entry >> 12;
        const std::uint64_t size = kind == IMAGE_REL_BASED_DIR64      ? 8
                                   : kind == IMAGE_REL_BASED_HIGHLOW  ? 4
                                   : kind == IMAGE_REL_BASED_ABSOLUTE ? 0
                                                                      : 2;
        const std::uint64_t place = std::uint64_t{block.VirtualAddress} + (entry & 0xfff);
        if (size != 0 && !sectionHolding(place, size))
            return "its relocation at " + std::to_string(place) + " writes outside its image";
    }
    return {};
}

// The code the loader calls itself: the entry point, and the callbacks of
// its thread-local data.
std::string PeFile::codeProblem() {
    const auto isCode = [&](std::uint64_t rva) {
        const IMAGE_SECTION_HEADER* section = sectionHolding(rva, 1);
        return section != nullptr && (section->Characteristics & IMAGE_SCN_MEM_EXECUTE) != 0;
    };
    // An entry point of zero means that the DLL has none, which is allowed.
    if (optional_.AddressOfEntryPoint != 0 && !isCode(optional_.AddressOfEntryPoint))
        return "its entry point lies outside the code of its image";
    const IMAGE_DATA_DIRECTORY tls = directory(IMAGE_DIRECTORY_ENTRY_TLS);
    if (tls.VirtualAddress == 0)
        return {};
    const std::optional<IMAGE_TLS_DIRECTORY64> directory =
        at<IMAGE_TLS_DIRECTORY64>(tls.VirtualAddress);
    if (!directory)
        return "its thread-local data lies outside its image";
    const std::uint64_t base = optional_.ImageBase;
    // This table and its entries hold full addresses for the preferred base, not RVAs, so
    // ImageBase is taken off first. With a base of 0x180000000, the address 0x180004010 is RVA
    // 0x4010. An address below the base is refused, as the subtraction would wrap. The list ends
    // at a zero entry, and an address of zero means there is no list.
    for (std::uint64_t address = directory->AddressOfCallBacks; address != 0;
         address += sizeof(ULONGLONG)) {
        const std::optional<ULONGLONG> callback =
            address >= base ? at<ULONGLONG>(address - base) : std::nullopt;
        if (!callback)
            return "its table of thread-local callbacks lies outside its image";
        if (*callback == 0)
            return {};
        if (*callback < base || !isCode(*callback - base))
            return "a thread-local callback of its lies outside the code of its image";
    }
    return {};
}

}  // namespace

std::string peFileProblem(std::span<const unsigned char> file) {
    return PeFile(file).problem();
}

}  // namespace module_loader
