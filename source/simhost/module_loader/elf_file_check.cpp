// Checks a shared library file, on its bytes alone, for what the system loader would trust.
#include "elf_file_check.h"

#include <elf.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "file_bytes.h"

namespace module_loader {

namespace {

static_assert(sizeof(void*) == 8, "the host reads 64-bit shared libraries");

// The machine, and its kind of relocation that adds the image's address.
#if defined(__x86_64__)
constexpr std::uint16_t hostMachine = EM_X86_64;
constexpr std::uint32_t relativeRelocation = R_X86_64_RELATIVE;
#elif defined(__aarch64__)
constexpr std::uint16_t hostMachine = EM_AARCH64;
constexpr std::uint32_t relativeRelocation = R_AARCH64_RELATIVE;
#elif defined(__riscv)
constexpr std::uint16_t hostMachine = EM_RISCV;
constexpr std::uint32_t relativeRelocation = R_RISCV_RELATIVE;
#else
#error "name this host's ELF machine"
#endif

// A machine as people call it; the class tells 32-bit kinds from 64-bit ones.
std::string machineName(unsigned char elfClass, std::uint16_t machine) {
    // One machine number can serve two classes: EM_X86_64 in a 32-bit file is x32, and in a 64-bit
    // file it is x86-64. The number alone would give a message such as "built for x86-64, this
    // host is x86-64".
    const bool wide = elfClass == ELFCLASS64;
    switch (machine) {
        case EM_386:
            return "x86 (32-bit)";
        case EM_X86_64:
            return wide ? "x86-64" : "x32";
        case EM_ARM:
            return "ARM (32-bit)";
        case EM_AARCH64:
            return wide ? "AArch64" : "AArch64 (32-bit)";
        case EM_RISCV:
            return wide ? "RISC-V (64-bit)" : "RISC-V (32-bit)";
        case EM_PPC64:
            return "PowerPC (64-bit)";
        case EM_S390:
            return "IBM Z";
        default:
            return "ELF machine " + std::to_string(machine) + (wide ? " (64-bit)" : " (32-bit)");
    }
}

// Takes digits from the low end and puts each in front of the last: 0x1f gives "f", then "1f", and
// so "0x1f". The loop tests at its end, so zero still yields one digit, "0x0".
std::string hex(std::uint64_t value) {
    constexpr const char* digits = "0123456789abcdef";
    std::string text;
    do {
        text.insert(text.begin(), digits[value % 16]);
        value /= 16;
    } while (value != 0);
    return "0x" + text;
}

// What the dynamic section says: where the loader's tables are, by address.
struct Dynamic {
    // Zero stands for an entry the file does not have. The values are addresses in the image,
    // counted as p_vaddr is, not offsets in the file, so a read has to go through fileOffsetOf or
    // atAddress.
    std::uint64_t strtab = 0, strsz = 0, symtab = 0, gnuHash = 0, sysvHash = 0;
    std::uint64_t rela = 0, relasz = 0, relacount = 0, jmprel = 0, pltrelsz = 0, relr = 0,
                  relrsz = 0;
    std::uint64_t verneed = 0, verdef = 0, versym = 0;
    std::uint64_t init = 0, fini = 0, initArray = 0, initArraySz = 0, finiArray = 0,
                  finiArraySz = 0;
    bool textRelocations = false;
    // String table offsets: the libraries it needs, and its other names.
    std::vector<std::uint64_t> needed;
    // Offsets from DT_SONAME, DT_RPATH and DT_RUNPATH. They share one list because namesProblem
    // asks the same of each: that a text starts and ends inside the string table.
    std::vector<std::uint64_t> names;
    // Entries whose size the loader asserts, with the size found.
    std::optional<std::uint64_t> syment, relaent, relrent, pltrel;
};

// Holds one file's bytes and what the checks have learned of them. headerProblem fills segments_,
// segmentProblem loads_, dynamicProblem dynamic_, and symbolProblem symbolCount_; later checks
// read these without testing them again. The lists are appended to and never cleared, so an object
// serves for one run of problem().
class ElfFile {
public:
    explicit ElfFile(std::span<const unsigned char> bytes) : file_(bytes) {}

