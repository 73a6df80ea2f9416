// The host library on its own, below nimbrel-sim: the order of its calls into
// a module, modules open side by side, each bound to its own entry points, and
// the files it refuses.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "bakkesmod/plugin/plugindescriptor.h"
#include "module_host/module_host.h"
#include "module_loader/module_library.h"
#include "plugin.h"
#include "sim/world.h"
#include "support/built_module.h"
#include "support/host_checks.h"
#include "support/test_names.h"

#if defined(_WIN32)
#include <process.h>
#else
#include <unistd.h>
#endif

using BakkesMod::Plugin::CreatePluginFn;
using BakkesMod::Plugin::ReleasePluginFn;
using module_loader::asFunction;
using module_loader::ModuleLibrary;

namespace {

// A folder named NAME in the temporary folder, this process's own: two runs
// of these tests at once (two checkouts on one machine) never share one.
std::filesystem::path scratchFolder(const std::string& name) {
#if defined(_WIN32)
    const int process = _getpid();
#else
    const pid_t process = getpid();
#endif
    return std::filesystem::temp_directory_path() /
           ("nimbrel-" + name + "-" + std::to_string(process));
}

// A module that writes down every call the host makes into it
// (scenarios/modules/call_order_module.cpp).
const std::filesystem::path recordingModulePath =
    module_loader::programDirectory() / NIMBREL_CALL_ORDER_MODULE_FILE_NAME;

// The recording module's calls since this was made. The test holds the file
// open itself, so that what the module wrote down outlives the host's unload.
class RecordedCalls {
public:
    RecordedCalls()
        : module_(ModuleLibrary::open(recordingModulePath)),
          calls_(asFunction<Calls>(module_->find("recordedCalls"))),
          before_(std::string(calls_()).size()) {}
    std::string operator()() const {
        const std::string all = calls_();
        const std::size_t from = std::min(all.size(), before_ == 0 ? 0 : before_ + 1);
        return all.substr(from);
    }

private:
    using Calls = const char* (*)();
    std::unique_ptr<ModuleLibrary> module_;
    Calls calls_;
    std::size_t before_;
};

TEST(HostOrder, FillsTheHandlesBeforeOnLoadAndCallsOnUnloadBeforeDeleteMe) {
    const RecordedCalls recorded;
    sim::World world;
    {
        module_host::ModuleHost host(world);
        host.open(recordingModulePath);
        host.load();
        EXPECT_EQ(recorded(), "getPlugin constructed onLoad");
        host.release();
        // The host's own copy of the handle goes last: the object outlives
        // deleteMe.
        EXPECT_EQ(recorded(), "getPlugin constructed onLoad onUnload deleteMe destroyed");
        host.load();
        // Unloading a module whose object the host holds releases it first.
        host.unload();
    }
    EXPECT_EQ(recorded(),
              "getPlugin constructed onLoad onUnload deleteMe destroyed "
              "getPlugin constructed onLoad onUnload deleteMe destroyed");
    expectCleanHost(world);
}

// The entry points that a module file exports under their names.
struct EntryPoints {
    CreatePluginFn getPlugin;
    ReleasePluginFn deleteMe;
};

EntryPoints exportedBy(const std::filesystem::path& path) {
    const std::unique_ptr<ModuleLibrary> module = ModuleLibrary::open(path);
    return {asFunction<CreatePluginFn>(module->find("getPlugin")),
            asFunction<ReleasePluginFn>(module->find("deleteMe"))};
}

// A loader that lets the first module's symbols stand for the second's binds
// the second's descriptor to the first's entry points, whichever opens first.
class TwoModulesAtOnce : public ::testing::TestWithParam<bool> {};

TEST_P(TwoModulesAtOnce, EachDescriptorStaysBoundToItsOwnModulesEntryPoints) {
    const RecordedCalls recorded;
    sim::World world;
    {
        module_host::ModuleHost nimbrel(world);
        module_host::ModuleHost recording(world);
        if (GetParam()) {
            nimbrel.open(builtModulePath());
            recording.open(recordingModulePath);
        } else {
            recording.open(recordingModulePath);
            nimbrel.open(builtModulePath());
        }
        const EntryPoints nimbrelExports = exportedBy(builtModulePath());
        const EntryPoints recordingExports = exportedBy(recordingModulePath);
        EXPECT_EQ(nimbrel.descriptor().createFn, nimbrelExports.getPlugin);
        EXPECT_EQ(nimbrel.descriptor().releaseFn, nimbrelExports.deleteMe);
        EXPECT_EQ(recording.descriptor().createFn, recordingExports.getPlugin);
        EXPECT_EQ(recording.descriptor().releaseFn, recordingExports.deleteMe);
        EXPECT_NE(nimbrelExports.getPlugin, recordingExports.getPlugin);

        // Each load makes its own module's object.
        auto& plugin = static_cast<NimbrelPlugin&>(nimbrel.load());
        recording.load();
        EXPECT_EQ(recorded(), "getPlugin constructed onLoad");
        EXPECT_NE(recording.plugin(), &plugin);
        EXPECT_EQ(plugin.runState, Running);
        EXPECT_EQ(world.pendingTimers(), 1u) << "only Nimbrel's loop runs";
        nimbrel.unload();
        recording.unload();
    }
    expectCleanHost(world);
}

INSTANTIATE_TEST_SUITE_P(EitherFirst, TwoModulesAtOnce, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "NimbrelFirst" : "RecordingModuleFirst";
                         });

