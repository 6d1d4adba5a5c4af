/*
 * Checks the resource readers against resources built into the test binary, and against short
 * broken inputs written in place. Most tests look an entry up by type and number, hand its bytes
 * to a parser and compare the fields with known values; others go through the Windows-style calls
 * such as LoadStringA and LoadIconA, which must agree with the parsers. The icon tests recompute
 * each expected pixel from formulas, so the table of formulas has to stay in the same order as the
 * images in the icon group.
 */
#include "platform/core/afx_string.h"
#include "platform/gfx/gdi.h"
#include "platform/res/dialog_template.h"
#include "platform/res/icon_resource.h"
#include "platform/res/resource_registry.h"
#include "platform/res/string_table.h"
#include "platform/res/text_encoding.h"
#include "platform/res/version_info.h"
#include "platform/res/win_resources.h"
#include "tests/res/test_resources.h"

#include <gtest/gtest.h>

#include <cstring>

namespace res = quendrel::res;
using res::NameOrId;

namespace {

// Finds a resource by two ordinals, in no particular language. It throws because the ASSERT macros
// work only in functions returning void; the exception fails the calling test before a null entry
// can be used.
const res::ResourceEntry& entry(WORD type, WORD name) {
    const auto* e = res::find_resource(NameOrId::ordinal(type), NameOrId::ordinal(name));
    if (!e) {
        throw std::runtime_error("missing resource");
    }
    return *e;
}

} // namespace

TEST(ResourceFile, EmbeddedImageIsRegisteredWithLanguages) {
    const auto all = res::all_resources();
    ASSERT_FALSE(all.empty());
    // The German string block exists beside the English one; each is found by its language.
    const auto* en =
        res::find_resource(NameOrId::ordinal(RT_STRING_ID), NameOrId::ordinal(1), 0x0409);
    // String block 1 covers the identifiers 0 to 15. IDS_FIRST is 1, so the identifier also serves
    // as the slot number within the block below.
    const auto* de =
        res::find_resource(NameOrId::ordinal(RT_STRING_ID), NameOrId::ordinal(1), 0x0407);
    ASSERT_TRUE(en && de);
    EXPECT_EQ(en->language, 0x0409);
    EXPECT_EQ(de->language, 0x0407);
    EXPECT_EQ(res::string_from_block(de->data, IDS_FIRST), "Erste");
}

TEST(ResourceFile, MalformedImagesAreRejected) {
    // The data ends after ten bytes, in the middle of an entry. The parser must return no value
    // and the set must report itself invalid, whereas empty input counts as a valid file.
    const std::uint8_t truncated[] = {0x10, 0, 0, 0, 0x20, 0, 0, 0, 0xFF, 0xFF};
    EXPECT_FALSE(res::parse_res_file(truncated).has_value());
    EXPECT_FALSE(res::ResourceSet(truncated).valid());
    EXPECT_TRUE(res::parse_res_file({}).has_value());
}

TEST(ResourceFile, NamesMatchByOrdinalOrCaseInsensitiveText) {
    EXPECT_TRUE(NameOrId::from(MAKEINTRESOURCE(5)).matches(NameOrId::ordinal(5)));
    // A leading # turns text into an ordinal, so "#5" is the number 5. Without it, "5" remains a
    // name and does not match, as the last line checks.
    EXPECT_TRUE(NameOrId::from("#5").matches(NameOrId::ordinal(5)));
    EXPECT_TRUE(NameOrId::from("MainMenu").matches(NameOrId::text("MAINMENU")));
    EXPECT_FALSE(NameOrId::from("5").matches(NameOrId::ordinal(5)));
}

TEST(ResourceApi, FindLoadSizeofHandOutTheBytes) {
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCE(IDD_CLASSIC), RT_DIALOG);
    ASSERT_NE(found, nullptr);
    const auto& e = entry(RT_DIALOG_ID, IDD_CLASSIC);
    EXPECT_EQ(SizeofResource(nullptr, found), e.data.size());
    // The pointers themselves are compared: locking hands out the registered bytes, not a copy of
    // them.
    EXPECT_EQ(LockResource(LoadResource(nullptr, found)), e.data.data());
    EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCE(999), RT_DIALOG), nullptr);
    EXPECT_EQ(SizeofResource(nullptr, nullptr), 0u);
    EXPECT_NE(AfxFindResourceHandle(MAKEINTRESOURCE(IDI_TEST_ICON), RT_GROUP_ICON), nullptr);
}