    // Returns the first problem found, or an empty text when there is none. The order of the list
    // matters: each check may dereference results that an earlier one has proved present, so a
    // check moved forward could read an empty optional or count zero symbols.
    std::string problem() {
        for (auto check :
             {&ElfFile::headerProblem, &ElfFile::segmentProblem, &ElfFile::dynamicProblem,
              &ElfFile::namesProblem, &ElfFile::symbolProblem, &ElfFile::versionProblem,
              &ElfFile::relocationsProblem, &ElfFile::codeProblem}) {
            if (std::string found = (this->*check)(); !found.empty())
                return found;
        }
        return {};
    }

private:
    std::string headerProblem();
    std::string segmentProblem();
    std::string otherSegmentProblem(std::size_t index, const Elf64_Phdr& segment);
    std::string dynamicProblem();
    void take(const Elf64_Dyn& entry);
    std::string namesProblem();
    std::string symbolProblem();
    std::string gnuHashProblem();
    std::string sysvHashProblem();
    std::string versionProblem();
    std::string versionNeedsProblem(std::uint32_t& highest);
    std::string versionDefinitionsProblem(std::uint32_t& highest);
    std::string relocationsProblem();
    std::string relocationTableProblem(std::uint64_t table, std::uint64_t size,
                                       std::string_view which);
    std::string packedRelocationsProblem();
    std::string writtenPlaceProblem(std::uint64_t address, std::string_view which,
                                    std::uint64_t index) const;
    std::string codeProblem();

    // The loaded segment whose memory holds the `size` bytes at `address`;
    // null when none holds them all.
    const Elf64_Phdr* loadedHolding(std::uint64_t address, std::uint64_t size) const {
        // The distance from the segment's start is compared first, and the size then with what is
        // left, so that no sum of untrusted numbers can wrap. With p_vaddr 0x1000 and p_memsz
        // 0x200, 8 bytes at 0x11f8 fit exactly: the distance is 0x1f8 and 8 bytes remain. Bytes
        // that straddle two segments are held by neither.
        for (const Elf64_Phdr& segment : loads_) {
            if (address >= segment.p_vaddr && address - segment.p_vaddr <= segment.p_memsz &&
                size <= segment.p_memsz - (address - segment.p_vaddr))
                return &segment;
        }
        return nullptr;
    }
    // Where in the file the `size` bytes at `address` are, when the file
    // holds them: a table in memory that the file leaves as zeros is no table.
    std::optional<std::uint64_t> fileOffsetOf(std::uint64_t address, std::uint64_t size) const {
        // The same test as in loadedHolding, but against p_filesz, so memory past the file's part
        // does not count. The distance into the segment is then added to its file offset: with
        // p_vaddr 0x3000 and p_offset 0x2000, address 0x3010 is at byte 0x2010.
        for (const Elf64_Phdr& segment : loads_) {
            if (address >= segment.p_vaddr && address - segment.p_vaddr <= segment.p_filesz &&
                size <= segment.p_filesz - (address - segment.p_vaddr))
                return segment.p_offset + (address - segment.p_vaddr);
        }
        return std::nullopt;
    }
    // Reads one T by its address in the image, and gives nothing when the file does not hold all
    // its bytes. Callers that have already checked a whole table with fileOffsetOf dereference the
    // result at once; the others must test it.
    template <class T>
    std::optional<T> atAddress(std::uint64_t address) const {
        const std::optional<std::uint64_t> offset = fileOffsetOf(address, sizeof(T));
        return offset ? file_.at<T>(*offset) : std::nullopt;
    }
    // The name at `offset` in the string table; nothing unless it ends there.
    std::optional<std::string_view> name(std::uint64_t offset) const {
        if (offset >= dynamic_.strsz)
            return std::nullopt;
        // The dereference relies on dynamicProblem, which has found the whole string table in the
        // file before any check asks for a name. The table's end is passed as the limit, so a text
        // cannot run on into the bytes behind the table.
        const std::uint64_t table = *fileOffsetOf(dynamic_.strtab, dynamic_.strsz);
        return file_.text(table + offset, table + dynamic_.strsz);
    }