// A module's text in a message: any byte may come, and the cut counts the
// module's bytes, not the escapes they become. The lengths around the cut
// itself, through a whole refusal, are module.class_name_of_*_bytes.
struct Quoting {
    const char* name;
    std::string text;
    std::string quoted;
};

void PrintTo(const Quoting& quoting, std::ostream* out) {
    *out << quoting.name;
}

std::string repeated(std::string_view part, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i)
        text += part;
    return text;
}

const Quoting quotings[] = {
    {"Empty", "", R"("")"},
    {"PrintableAsItIs", " NimbrelPlugin~", R"(" NimbrelPlugin~")"},
    {"QuoteAndBackslash", R"(a"b\c)", R"("a\x22b\x5cc")"},
    {"ControlAndOtherBytes", std::string("\x1f\x7f\x80\xff\0", 5), R"("\x1f\x7f\x80\xff\x00")"},
    {"SixtyFourEscapedBytesWhole", std::string(64, '\x01'), "\"" + repeated(R"(\x01)", 64) + "\""},
    {"SixtyFiveEscapedBytesCut", std::string(65, '\x01'), "\"" + repeated(R"(\x01)", 64) + "\"..."},
};

class ModuleTextQuoted : public ::testing::TestWithParam<Quoting> {};

TEST_P(ModuleTextQuoted, EscapingEachByteThatIsNotPrintableAscii) {
    EXPECT_EQ(module_host::quotedModuleText(GetParam().text), GetParam().quoted);
}

INSTANTIATE_TEST_SUITE_P(Texts, ModuleTextQuoted, ::testing::ValuesIn(quotings), PrintedName{});

// The message of the HostError that opening `path` with `host` throws; empty
// when it throws none.
std::string refusalOf(module_host::ModuleHost& host, const std::filesystem::path& path) {
    try {
        host.open(path);
    } catch (const module_host::HostError& error) {
        return error.what();
    }
    return {};
}

std::string refusalOf(const std::filesystem::path& path) {
    sim::World world;
    module_host::ModuleHost host(world);
    return refusalOf(host, path);
}