TEST(DialogTemplate, ClassicFormReadsEveryField) {
    auto dlg = res::load_dialog_template(NameOrId::ordinal(IDD_CLASSIC));
    ASSERT_TRUE(dlg);
    EXPECT_FALSE(dlg->extended);
    EXPECT_EQ(dlg->style, 0x80C800C0u);
    EXPECT_EQ(dlg->exStyle, 0u);
    // The braces deduce the array type from the fields, so this compiles only while all four are
    // 16-bit signed integers, besides comparing their values.
    EXPECT_EQ((std::array{dlg->x, dlg->y, dlg->cx, dlg->cy}),
              (std::array<std::int16_t, 4>{10, 20, 200, 100}));
    EXPECT_TRUE(dlg->menu.empty());
    EXPECT_TRUE(dlg->windowClass.empty());
    EXPECT_EQ(dlg->caption, "Classic");
    ASSERT_TRUE(dlg->font);
    EXPECT_EQ(dlg->font->pointSize, 8);
    EXPECT_EQ(dlg->font->face, "MS Sans Serif");
    // The classic form stores only a size and a face for its font, so the weight stays 0.
    EXPECT_EQ(dlg->font->weight, 0);

    ASSERT_EQ(dlg->items.size(), 4u);
    const auto& icon = dlg->items[0];
    // A predefined class is stored as a number, which control_class_name turns into its name. The
    // fourth item has a class given as text, so its name is read directly.
    EXPECT_EQ(res::control_class_name(icon.windowClass), "Static");
    EXPECT_TRUE(icon.text.isId);
    EXPECT_EQ(icon.text.id, IDI_TEST_ICON);
    EXPECT_EQ(icon.id, 0xFFFFu); // -1 in a 16-bit field
    EXPECT_EQ(icon.style, 0x50000003u);
    EXPECT_EQ((std::array{icon.x, icon.y, icon.cx, icon.cy}),
              (std::array<std::int16_t, 4>{11, 17, 20, 20}));

    EXPECT_EQ(dlg->items[1].text.name, "&Label");
    EXPECT_EQ(dlg->items[1].id, static_cast<UINT>(IDC_LABEL));
    EXPECT_EQ(dlg->items[2].id, 1u);
    EXPECT_EQ(res::control_class_name(dlg->items[2].windowClass), "Button");
    EXPECT_EQ(dlg->items[3].windowClass.name, "MyClass");
    EXPECT_EQ(dlg->items[3].exStyle, 0x200u);
}

TEST(DialogTemplate, ExtendedFormReadsEveryField) {
    auto dlg = res::load_dialog_template(NameOrId::ordinal(IDD_EXTENDED));
    ASSERT_TRUE(dlg);
    EXPECT_TRUE(dlg->extended);
    // Help identifiers exist only in the extended form, for the dialog itself and for each item.
    EXPECT_EQ(dlg->helpId, 77u);
    EXPECT_EQ(dlg->style, 0x90C800C0u);
    EXPECT_EQ(dlg->exStyle, 0x00040000u);
    EXPECT_EQ((std::array{dlg->x, dlg->y, dlg->cx, dlg->cy}),
              (std::array<std::int16_t, 4>{0, 0, 242, 101}));
    EXPECT_EQ(dlg->windowClass.name, "QuendrelDlg");
    EXPECT_EQ(dlg->caption, "Extended");
    ASSERT_TRUE(dlg->font);
    EXPECT_EQ(dlg->font->pointSize, 9);
    // Weight, italic and character set follow the point size only in the extended form. Reading
    // them wrongly would also shift the face name and every item after it.
    EXPECT_EQ(dlg->font->weight, 700);
    EXPECT_TRUE(dlg->font->italic);
    EXPECT_EQ(dlg->font->charset, 0xEE);
    EXPECT_EQ(dlg->font->face, "Tahoma");

    ASSERT_EQ(dlg->items.size(), 3u);
    EXPECT_EQ(dlg->items[0].helpId, 55u);
    EXPECT_EQ(dlg->items[0].exStyle, 4u);
    EXPECT_EQ(dlg->items[0].style, 0x50010001u);
    EXPECT_EQ(dlg->items[1].id, static_cast<UINT>(IDC_FRAME));
    EXPECT_TRUE(dlg->items[1].text.empty());
    EXPECT_EQ(dlg->items[1].style, 0x50001007u);
    // 32-bit identifiers and negative positions survive.
    EXPECT_EQ(dlg->items[2].id, 70000u);
    EXPECT_EQ(dlg->items[2].x, -3);
    EXPECT_EQ(dlg->items[2].y, -4);
}

