// The version resource of the built DLL, read back the way Windows' file
// properties read it: GetFileVersionInfoW and VerQueryValueW.

#include <gtest/gtest.h>

#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

#include "support/built_module.h"
#include "support/windows_api.h"
// After windows.h, which it needs.
#include <winver.h>

namespace {

std::wstring widened(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

class VersionResource : public ::testing::Test {
protected:
    void SetUp() override {
        const std::wstring module = builtModulePath().wstring();
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(module.c_str(), &ignored);
        ASSERT_NE(size, 0u) << "no version resource in " << builtModulePath().string() << " (error "
                            << GetLastError() << ")";
        block.resize(size);
        ASSERT_TRUE(GetFileVersionInfoW(module.c_str(), 0, size, block.data()));
    }

    // The value at `path` in the resource, and its length in the unit
    // VerQueryValueW gives (bytes, or characters for a text); null if absent.
    const void* value(const std::wstring& path, UINT& length) const {
        void* found = nullptr;
        length = 0;
        if (!VerQueryValueW(block.data(), path.c_str(), &found, &length))
            return nullptr;
        return found;
    }

    std::vector<unsigned char> block;
};

TEST_F(VersionResource, NumbersAreTheProjectsVersion) {
    UINT length = 0;
    const auto* info = static_cast<const VS_FIXEDFILEINFO*>(value(L"\\", length));
    ASSERT_NE(info, nullptr);
    ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(info->dwSignature, 0xFEEF04BDu);

    const DWORD high = MAKELONG(NIMBREL_VERSION_MINOR, NIMBREL_VERSION_MAJOR);
    const DWORD low = MAKELONG(NIMBREL_VERSION_TWEAK, NIMBREL_VERSION_PATCH);
    EXPECT_EQ(info->dwFileVersionMS, high);
    EXPECT_EQ(info->dwFileVersionLS, low);
    EXPECT_EQ(info->dwProductVersionMS, high);
    EXPECT_EQ(info->dwProductVersionLS, low);
    EXPECT_EQ(info->dwFileType, static_cast<DWORD>(VFT_DLL));
    EXPECT_EQ(info->dwFileFlags & info->dwFileFlagsMask, 0u) << "no debug or pre-release flag";
}

TEST_F(VersionResource, TextsNameTheProductItsVersionAndItsAuthors) {
    // U.S. English in Unicode, the one translation the resource gives.
    UINT length = 0;
    const auto* translation =
        static_cast<const WORD*>(value(L"\\VarFileInfo\\Translation", length));
    ASSERT_NE(translation, nullptr);
    ASSERT_EQ(length, 2 * sizeof(WORD));
    EXPECT_EQ(translation[0], 0x0409);
    EXPECT_EQ(translation[1], 1200);

    const std::string version = NIMBREL_VERSION;
    const struct {
        const wchar_t* name;
        std::string expected;
    } fields[] = {
        {L"ProductName", "Nimbrel"},
        {L"ProductVersion", version},
        {L"FileVersion", version},
        // The tests run on the simulated SDK, whose builds say so.
        {L"FileDescription", "Nimbrel plugin, test build on the simulated SDK (not for the game)"},
        {L"CompanyName", "The Nimbrel authors"},
        {L"LegalCopyright", "Copyright (c) 2026 The Nimbrel authors"},
        {L"OriginalFilename", "NimbrelPlugin.dll"},
        {L"InternalName", "NimbrelPlugin"},
    };
    for (const auto& field : fields) {
        SCOPED_TRACE(std::string(field.name, field.name + std::wcslen(field.name)));
        const auto* text = static_cast<const wchar_t*>(
            value(std::wstring(L"\\StringFileInfo\\040904B0\\") + field.name, length));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::wstring(text, wcsnlen(text, length)), widened(field.expected));
    }
}

}  // namespace