std::size_t occurrences(std::string_view text, std::string_view part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos;
         at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// A module built against a later SDK, whose onLoad calls what this host's SDK
// lacks (scenarios/modules/later_sdk_call_module.cpp). Its import table lists
// a library of its own, which the host has not loaded, before the SDK's.
std::filesystem::path laterSdkModulePath() {
    return module_loader::programDirectory() / NIMBREL_LATER_SDK_MODULE_FILE_NAME;
}

#if defined(_WIN32)
constexpr const char* lackedImport = "pluginsdk.dll lacks the import _Z20sdkCallThisHostLacksv";
#else
constexpr const char* lackedImport = "undefined symbol: _Z20sdkCallThisHostLacksv";
#endif

// Refused before any of its code runs, naming the call, and not left loaded.
TEST(HostRefuses, AModuleThatImportsWhatTheSdkLacksNamingTheImport) {
    const std::string refusal = refusalOf(laterSdkModulePath());
    EXPECT_NE(refusal.find("cannot load the module"), std::string::npos) << refusal;
    EXPECT_NE(refusal.find(lackedImport), std::string::npos) << refusal;
    EXPECT_FALSE(ModuleLibrary::isLoaded(laterSdkModulePath()));
}

// Another module while one is open, its object held and its timer pending:
// replacing it would close the code that both belong to.
TEST(HostRefuses, AnotherModuleWhileOneIsOpen) {
    sim::World world;
    {
        module_host::ModuleHost host(world);
        host.open(builtModulePath());
        host.load();
        const std::string refusal = refusalOf(host, recordingModulePath);
        EXPECT_NE(refusal.find("is open already"), std::string::npos) << refusal;
        EXPECT_FALSE(ModuleLibrary::isLoaded(recordingModulePath));
        EXPECT_EQ(host.descriptor().createFn, exportedBy(builtModulePath()).getPlugin);
        host.unload();
    }
    expectCleanHost(world);
}

// A file that cannot be opened as a module: none, or one whose bytes are no
// library.
struct Unopenable {
    const char* name;
    std::optional<std::string_view> content;
};

void PrintTo(const Unopenable& file, std::ostream* out) {
    *out << file.name;
}

class HostNamesAnUnopenableFile : public ::testing::TestWithParam<Unopenable> {};

// The host names the file; the platform's reason, which may start with the
// path or leave a place for it, must not name it again.
TEST_P(HostNamesAnUnopenableFile, OnceAndWithoutAPlaceHolder) {
    const std::filesystem::path folder =
        scratchFolder("unopenable-" + std::string(GetParam().name));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "unopenable-module.dll";
    if (GetParam().content)
        std::ofstream(file, std::ios::binary) << *GetParam().content;
    const std::string refusal = refusalOf(file);
    std::filesystem::remove_all(folder);
    EXPECT_EQ(occurrences(refusal, "unopenable-module.dll"), 1u) << refusal;
    EXPECT_EQ(refusal.find('%'), std::string::npos) << refusal;
}

INSTANTIATE_TEST_SUITE_P(Files, HostNamesAnUnopenableFile,
                         ::testing::Values(Unopenable{"Missing", std::nullopt},
                                           Unopenable{"Empty", ""},
                                           Unopenable{"Text", "# a script, not a module\nload\n"},
                                           Unopenable{"ExecutableHeaderOnly", "MZ"}),
                         PrintedName{});

// A copy of the built module with one thing damaged that the system loader
// would trust, and what the host says of it: before the loader sees the
// file, so that nothing of it is left loaded.
struct Damage {
    const char* name;
    void (*damage)(std::string& bytes);
    const char* reason;
};

void PrintTo(const Damage& damage, std::ostream* out) {
    *out << damage.name;
}

std::uint64_t numberAt(const std::string& bytes, std::uint64_t at, std::size_t size) {
    std::uint64_t value = 0;
    for (std::size_t index = size; index-- > 0;)
        value = value << 8 | static_cast<unsigned char>(bytes.at(at + index));
    return value;
}

void setNumber(std::string& bytes, std::uint64_t at, std::size_t size, std::uint64_t value) {
    for (std::size_t index = 0; index < size; ++index, value >>= 8)
        bytes.at(at + index) = static_cast<char>(value & 0xff);
}

// What the host says of a copy of `module` that `damage` changed, in a folder
// of its own, which goes again: nothing of the copy may stay loaded.
std::string refusalOfACopy(const std::filesystem::path& module, const std::string& name,
                           void (*damage)(std::string& bytes)) {
    std::ifstream original(module, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(original), std::istreambuf_iterator<char>()};
    damage(bytes);
    const std::filesystem::path folder = scratchFolder("damaged-" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / module.filename();
    std::ofstream(file, std::ios::binary) << bytes;
    std::string refusal = refusalOf(file);
    EXPECT_FALSE(ModuleLibrary::isLoaded(file));
    std::filesystem::remove_all(folder);
    return refusal;
}

#if defined(_WIN32)

// Where in the file the image's `rva` is, by the table of sections.
std::uint64_t fileOffsetOf(const std::string& bytes, std::uint64_t rva) {
    const std::uint64_t headers = numberAt(bytes, 0x3c, 4);
    const std::uint64_t sections = headers + 24 + numberAt(bytes, headers + 20, 2);
    for (std::uint64_t index = 0; index < numberAt(bytes, headers + 6, 2); ++index) {
        const std::uint64_t section = sections + index * 40;
        const std::uint64_t start = numberAt(bytes, section + 12, 4);
        if (rva >= start && rva < start + numberAt(bytes, section + 16, 4))
            return numberAt(bytes, section + 20, 4) + (rva - start);
    }
    throw std::out_of_range("no section holds the address");
}

const Damage damages[] = {
    {"CutInsideItsSections", [](std::string& bytes) { bytes.resize(65536); }, "it is cut short"},
    {"BuiltForArm64",
     [](std::string& bytes) { setNumber(bytes, numberAt(bytes, 0x3c, 4) + 4, 2, 0xaa64); },
     "it is built for ARM64, this host is x86-64"},
    {"BuiltFor32BitX86",
     [](std::string& bytes) { setNumber(bytes, numberAt(bytes, 0x3c, 4) + 4, 2, 0x14c); },
     "it is built for x86 (32-bit), this host is x86-64"},
    // The name of the first import of the first DLL it imports from.
    {"AnImportsNamePointsOutsideTheImage",
     [](std::string& bytes) {
         const std::uint64_t optional = numberAt(bytes, 0x3c, 4) + 24;
         const std::uint64_t imports = fileOffsetOf(bytes, numberAt(bytes, optional + 120, 4));
         const std::uint64_t lookup = fileOffsetOf(bytes, numberAt(bytes, imports, 4));
         setNumber(bytes, lookup, 8, 0x7ffffff0);
     },
     "its table of imports points outside its image for the name of import 0 from "},
};

// Without lookup tables, as some linkers write an import table, the names
// stand in the address tables until the loader binds them: the host reads
// them there. The later SDK's module with every lookup table taken out.
TEST(HostRefuses, AModuleWithoutLookupTablesNamingTheImportTheSdkLacks) {
    const std::string refusal =
        refusalOfACopy(laterSdkModulePath(), "NoLookupTables", [](std::string& bytes) {
            const std::uint64_t optional = numberAt(bytes, 0x3c, 4) + 24;
            constexpr std::uint64_t descriptorSize = 20;
            constexpr std::uint64_t nameField = 12;
            for (std::uint64_t descriptor = fileOffsetOf(bytes, numberAt(bytes, optional + 120, 4));
                 numberAt(bytes, descriptor + nameField, 4) != 0; descriptor += descriptorSize)
                setNumber(bytes, descriptor, 4, 0);
        });
    EXPECT_NE(refusal.find(lackedImport), std::string::npos) << refusal;
}

#else

// Where in the file the image's `address` is, by the loaded segments.
std::uint64_t fileOffsetOf(const std::string& bytes, std::uint64_t address) {
    const std::uint64_t table = numberAt(bytes, 0x20, 8);
    for (std::uint64_t index = 0; index < numberAt(bytes, 0x38, 2); ++index) {
        const std::uint64_t segment = table + index * numberAt(bytes, 0x36, 2);
        const std::uint64_t start = numberAt(bytes, segment + 16, 8);
        if (numberAt(bytes, segment, 4) == 1 && address >= start &&
            address < start + numberAt(bytes, segment + 32, 8))
            return numberAt(bytes, segment + 8, 8) + (address - start);
    }
    throw std::out_of_range("no loaded segment holds the address");
}

// Where in the file the dynamic section's entry of `tag` holds its value.
std::uint64_t dynamicValueOf(const std::string& bytes, std::uint64_t tag) {
    const std::uint64_t table = numberAt(bytes, 0x20, 8);
    for (std::uint64_t index = 0; index < numberAt(bytes, 0x38, 2); ++index) {
        const std::uint64_t segment = table + index * numberAt(bytes, 0x36, 2);
        if (numberAt(bytes, segment, 4) != 2)
            continue;
        for (std::uint64_t entry = numberAt(bytes, segment + 8, 8);; entry += 16) {
            if (numberAt(bytes, entry, 8) == tag)
                return entry + 8;
        }
    }
    throw std::out_of_range("the file has no dynamic section");
}

const Damage damages[] = {
    {"CutInsideItsSegments", [](std::string& bytes) { bytes.resize(65536); },
     "the file ends at byte 65536, inside its loaded segment"},
    {"BuiltForAArch64", [](std::string& bytes) { setNumber(bytes, 18, 2, 183); },
     "it is built for AArch64, this host is x86-64"},
    {"BuiltFor32BitX86",
     [](std::string& bytes) {
         bytes.at(4) = 1;
         setNumber(bytes, 18, 2, 3);
     },
     "it is built for x86 (32-bit), this host is x86-64"},
    {"ANeededLibrarysNamePointsOutsideTheStrings",
     [](std::string& bytes) { setNumber(bytes, dynamicValueOf(bytes, 1), 8, 0x7fffffff); },
     "its dynamic section names a library it needs outside its string table"},
    // The place that the first relocation writes to.
    {"ARelocationWritesOutsideTheImage",
     [](std::string& bytes) {
         const std::uint64_t relocations =
             fileOffsetOf(bytes, numberAt(bytes, dynamicValueOf(bytes, 7), 8));
         setNumber(bytes, relocations, 8, 0x7fffffff0000);
     },
     "its relocation 0 writes at 0x7fffffff0000, outside its image"},
    // The loader takes the first relocations, as many as the dynamic
    // section counts, for relative ones without looking.
    {"ARelocationOfAnotherKindThanItsCountSays",
     [](std::string& bytes) {
         const std::uint64_t relocations =
             fileOffsetOf(bytes, numberAt(bytes, dynamicValueOf(bytes, 7), 8));
         constexpr std::uint64_t absolute = 1;
         setNumber(bytes, relocations + 8, 4, absolute);
     },
     "its relocation 0 is of another kind than its count of relative relocations says"},
};

#endif

class HostRefusesADamagedFile : public ::testing::TestWithParam<Damage> {};

TEST_P(HostRefusesADamagedFile, SayingWhatIsWrongBeforeTheLoaderSeesIt) {
    ASSERT_GT(std::filesystem::file_size(builtModulePath()), 65536u);
    const std::string refusal =
        refusalOfACopy(builtModulePath(), GetParam().name, GetParam().damage);
    EXPECT_NE(refusal.find("cannot load the module "), std::string::npos) << refusal;
    EXPECT_NE(refusal.find(GetParam().reason), std::string::npos) << refusal;
}

INSTANTIATE_TEST_SUITE_P(Files, HostRefusesADamagedFile, ::testing::ValuesIn(damages),
                         PrintedName{});

}  // namespace