    FileBytes file_;
    Elf64_Ehdr header_{};
    std::vector<Elf64_Phdr> segments_;
    std::vector<Elf64_Phdr> loads_;
    Dynamic dynamic_;
    // How many symbols the hash table accounts for, set by gnuHashProblem or sysvHashProblem. The
    // version and relocation checks use it as their bound, so they must come after symbolProblem.
    std::uint64_t symbolCount_ = 0;
};

std::string ElfFile::headerProblem() {
    if (file_.size() == 0)
        return "it is empty";
    const std::optional<std::array<unsigned char, EI_NIDENT>> ident =
        file_.at<std::array<unsigned char, EI_NIDENT>>(0);
    // Asked before the ELF signature, so that a Windows module gets a message of its own and not
    // the general one about a file that is no shared library.
    if (file_.size() >= 2 && file_.at<char>(0) == 'M' && file_.at<char>(1) == 'Z')
        return "it is a Windows DLL or program, not a shared library of this host";
    if (!ident || std::string_view(reinterpret_cast<const char*>(ident->data()), SELFMAG) !=
                      std::string_view(ELFMAG, SELFMAG))
        return "it is no shared library: it does not start as an ELF file does";
    const unsigned char elfClass = (*ident)[EI_CLASS];
    // The machine number follows the 16 identification bytes and the 2-byte file type, at byte 18
    // in both the 32-bit and the 64-bit header. It can therefore be read, and named in a message,
    // before the header is known to be a 64-bit one.
    const std::optional<std::uint16_t> machine = file_.at<std::uint16_t>(EI_NIDENT + 2);
    if ((elfClass != ELFCLASS32 && elfClass != ELFCLASS64) || !machine)
        return "it is no shared library: its ELF header is cut short or damaged";
    // Byte order comes before the machine, because the machine number was read in this host's
    // order: EM_PPC64, 21, stored big-endian would read as 5376. For the same reason the message
    // names no machine for the file.
    if ((*ident)[EI_DATA] != ELFDATA2LSB)
        return "it is built for a big-endian machine, this host is " +
               machineName(ELFCLASS64, hostMachine);
    if (elfClass != ELFCLASS64 || *machine != hostMachine)
        return "it is built for " + machineName(elfClass, *machine) + ", this host is " +
               machineName(ELFCLASS64, hostMachine);
    header_ = *file_.at<Elf64_Ehdr>(0);
    if (header_.e_type != ET_DYN)
        return header_.e_type == ET_EXEC ? "it is a program, not a shared library"
                                         : "it is no shared library (ELF file type " +
                                               std::to_string(header_.e_type) + ")";
    // The entry size must match because the loop below steps by sizeof(Elf64_Phdr). The count has
    // 16 bits, so the product is at most 65535 * 56 = 3669960 and cannot overflow. Once the table
    // is known to lie in the file, each entry can be read without a further test.
    if (header_.e_phentsize != sizeof(Elf64_Phdr) ||
        !file_.holds(header_.e_phoff, std::uint64_t{header_.e_phnum} * sizeof(Elf64_Phdr)))
        return "its table of segments lies outside the file (" + std::to_string(file_.size()) +
               " bytes): it is cut short or damaged";
    for (std::uint64_t index = 0; index < header_.e_phnum; ++index)
        segments_.push_back(*file_.at<Elf64_Phdr>(header_.e_phoff + index * sizeof(Elf64_Phdr)));
    return {};
}

// Works in two passes. The first checks the loaded segments and collects them in loads_; the
// second checks the other kinds, which must lie inside a loaded one. The second cannot join the
// first, since a segment may stand in the table before the loaded one that holds it.
std::string ElfFile::segmentProblem() {
    for (std::size_t index = 0; index < segments_.size(); ++index) {
        const Elf64_Phdr& segment = segments_[index];
        if (segment.p_type != PT_LOAD)
            continue;
        const std::string which = "its loaded segment " + std::to_string(index);
        if (!file_.holds(segment.p_offset, segment.p_filesz)) {
            // Tells a segment that is wholly missing from one that is cut. In a file of 5000
            // bytes, one that starts at byte 6000 is past the end, while one at 4096 with 2000
            // bytes is reported as bytes 4096 to 6096 with the end inside it.
            if (segment.p_offset >= file_.size())
                return which + " starts at byte " + std::to_string(segment.p_offset) +
                       ", past the end of the file (" + std::to_string(file_.size()) +
                       " bytes): it is cut short";
            return "the file ends at byte " + std::to_string(file_.size()) + ", inside " + which +
                   " (bytes " + std::to_string(segment.p_offset) + " to " +
                   std::to_string(segment.p_offset + segment.p_filesz) + "): it is cut short";
        }
        // The second condition catches an end address that wraps past zero. Since each kept
        // segment has passed it, the end of loads_.back() can be computed below without a wrap.
        // The first condition keeps the range of fileOffsetOf within that of loadedHolding.
        if (segment.p_filesz > segment.p_memsz ||
            segment.p_vaddr + segment.p_memsz < segment.p_vaddr)
            return which + " is damaged: it is larger in the file than in memory";
        // The loader maps each segment at its address from the first one's:
        // one below the one before would land on other memory.
        if (!loads_.empty() && segment.p_vaddr < loads_.back().p_vaddr + loads_.back().p_memsz)
            return which + " overlaps the one before it, or comes before it in memory";
        // Only checked segments get here, so loads_ stays in rising order of address and without
        // overlaps. Segments of other kinds never enter it.
        loads_.push_back(segment);
    }
    if (loads_.empty())
        return "it has no loaded segment";
    for (std::size_t index = 0; index < segments_.size(); ++index) {
        if (std::string found = otherSegmentProblem(index, segments_[index]); !found.empty())
            return found;
    }
    return {};
}

// The segments that the loader or the program reads in the image.
std::string ElfFile::otherSegmentProblem(std::size_t index, const Elf64_Phdr& segment) {
    // Kinds not listed give null and are passed over. PT_LOAD is among those, as the first pass of
    // segmentProblem has dealt with it.
    const char* kind = segment.p_type == PT_DYNAMIC        ? "dynamic"
                       : segment.p_type == PT_NOTE         ? "note"
                       : segment.p_type == PT_TLS          ? "thread-local"
                       : segment.p_type == PT_GNU_EH_FRAME ? "unwinding"
                       : segment.p_type == PT_GNU_RELRO    ? "read-only-after-relocation"
                       : segment.p_type == PT_GNU_PROPERTY ? "property"
                                                           : nullptr;
    if (kind == nullptr || (segment.p_filesz == 0 && segment.p_memsz == 0))
        return {};
    const std::string which =
        "its " + std::string(kind) + " segment (segment " + std::to_string(index) + ")";
    if (!file_.holds(segment.p_offset, segment.p_filesz))
        return which + " lies past the end of the file (" + std::to_string(file_.size()) +
               " bytes): it is cut short";
    // Both sizes count: the file's part was looked up by offset, and the memory's part is looked
    // up by address. It has to fit in a single loaded segment, not in several that adjoin.
    if (segment.p_filesz > segment.p_memsz ||
        loadedHolding(segment.p_vaddr, segment.p_memsz) == nullptr)
        return which + " lies outside its loaded segments";
    return {};
}

std::string ElfFile::dynamicProblem() {
    const Elf64_Phdr* dynamic = nullptr;
    for (const Elf64_Phdr& segment : segments_) {
        // There is no break, so when the table has several dynamic segments the last one counts.
        if (segment.p_type == PT_DYNAMIC)
            dynamic = &segment;
    }
    if (dynamic == nullptr)
        return "it has no dynamic section: it is no shared library";
    // The division drops a partial entry at the end. The loop also stops at the first DT_NULL, so
    // what follows that entry is neither read nor checked.
    const std::uint64_t count = dynamic->p_filesz / sizeof(Elf64_Dyn);
    bool ended = false;
    for (std::uint64_t index = 0; index < count && !ended; ++index) {
        // Read by address and not by the segment's p_offset, since the loader finds the section in
        // the mapped image, and a damaged header may make the two disagree.
        const std::optional<Elf64_Dyn> entry =
            atAddress<Elf64_Dyn>(dynamic->p_vaddr + index * sizeof(Elf64_Dyn));
        if (!entry)
            return "its dynamic section lies outside the part of its image that the file holds";
        ended = entry->d_tag == DT_NULL;
        take(*entry);
    }
    if (!ended)
        return "its dynamic section has no end";
    if (dynamic_.strtab == 0 || dynamic_.symtab == 0)
        return "its dynamic section gives no string table or no symbol table";
    // A size that is not given counts as the expected one for the symbol table. For rela and relr
    // a missing size is refused as soon as the table itself is present. DT_PLTREL must say
    // DT_RELA, which lets relocationsProblem read the call relocations with the same entry type as
    // the others.
    if (dynamic_.syment.value_or(sizeof(Elf64_Sym)) != sizeof(Elf64_Sym) ||
        dynamic_.relaent.value_or(sizeof(Elf64_Rela)) != sizeof(Elf64_Rela) ||
        (dynamic_.rela != 0 && !dynamic_.relaent) ||
        dynamic_.relrent.value_or(sizeof(Elf64_Relr)) != sizeof(Elf64_Relr) ||
        (dynamic_.relr != 0 && !dynamic_.relrent) || dynamic_.pltrel.value_or(DT_RELA) != DT_RELA)
        return "its dynamic section gives a size or kind of entry that this host does not read";
    if (!fileOffsetOf(dynamic_.strtab, dynamic_.strsz))
        return "its string table lies outside its image";
    return {};
}

// Stores values without following any of them: a DT_NEEDED entry may come before DT_STRTAB, so
// names can be looked up only after the whole section is read. When a tag that gives a single
// value is repeated, the later value replaces the earlier one; library names and other names are
// collected.
void ElfFile::take(const Elf64_Dyn& entry) {
    const std::uint64_t value = entry.d_un.d_val;
    switch (entry.d_tag) {
        // clang-format off
        case DT_STRTAB: dynamic_.strtab = value; break;
        case DT_STRSZ: dynamic_.strsz = value; break;
        case DT_SYMTAB: dynamic_.symtab = value; break;
        case DT_SYMENT: dynamic_.syment = value; break;
        case DT_GNU_HASH: dynamic_.gnuHash = value; break;
        case DT_HASH: dynamic_.sysvHash = value; break;
        case DT_RELA: dynamic_.rela = value; break;
        case DT_RELASZ: dynamic_.relasz = value; break;
        case DT_RELAENT: dynamic_.relaent = value; break;
        case DT_RELACOUNT: dynamic_.relacount = value; break;
        case DT_JMPREL: dynamic_.jmprel = value; break;
        case DT_PLTRELSZ: dynamic_.pltrelsz = value; break;
        case DT_PLTREL: dynamic_.pltrel = value; break;
        case DT_RELR: dynamic_.relr = value; break;
        case DT_RELRSZ: dynamic_.relrsz = value; break;
        case DT_RELRENT: dynamic_.relrent = value; break;
        case DT_VERNEED: dynamic_.verneed = value; break;
        case DT_VERDEF: dynamic_.verdef = value; break;
        case DT_VERSYM: dynamic_.versym = value; break;
        case DT_INIT: dynamic_.init = value; break;
        case DT_FINI: dynamic_.fini = value; break;
        case DT_INIT_ARRAY: dynamic_.initArray = value; break;
        case DT_INIT_ARRAYSZ: dynamic_.initArraySz = value; break;
        case DT_FINI_ARRAY: dynamic_.finiArray = value; break;
        case DT_FINI_ARRAYSZ: dynamic_.finiArraySz = value; break;
        case DT_TEXTREL: dynamic_.textRelocations = true; break;
        // Either DT_TEXTREL or this flag is enough. The |= keeps a true that an earlier entry set,
        // whichever order the two come in.
        case DT_FLAGS: dynamic_.textRelocations |= (value & DF_TEXTREL) != 0; break;
        case DT_NEEDED: dynamic_.needed.push_back(value); break;
        case DT_SONAME: case DT_RPATH: case DT_RUNPATH: dynamic_.names.push_back(value); break;
        default: break;
            // clang-format on
    }
}

std::string ElfFile::namesProblem() {
    // A name is refused both when its offset is past the table and when no end of text follows
    // before the table does.
    for (const std::uint64_t offset : dynamic_.needed) {
        if (!name(offset))
            return "its dynamic section names a library it needs outside its string table";
    }
    for (const std::uint64_t offset : dynamic_.names) {
        if (!name(offset))
            return "its dynamic section gives its name or search path outside its string table";
    }
    return {};
}

std::string ElfFile::symbolProblem() {
    // The dynamic section gives no number of symbols, so it is derived from a hash table. The GNU
    // table is used when both kinds are present, and the other one is then not checked.
    if (std::string found = dynamic_.gnuHash != 0 ? gnuHashProblem() : sysvHashProblem();
        !found.empty())
        return found;
    if (!fileOffsetOf(dynamic_.symtab, symbolCount_ * sizeof(Elf64_Sym)))
        return "its symbol table (" + std::to_string(symbolCount_) +
               " symbols) lies outside its image";
    for (std::uint64_t index = 0; index < symbolCount_; ++index) {
        const Elf64_Sym symbol = *atAddress<Elf64_Sym>(dynamic_.symtab + index * sizeof(Elf64_Sym));
        if (!name(symbol.st_name))
            return "the name of its symbol " + std::to_string(index) +
                   " lies outside its string table";
    }
    return {};
}

// The loader finds a symbol through the hash table: a bucket gives the
// first symbol of a chain, and the chain's last entry has its low bit set.
std::string ElfFile::gnuHashProblem() {
    const std::optional<std::array<std::uint32_t, 4>> head =
        atAddress<std::array<std::uint32_t, 4>>(dynamic_.gnuHash);
    if (!head)
        return "its symbol hash table lies outside its image";
    const auto [buckets, firstSymbol, bloomWords, bloomShift] = *head;
    // The table is a 16-byte head, bloom words of 8 bytes, buckets of 4 bytes, then the chains. At
    // 0x300 with 2 bloom words and 3 buckets, the buckets start at 0x320 and the chains at 0x32c.
    // The counts are widened to 64 bits before they are multiplied, so large ones do not wrap.
    const std::uint64_t bucketsAt = dynamic_.gnuHash + 16 + std::uint64_t{bloomWords} * 8;
    const std::uint64_t chainsAt = bucketsAt + std::uint64_t{buckets} * 4;
    if (buckets == 0 || bloomWords == 0 ||
        !fileOffsetOf(dynamic_.gnuHash, chainsAt - dynamic_.gnuHash))
        return "its symbol hash table is damaged or lies outside its image";
    std::uint32_t highest = 0;
    for (std::uint64_t bucket = 0; bucket < buckets; ++bucket) {
        const std::uint32_t first = *atAddress<std::uint32_t>(bucketsAt + bucket * 4);
        // Zero marks an empty bucket. Any other value below firstSymbol has no chain entry, and
        // the subtraction that finds the entry further down would wrap.
        if (first != 0 && first < firstSymbol)
            return "its symbol hash table is damaged: a bucket starts before its first symbol";
        highest = std::max(highest, first);
    }
    // The symbols before firstSymbol are not hashed but still exist. When all buckets are empty
    // they are the whole count.
    symbolCount_ = firstSymbol;
    if (highest == 0)
        return {};
    // Every chain ends where the last one does: a lookup from any bucket
    // stops at the last chain's end at the latest.
    for (std::uint64_t symbol = highest;; ++symbol) {
        // Chain entries are numbered from firstSymbol. With firstSymbol 5 and highest 9, the walk
        // starts at entry 4, 16 bytes into the chains; if that entry has its low bit set, the
        // count is 10. A chain with no end leaves the bytes the file holds and is reported, so the
        // walk stops.
        const std::optional<std::uint32_t> entry =
            atAddress<std::uint32_t>(chainsAt + (symbol - firstSymbol) * 4);
        if (!entry)
            return "its symbol hash table's last chain runs outside its image";
        if ((*entry & 1) != 0) {
            symbolCount_ = symbol + 1;
            return {};
        }
    }
}

// Also reached when the file has neither table, which is then reported as missing. Without a hash
// table the number of symbols would be unknown.
std::string ElfFile::sysvHashProblem() {
    const std::optional<std::array<std::uint32_t, 2>> head =
        dynamic_.sysvHash != 0 ? atAddress<std::array<std::uint32_t, 2>>(dynamic_.sysvHash)
                               : std::nullopt;
    if (!head)
        return "its symbol hash table is missing or lies outside its image";
    const auto [buckets, chains] = *head;
    // The head's 8 bytes are followed by one word for each bucket and each chain: 3 buckets and 10
    // chains take 8 + 13 * 4 = 60 bytes. One operand of the sum is widened first, since two 32-bit
    // counts could wrap.
    if (buckets == 0 || !fileOffsetOf(dynamic_.sysvHash, 8 + (std::uint64_t{buckets} + chains) * 4))
        return "its symbol hash table is damaged or lies outside its image";
    for (std::uint64_t entry = 0; entry < std::uint64_t{buckets} + chains; ++entry) {
        if (*atAddress<std::uint32_t>(dynamic_.sysvHash + 8 + entry * 4) >= chains)
            return "its symbol hash table is damaged: it names a symbol it does not have";
    }
    // This kind of table has one chain entry for each symbol, so the number of chains is the
    // number of symbols. The loop above has shown that no bucket or chain points beyond it.
    symbolCount_ = chains;
    return {};
}

std::string ElfFile::versionProblem() {
    // Both walks raise this one maximum, because needed and defined versions share a single
    // numbering that the symbols' entries refer to.
    std::uint32_t highest = 0;
    if (std::string found = versionNeedsProblem(highest); !found.empty())
        return found;
    if (std::string found = versionDefinitionsProblem(highest); !found.empty())
        return found;
    if (dynamic_.versym == 0)
        return {};
    // The loader keeps a table of the versions up to the highest one listed,
    // and looks up each symbol's there.
    if (highest == 0)
        return "it gives versions of its symbols but no table of versions";
    if (!fileOffsetOf(dynamic_.versym, symbolCount_ * sizeof(Elf64_Half)))
        return "the versions of its symbols lie outside its image";
    for (std::uint64_t index = 0; index < symbolCount_; ++index) {
        const Elf64_Half version =
            *atAddress<Elf64_Half>(dynamic_.versym + index * sizeof(Elf64_Half));
        // The top bit only marks a symbol as hidden and is masked off: 0x8003 is version 3. The
        // reserved numbers 0 and 1 pass, since highest is at least 1 here.
        if ((version & 0x7fff) > highest)
            return "its symbol " + std::to_string(index) + " has a version it does not list";
    }
    return {};
}

// The versions its symbols need, as the loader walks them: each entry and
// each of its versions gives the distance to the next, 0 for none. Each
// entry names the library the versions come from, which must be one that
// the file needs: the loader takes any other for a fault of its own and
// ends the program.
std::string ElfFile::versionNeedsProblem(std::uint32_t& highest) {
    // The walk ends at a distance of 0 and uses no count from the dynamic section. A table address
    // of 0 means there is none, and the body never runs.
    for (std::uint64_t at = dynamic_.verneed; at != 0;) {
        const std::optional<Elf64_Verneed> need = atAddress<Elf64_Verneed>(at);
        const std::optional<std::string_view> library = need ? name(need->vn_file) : std::nullopt;
        if (!library)
            return "its table of the symbol versions it needs lies outside its image";
        bool needed = false;
        // Compares the texts and not the offsets, as the same library name may stand at two places
        // in the string table.
        for (const std::uint64_t offset : dynamic_.needed)
            needed = needed || name(offset) == library;
        if (!needed)
            return "it needs symbol versions of " + std::string(library->substr(0, 64)) +
                   ", a library it does not name as needed";
        // vn_aux counts from the library's entry, and vna_next from the version's own. For an
        // entry at 0x500 with vn_aux 16, the first version is at 0x510, and a vna_next of 16 leads
        // to 0x520. The loop has no condition, so at least one version must be readable.
        for (std::uint64_t auxAt = at + need->vn_aux;;) {
            const std::optional<Elf64_Vernaux> version = atAddress<Elf64_Vernaux>(auxAt);
            if (!version || !name(version->vna_name))
                return "its table of the symbol versions it needs lies outside its image";
            highest = std::max<std::uint32_t>(highest, version->vna_other & 0x7fff);
            if (version->vna_next == 0)
                break;
            auxAt += version->vna_next;
        }
        at = need->vn_next != 0 ? at + need->vn_next : 0;
    }
    return {};
}

// The versions it defines; the loader reads the name of each one's first.
std::string ElfFile::versionDefinitionsProblem(std::uint32_t& highest) {
    for (std::uint64_t at = dynamic_.verdef; at != 0;) {
        const std::optional<Elf64_Verdef> definition = atAddress<Elf64_Verdef>(at);
        const std::optional<Elf64_Verdaux> first =
            definition ? atAddress<Elf64_Verdaux>(at + definition->vd_aux) : std::nullopt;
        if (!first || !name(first->vda_name))
            return "its table of the symbol versions it defines lies outside its image";
        // std::max keeps what versionNeedsProblem has found, so a file that defines few versions
        // but needs many retains the larger number.
        highest = std::max<std::uint32_t>(highest, definition->vd_ndx & 0x7fff);
        at = definition->vd_next != 0 ? at + definition->vd_next : 0;
    }
    return {};
}

std::string ElfFile::relocationsProblem() {
    if (std::string found = relocationTableProblem(dynamic_.rela, dynamic_.relasz, "relocation");
        !found.empty())
        return found;
    // The loader takes the first relocations that the count gives for ones
    // that add the image's address, and ends the program at one that is not.
    if (dynamic_.relacount > dynamic_.relasz / sizeof(Elf64_Rela))
        return "its count of relative relocations is larger than its table of relocations";
    // The table has passed relocationTableProblem and the count fits in it, so each read here is
    // certain to succeed. A table of 240 bytes has 10 entries of 24 bytes and allows a count of at
    // most 10.
    for (std::uint64_t index = 0; index < dynamic_.relacount; ++index) {
        if (ELF64_R_TYPE(
                atAddress<Elf64_Rela>(dynamic_.rela + index * sizeof(Elf64_Rela))->r_info) !=
            relativeRelocation)
            return "its relocation " + std::to_string(index) +
                   " is of another kind than its count of relative relocations says";
    }
    if (std::string found =
            relocationTableProblem(dynamic_.jmprel, dynamic_.pltrelsz, "call relocation");
        !found.empty())
        return found;
    return packedRelocationsProblem();
}

// Every relocation names a symbol the file has and writes inside the image,
// where it may write.
std::string ElfFile::relocationTableProblem(std::uint64_t table, std::uint64_t size,
                                            std::string_view which) {
    if (size == 0)
        return {};
    if (size % sizeof(Elf64_Rela) != 0 || !fileOffsetOf(table, size))
        return "its table of " + std::string(which) + "s lies outside its image";
    for (std::uint64_t index = 0; index < size / sizeof(Elf64_Rela); ++index) {
        const Elf64_Rela entry = *atAddress<Elf64_Rela>(table + index * sizeof(Elf64_Rela));
        // Symbol 0 means that the relocation uses no symbol. It is allowed even when the file has
        // no symbols at all, where the first comparison alone would refuse it.
        if (ELF64_R_SYM(entry.r_info) >= symbolCount_ && ELF64_R_SYM(entry.r_info) != 0)
            return "its " + std::string(which) + " " + std::to_string(index) +
                   " names a symbol it does not have";
        if (std::string found = writtenPlaceProblem(entry.r_offset, which, index); !found.empty())
            return found;
    }
    return {};
}

// Relative relocations packed as addresses and bitmaps of the words after
// each address.
std::string ElfFile::packedRelocationsProblem() {
    if (dynamic_.relrsz == 0)
        return {};
    if (dynamic_.relrsz % sizeof(Elf64_Relr) != 0 || !fileOffsetOf(dynamic_.relr, dynamic_.relrsz))
        return "its table of packed relocations lies outside its image";
    std::uint64_t place = 0;
    for (std::uint64_t index = 0; index < dynamic_.relrsz / sizeof(Elf64_Relr); ++index) {
        const Elf64_Relr entry = *atAddress<Elf64_Relr>(dynamic_.relr + index * sizeof(Elf64_Relr));
        // An even entry is an address: that word is relocated, and place moves to the next one. An
        // odd entry is a bitmap whose bit 1 stands for the word at place. After 0x4000, place is
        // 0x4008, and a bitmap of 0xb, with bits 1 and 3 set, writes at 0x4008 and 0x4018.
        if ((entry & 1) == 0) {
            place = entry;
            if (std::string found = writtenPlaceProblem(place, "packed relocation", index);
                !found.empty())
                return found;
            place += sizeof(Elf64_Addr);
            continue;
        }
        for (unsigned bit = 1; bit < 64; ++bit) {
            if (((entry >> bit) & 1) == 0)
                continue;
            if (std::string found = writtenPlaceProblem(place + (bit - 1) * sizeof(Elf64_Addr),
                                                        "packed relocation", index);
                !found.empty())
                return found;
        }
        // Moves past all 63 words a bitmap covers, set or not, so that a following bitmap goes on
        // where this one ends: from 0x4008 to 0x4200.
        place += 63 * sizeof(Elf64_Addr);
    }
    return {};
}

std::string ElfFile::writtenPlaceProblem(std::uint64_t address, std::string_view which,
                                         std::uint64_t index) const {
    // Looks in memory and not in the file, because a relocation may write to data that the file
    // leaves as zeros. Eight bytes are asked for, whatever the relocation's kind.
    const Elf64_Phdr* segment = loadedHolding(address, sizeof(Elf64_Addr));
    // A file that announces text relocations has its read-only segments made writable by the
    // loader while it relocates, so a missing PF_W is no problem there.
    if (segment != nullptr && ((segment->p_flags & PF_W) != 0 || dynamic_.textRelocations))
        return {};
    return "its " + std::string(which) + " " + std::to_string(index) + " writes at " +
           hex(address) +
           (segment == nullptr ? ", outside its image" : ", in a segment it may not write");
}

// The code that the loader calls as it loads and unloads the file, and the
// tables of such code, lie inside the image.
std::string ElfFile::codeProblem() {
    for (const std::uint64_t entry : {dynamic_.init, dynamic_.fini}) {
        // An address of 0 means that there is no such function. For any other, the first byte must
        // lie in an executable segment, since the loader jumps there.
        const Elf64_Phdr* segment = entry != 0 ? loadedHolding(entry, 1) : nullptr;
        if (entry != 0 && (segment == nullptr || (segment->p_flags & PF_X) == 0))
            return "its start-up or clean-up code lies outside the code of its image";
    }
    // The size decides whether there is a table: with a size of 0 the address is not looked at.
    if ((dynamic_.initArraySz != 0 && !loadedHolding(dynamic_.initArray, dynamic_.initArraySz)) ||
        (dynamic_.finiArraySz != 0 && !loadedHolding(dynamic_.finiArray, dynamic_.finiArraySz)))
        return "its table of start-up or clean-up functions lies outside its image";
    return {};
}

}  // namespace

std::string elfFileProblem(std::span<const unsigned char> file) {
    // Makes a new ElfFile for each call, so nothing learned from one file reaches the next. An
    // empty result means that no check found a problem.
    return ElfFile(file).problem();
}

}  // namespace module_loader
