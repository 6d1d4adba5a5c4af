// The demonstration program's resources, read back exactly as the program
// will find them.
#include "platform/core/afx_string.h"
#include "platform/gfx/gdi.h"
#include "platform/res/dialog_template.h"
#include "platform/res/icon_resource.h"
#include "platform/res/resource_registry.h"
#include "platform/res/version_info.h"
#include "platform/res/win_resources.h"
#include "demo/res/resource.h"

#include <gtest/gtest.h>

namespace res = quendrel::res;
using res::NameOrId;

// The ampersand comes back as stored; in Windows menu text it marks the A as the access key.
TEST(DemoResources, AboutItemString) {
    CString item;
    EXPECT_TRUE(item.LoadString(IDS_ABOUT_ITEM));
    EXPECT_EQ(item, "&About Quendrel...");
}

TEST(DemoResources, EveryResourceIsUsEnglish) {
    // The test named no single resource on purpose of coverage: a resource added later in another
    // language fails here, whatever its type.
    for (const auto* e : res::all_resources()) {
        EXPECT_EQ(e->language, 0x0409);
    }
}

TEST(DemoResources, AppIconHasTwo16ColourImages) {
    const auto* group =
        res::find_resource(NameOrId::ordinal(RT_GROUP_ICON_ID), NameOrId::ordinal(IDI_APP_ICON));
    ASSERT_NE(group, nullptr);
    // The group is only a directory of images, so this checks the entries and not the pixels
    // behind them.
    auto entries = res::parse_icon_group(group->data);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 2u);
    for (const auto& e : *entries) {
        // Four bits per pixel can index 2^4 = 16 colours, so these two fields of an entry have to
        // agree.
        EXPECT_EQ(e.bitCount, 4);
        EXPECT_EQ(e.colorCount, 16);
    }
    EXPECT_EQ(quendrel::gfx::icon_size(
                  LoadIconA(AfxFindResourceHandle(MAKEINTRESOURCE(IDI_APP_ICON), RT_GROUP_ICON),
                            MAKEINTRESOURCE(IDI_APP_ICON))),
              CSize(32, 32));
    // Asking for 16 by 16 must reach the second image. A width of 32 here would mean that the
    // large one was handed out instead.
    auto small = res::load_icon_image(NameOrId::ordinal(IDI_APP_ICON), 16, 16);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->color.width(), 16);
}

TEST(DemoResources, Templates) {
    auto about = res::load_dialog_template(NameOrId::ordinal(IDD_ABOUT_BOX));
    ASSERT_TRUE(about);
    EXPECT_FALSE(about->extended);
    EXPECT_EQ(about->style, 0x80C800C0u);
    EXPECT_EQ(about->caption, "About Quendrel");
    EXPECT_EQ(about->cx, 217);
    EXPECT_EQ(about->cy, 66);
    ASSERT_EQ(about->items.size(), 5u);
    // The text of an icon control holds the number of an icon instead of characters, so the id is
    // compared and not the name.
    EXPECT_EQ(about->items[0].text.id, IDI_APP_ICON);
    EXPECT_EQ(about->items[3].id, 1u);

    // Unlike the About box, this template is in the extended form, which has its own layout and
    // also stores a character set for the font.
    auto main = res::load_dialog_template(NameOrId::ordinal(IDD_CHART_DEMO));
    ASSERT_TRUE(main);
    EXPECT_TRUE(main->extended);
    EXPECT_EQ(main->style, 0x90C800C0u);
    EXPECT_EQ(main->exStyle, 0x00040000u);
    ASSERT_TRUE(main->font);
    EXPECT_EQ(main->font->pointSize, 8);
    EXPECT_EQ(main->font->face, "MS Sans Serif");
    EXPECT_EQ(main->font->charset, 1);
    ASSERT_EQ(main->items.size(), 3u);
    EXPECT_EQ(main->items[0].text.name, "&Run/Stop");
    EXPECT_EQ(main->items[0].style, 0x50010001u);
    EXPECT_EQ(main->items[1].style, 0x50010000u);
    EXPECT_EQ(main->items[2].id, static_cast<UINT>(IDC_CHART_FRAME));
    EXPECT_EQ(main->items[2].style, 0x50001007u);
}

TEST(DemoResources, VersionBlockEveryField) {
    auto info = res::VersionInfo::load(1);
    ASSERT_TRUE(info);
    ASSERT_TRUE(info->fixed());
    const auto& f = *info->fixed();
    // Each 32-bit half packs two 16-bit parts, high part first: 0x00010000 is 1 and 0, 0x00000001
    // is 0 and 1. Together they give 1, 0, 0, 1, the same as the FileVersion string below.
    EXPECT_EQ(f.fileVersionMs, 0x00010000u);
    EXPECT_EQ(f.fileVersionLs, 0x00000001u);
    EXPECT_EQ(f.productVersionMs, 0x00010000u);
    EXPECT_EQ(f.productVersionLs, 0x00000001u);
    EXPECT_EQ(f.fileFlagsMask, 0x3Fu);
    EXPECT_EQ(f.fileFlags, 0u);
    EXPECT_EQ(f.fileOs, 4u);
    EXPECT_EQ(f.fileType, 1u);
    EXPECT_EQ(f.fileSubtype, 0u);
    EXPECT_EQ(f.fileDateMs, 0u);
    EXPECT_EQ(f.fileDateLs, 0u);

    // The table's key is the language and the code page in hexadecimal: 0409 and 04B0, the same
    // pair that the translations list at the end.
    EXPECT_EQ(info->string_tables(), std::vector<std::string>{"040904B0"});
    const std::pair<const char*, const char*> expected[] = {
        {"CompanyName", ""},
        {"FileDescription", "Quendrel MFC Application"},
        {"FileVersion", "1, 0, 0, 1"},
        {"InternalName", "Quendrel"},
        {"LegalTrademarks", ""},
        {"OriginalFilename", "Quendrel.EXE"},
        {"ProductName", "Quendrel Application"},
        {"ProductVersion", "1, 0, 0, 1"},
    };
    for (const auto& [key, value] : expected) {
        EXPECT_EQ(info->string("040904B0", key), value) << key;
    }
    // Only the presence of this string is checked. With the eight above it makes the nine counted
    // next, so an extra string in the table would fail.
    EXPECT_TRUE(info->string("040904B0", "LegalCopyright").has_value());
    EXPECT_EQ(info->strings("040904B0").size(), 9u);
    EXPECT_EQ(info->translations(), (std::vector<res::Translation>{{0x0409, 0x04B0}}));
}