TEST(DialogTemplate, TruncatedTemplatesAreRejected) {
    const auto& e = entry(RT_DIALOG_ID, IDD_EXTENDED);
    // The cuts fall near the start, a little further in, and six bytes before the end. The last
    // one shows that a template with most of its items intact is still refused as a whole.
    for (std::size_t cut : {std::size_t{3}, std::size_t{30}, e.data.size() - 6}) {
        EXPECT_FALSE(res::parse_dialog_template(e.data.first(cut))) << "cut at " << cut;
    }
}

// An identifier selects block id / 16 + 1 and slot id % 16. So 15 is the last slot of block 1, 16
// is slot 0 of block 2, and 4000 is slot 0 of block 251. The absent 4001 lies in that same block,
// in slot 1: an empty slot counts as absent, just like a missing block.
TEST(StringTable, StringsAcrossBlocksAndAbsentOnes) {
    struct Case {
        UINT id;
        const char* expected; // null: absent
    } cases[] = {
        {IDS_FIRST, "First"},
        {IDS_LAST_OF_BLOCK, "Last of block one"},
        {IDS_NEXT_BLOCK, "Block two"},
        {IDS_ACCENTED, "Gr\xC3\xBC\xC3\x9F"
                       "e \xE2\x98\xBA"},
        {IDS_HIGH, "Far away"},
        {0, nullptr},
        {2, nullptr},
        {18, nullptr},
        {4001, nullptr},
        {70000, nullptr},
    };
    for (const auto& c : cases) {
        // The string starts with other content so that a failed load has to clear it; leaving the
        // old text in place would fail the IsEmpty check.
        CString s("stale");
        const BOOL loaded = s.LoadString(c.id);
        if (c.expected) {
            EXPECT_TRUE(loaded) << c.id;
            EXPECT_EQ(s, c.expected) << c.id;
        } else {
            EXPECT_FALSE(loaded) << c.id;
            EXPECT_TRUE(s.IsEmpty()) << c.id;
        }
    }
}

TEST(StringTable, LoadStringACopiesAndTruncatesWholeCharacters) {
    char buffer[32];
    EXPECT_EQ(LoadStringA(nullptr, IDS_FIRST, buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "First");
    // The size includes the terminating zero, while the result does not: a size of 3 leaves room
    // for two characters, and 2 is returned.
    EXPECT_EQ(LoadStringA(nullptr, IDS_FIRST, buffer, 3), 2);
    EXPECT_STREQ(buffer, "Fi");
    // "Gr" then a two-byte character: room for three bytes keeps only "Gr".
    EXPECT_EQ(LoadStringA(nullptr, IDS_ACCENTED, buffer, 4), 2);
    EXPECT_STREQ(buffer, "Gr");
    EXPECT_EQ(LoadStringA(nullptr, 2, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
}

TEST(TextEncoding, RoundTripsAndReplacesBrokenSurrogates) {
    // These characters take one, two, three and four bytes in UTF-8, and the last one is a
    // surrogate pair in UTF-16, so each encoded length is covered.
    const std::u16string text = u"a\u00e9\u263a\U0001F600";
    EXPECT_EQ(res::utf8_to_utf16(res::utf16_to_utf8(text)), text);
    // A high surrogate with no partner becomes U+FFFD, whose UTF-8 form is EF BF BD. The next line
    // does the same for a lead byte with no continuation byte.
    EXPECT_EQ(res::utf16_to_utf8(std::u16string(1, char16_t{0xD800})), "\xEF\xBF\xBD");
    EXPECT_EQ(res::utf8_to_utf16("\xC3"), u"\uFFFD");
}

// The formulas the icon script draws with (tests/res/make_test_icon.py).
namespace {

// Gives the colour of a palette index as red, green and blue from the high byte down, each wrapped
// to 8 bits. Index 10 gives 70, 130 and 290 & 255 = 34, which is 0x468222.
quendrel::gfx::Pixel palette_colour(int i) {
    const unsigned r = (i * 7) & 255, g = (i * 13) & 255, b = (i * 29) & 255;
    return (r << 16) | (g << 8) | b;
}

// Describes one image of the test icon: its side, its bit depth, and what each pixel should be.
// The functions are plain pointers, so the lambdas below cannot capture anything.
struct IconCase {
    int size;
    int bits;
    quendrel::gfx::Pixel (*colour)(int x, int y);
    bool (*transparent)(int x, int y);
};

// Entry i describes image i of the group, so the order matters. The sixth image is a PNG and has
// no entry. The 8-bit formula runs through all 256 palette indexes, since x * 16 + y goes from 0
// to 255 over 16 by 16 pixels.
const IconCase k_icon_cases[] = {
    {32, 32, [](int x, int y) { return quendrel::gfx::Pixel((x * 8) << 16 | (y * 8) << 8 | 0x40); },
     [](int x, int y) { return x < 4 && y < 4; }},
    {32, 4, [](int x, int y) { return palette_colour((x + y) % 16); },
     [](int x, int y) { return x == y; }},
    {16, 8, [](int x, int y) { return palette_colour((x * 16 + y) % 256); },
     [](int x, int) { return x == 0; }},
    {24, 1, [](int x, int y) { return palette_colour((x / 3 + y) % 2); },
     [](int, int y) { return y == 23; }},
    {20, 24,
     [](int x, int y) { return quendrel::gfx::Pixel((x * 12) << 16 | 0x80 << 8 | (y * 12)); },
     [](int x, int y) { return x + y < 3; }},
};

} // namespace

TEST(Icon, GroupListsEveryImage) {
    auto group = res::parse_icon_group(entry(RT_GROUP_ICON_ID, IDI_TEST_ICON).data);
    ASSERT_TRUE(group);
    ASSERT_EQ(group->size(), 6u);
    EXPECT_EQ((*group)[0].width, 32);
    EXPECT_EQ((*group)[0].bitCount, 32);
    EXPECT_EQ((*group)[2].width, 16);
    EXPECT_EQ((*group)[5].width, 64);
}

TEST(Icon, EveryBitDepthDecodesToItsPixelsAndMask) {
    auto group = res::parse_icon_group(entry(RT_GROUP_ICON_ID, IDI_TEST_ICON).data);
    ASSERT_TRUE(group);
    for (std::size_t i = 0; i < std::size(k_icon_cases); ++i) {
        const auto& c = k_icon_cases[i];
        SCOPED_TRACE(testing::Message() << c.size << "x" << c.size << " " << c.bits << " bits");
        // Stops at once if the table and the group are out of step, before pixels are compared
        // with the wrong formulas.
        ASSERT_EQ((*group)[i].bitCount, c.bits);
        // The group entry holds only the number of its image; the pixels are in a separate
        // resource of the icon type.
        auto decoded = res::decode_icon_image(entry(RT_ICON_ID, (*group)[i].iconId).data);
        ASSERT_TRUE(decoded.image) << decoded.error;
        const auto& img = *decoded.image;
        ASSERT_EQ(img.color.width(), c.size);
        ASSERT_EQ(img.color.height(), c.size);
        // Mismatches are counted, so a broken decoder gives one failure per image instead of up to
        // 1024 for a 32 by 32 one.
        int wrong = 0;
        for (int y = 0; y < c.size; ++y) {
            for (int x = 0; x < c.size; ++x) {
                const bool transparent = c.transparent(x, y);
                const auto mask = img.mask.at(x, y);
                // 32-bit images clear the colour under their transparent alpha.
                const auto colour = transparent && c.bits == 32 ? 0 : c.colour(x, y);
                if (mask != (transparent ? quendrel::gfx::kPixelMask : 0u) ||
                    img.color.at(x, y) != colour) {
                    ++wrong;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(Icon, PngImagesAreRejectedAndSkipped) {
    auto group = res::parse_icon_group(entry(RT_GROUP_ICON_ID, IDI_TEST_ICON).data);
    ASSERT_TRUE(group);
    auto png = res::decode_icon_image(entry(RT_ICON_ID, (*group)[5].iconId).data);
    EXPECT_FALSE(png.image);
    EXPECT_NE(png.error.find("PNG"), std::string::npos);
    // The 64×64 slot is PNG, so a 64×64 request falls back to the next best: 32×32, 32 bits.
    auto fallback = res::load_icon_image(NameOrId::ordinal(IDI_TEST_ICON), 64, 64);
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->color.width(), 32);
    // The corner pixel tells which 32 by 32 image was taken: the 32-bit formula gives 0xF8F840
    // there, while the 4-bit one gives palette colour 14.
    EXPECT_EQ(fallback->color.at(31, 31), k_icon_cases[0].colour(31, 31));
}

TEST(Icon, ChoiceFollowsSizeThenDepth) {
    auto group = res::parse_icon_group(entry(RT_GROUP_ICON_ID, IDI_TEST_ICON).data);
    ASSERT_TRUE(group);
    struct Case {
        int size;
        int expected_index;
    } cases[] = {{32, 0}, {16, 2}, {24, 3}, {20, 4}, {18, 4}, {22, 3}, {48, 5}, {8, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(res::choose_icon_image(*group, c.size, c.size), c.expected_index) << c.size;
    }
    EXPECT_EQ(res::choose_icon_image({}, 32, 32), -1);
}

TEST(Icon, LoadIconGivesOneSharedHandleAtTheSystemSize) {
    HICON icon = LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCE(IDI_TEST_ICON));
    ASSERT_NE(icon, nullptr);
    // The same handle comes back for a null module, so repeated loads share one icon. A different
    // size gets a handle of its own, as checked below.
    EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCE(IDI_TEST_ICON)), icon);
    EXPECT_EQ(quendrel::gfx::icon_size(icon), CSize(32, 32));
    HICON small = res::load_icon(NameOrId::ordinal(IDI_TEST_ICON), 16, 16);
    ASSERT_NE(small, nullptr);
    EXPECT_NE(small, icon);
    EXPECT_EQ(quendrel::gfx::icon_size(small), CSize(16, 16));
    EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCE(12345)), nullptr);
}

TEST(VersionInfo, FixedFieldsStringsAndTranslations) {
    auto info = res::VersionInfo::load();
    ASSERT_TRUE(info);
    ASSERT_TRUE(info->fixed());
    const auto& f = *info->fixed();
    EXPECT_EQ(f.signature, res::kFixedFileInfoSignature);
    // Every 16-bit part has a different value, so swapped halves or swapped file and product
    // versions would show: the file is 1, 2, 3, 4 and the product 5, 6, 7, 8.
    EXPECT_EQ(f.fileVersionMs, 0x00010002u);
    EXPECT_EQ(f.fileVersionLs, 0x00030004u);
    EXPECT_EQ(f.productVersionMs, 0x00050006u);
    EXPECT_EQ(f.productVersionLs, 0x00070008u);
    EXPECT_EQ(f.fileFlagsMask, 0x3Fu);
    EXPECT_EQ(f.fileFlags, 0x2u);
    EXPECT_EQ(f.fileOs, 0x40004u);
    EXPECT_EQ(f.fileType, 2u);
    EXPECT_EQ(f.fileSubtype, 3u);
    EXPECT_EQ(f.fileDateMs, 0u);
    EXPECT_EQ(f.fileDateLs, 0u);

    EXPECT_EQ(info->string_tables(), (std::vector<std::string>{"040904B0", "040704E4"}));
    // The key is written with a small b here, while the table is listed with a capital one: tables
    // are found regardless of case.
    EXPECT_EQ(info->string("040904b0", "CompanyName"), "");
    EXPECT_EQ(info->string("040904B0", "FileDescription"), "Resource reader test");
    EXPECT_EQ(info->string("040904B0", "ProductName"), "Quendrel Tests");
    // The literal is split because f is a hexadecimal digit and would otherwise be read as part of
    // the \xBC escape.
    EXPECT_EQ(info->string("040704E4", "ProductName"), "Quendrel Pr\xC3\xBC"
                                                       "fungen");
    // A missing string in a known table and a known string in a missing table both give no value,
    // not an empty string.
    EXPECT_EQ(info->string("040904B0", "Missing"), std::nullopt);
    EXPECT_EQ(info->string("041104B0", "ProductName"), std::nullopt);
    EXPECT_EQ(info->strings("040904B0").size(), 3u);
    EXPECT_EQ(info->translations(),
              (std::vector<res::Translation>{{0x0409, 0x04B0}, {0x0407, 0x04E4}}));
}

TEST(VersionInfo, OtherBlocksAreNotVersionBlocks) {
    // The bytes of a dialog must be refused by the parser itself, while the next line asks for a
    // version number that was never registered.
    EXPECT_FALSE(res::VersionInfo::parse(entry(RT_DIALOG_ID, IDD_CLASSIC).data));
    EXPECT_FALSE(res::VersionInfo::load(2));
}
