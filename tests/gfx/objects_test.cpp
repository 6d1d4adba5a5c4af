/*
 * Checks the lifetime of drawing objects through their handles: creation, selection, deletion, and
 * deletion while still selected. The fixture records the live count of six object kinds before
 * each test and compares them again afterwards, so a test fails if it leaves an object behind,
 * even where it asserts nothing itself. The later tests draw through surfaces, shared target
 * bitmaps and icons and read the pixels back, and the last sends a surface through a PNG file.
 */
#include "gdi_fixture.h"
#include "platform/gfx/png_io.h"
#include "platform/gfx/target_dc.h"

#include <gtest/gtest.h>

#include <array>

namespace quendrel::gfx {
namespace {

using testing::MemorySurface;

// Must list the kinds in the order of their enumerator values, starting at 0: counts() fills its
// array by position here, while delta() indexes the baseline by the enumerator's value.
constexpr std::array kKinds = {ObjectKind::Pen,    ObjectKind::Brush,   ObjectKind::Font,
                               ObjectKind::Bitmap, ObjectKind::Surface, ObjectKind::Icon};

std::array<int, 6> counts() {
    std::array<int, 6> c{};
    for (std::size_t i = 0; i < kKinds.size(); ++i) {
        c[i] = live_objects(kKinds[i]);
    }
    return c;
}

class Objects : public ::testing::Test {
protected:
    void SetUp() override {
        // Stock objects are made on first use; make them now so they cannot
        // appear inside a test's count.
        DeleteDC(CreateCompatibleDC(nullptr));
        baseline = counts();
    }
    // Compares all six kinds, so each test has to delete whatever it created, including objects it
    // only needed in passing.
    void TearDown() override { EXPECT_EQ(counts(), baseline) << "objects leaked"; }
    // Objects of this kind made since SetUp and still alive; one deleted while selected still
    // counts until it is deselected.
    int delta(ObjectKind kind) const {
        return live_objects(kind) - baseline[static_cast<std::size_t>(kind)];
    }
    std::array<int, 6> baseline{};
};

TEST_F(Objects, CreateAndDeleteEachKind) {
    HPEN pen = CreatePen(PS_SOLID, 0, RGB(1, 2, 3));
    HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
    HFONT font = CreateFontA(14, 0, 0, 0, 300, 0, 0, 0, 0, 0, 0, 0, FF_SWISS, "Arial");
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(dc, 4, 4);
    HICON icon = create_icon_from_images(Bitmap(2, 2), Bitmap(2, 2));
    for (ObjectKind k : kKinds) {
        // Exactly 1 for each kind: the new surface's own starting pen, brush, font and bitmap are
        // stock objects, already in the baseline.
        EXPECT_EQ(delta(k), 1);
    }
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_TRUE(DeleteObject(bmp));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_TRUE(DestroyIcon(icon));
    // Twice: the handle is stale now and simply not found.
    EXPECT_FALSE(DeleteObject(pen));
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_FALSE(DestroyIcon(icon));
    EXPECT_EQ(GetObjectType(pen), 0u);
}

// Deleting a selected object kills its handle at once but not the object: the type query returns 0
// while the live count stays at 1, and the count drops only when something else is selected in its
// place.
TEST_F(Objects, DeletedWhileSelectedLivesUntilDeselected) {
    HDC dc = CreateCompatibleDC(nullptr);
    HPEN pen = CreatePen(PS_SOLID, 0, RGB(255, 0, 0));
    HBITMAP bmp = CreateCompatibleBitmap(dc, 8, 8);
    HPEN oldPen = SelectObject(dc, pen);
    HBITMAP oldBitmap = SelectObject(dc, bmp);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(bmp));
    EXPECT_EQ(GetObjectType(pen), 0u);
    EXPECT_EQ(delta(ObjectKind::Pen), 1);
    EXPECT_EQ(delta(ObjectKind::Bitmap), 1);
    // Still drawing with the retired pen into the retired bitmap.
    MoveToEx(dc, 0, 3, nullptr);
    // LineTo leaves out its end point, so the line covers x 0 to 7, the full width of the bitmap.
    LineTo(dc, 8, 3);
    EXPECT_EQ(GetPixel(dc, 5, 3), RGB(255, 0, 0));
    EXPECT_EQ(SelectObject(dc, oldPen), pen); // the stale handle comes back
    EXPECT_EQ(delta(ObjectKind::Pen), 0);
    SelectObject(dc, oldBitmap);
    EXPECT_EQ(delta(ObjectKind::Bitmap), 0);
    DeleteDC(dc);
}

// Has no assertion of its own: the bitmap is deleted while selected and never deselected, so only
// DeleteDC can release it, and TearDown's count shows whether it did.
TEST_F(Objects, DeletingTheSurfaceReleasesWhatIsSelected) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(dc, 8, 8);
    SelectObject(dc, bmp);
    DeleteObject(bmp);
    DeleteDC(dc);
}

TEST_F(Objects, MemorySurfaceStartsWithStockObjects) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ startBitmap = GetCurrentObject(dc, OBJ_BITMAP);
    BITMAP info{};
    // GetObjectA returns the number of bytes it stored, so a full BITMAP means success.
    ASSERT_EQ(GetObjectA(startBitmap, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 1);
    EXPECT_EQ(info.bmHeight, 1);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
    EXPECT_TRUE(DeleteObject(startBitmap)); // stock: accepted and ignored
    EXPECT_EQ(GetObjectType(startBitmap), OBJ_BITMAP);
    // Bitmaps cannot be selected into a second surface at once.
    HBITMAP bmp = CreateCompatibleBitmap(dc, 3, 3);
    HDC other = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SelectObject(dc, reinterpret_cast<HGDIOBJ>(bmp)), startBitmap);
    // bmp is still selected into dc, so the second surface refuses it with null. Putting the
    // starting bitmap back into dc afterwards lets DeleteObject release bmp at once.
    EXPECT_EQ(SelectObject(other, bmp), nullptr);
    SelectObject(dc, startBitmap);
    DeleteObject(bmp);
    DeleteDC(other);
    DeleteDC(dc);
}

TEST_F(Objects, BlitFromMissingSourceDrawsNothing) {
    MemorySurface dst(4, 4, RGB(9, 9, 9));
    HDC gone = CreateCompatibleDC(nullptr);
    DeleteDC(gone);
    EXPECT_FALSE(BitBlt(dst.dc(), 0, 0, 4, 4, nullptr, 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(dst.dc(), 0, 0, 4, 4, gone, 0, 0, SRCPAINT));
    // BLACKNESS reads no source, so a null one is accepted. It covers only x and y 0 to 1: pixel
    // (1,1) turns black while (3,3) keeps the fill, which also shows that the two refused blits
    // drew nothing.
    EXPECT_TRUE(BitBlt(dst.dc(), 0, 0, 2, 2, nullptr, 0, 0, BLACKNESS));
    EXPECT_EQ(GetPixel(dst.dc(), 3, 3), RGB(9, 9, 9));
    EXPECT_EQ(GetPixel(dst.dc(), 1, 1), RGB(0, 0, 0));
}

TEST_F(Objects, TargetSurfaceDrawsIntoItsPartOfTheBitmap) {
    auto target = std::make_shared<Bitmap>(20, 20, 0);
    // The origin and the clip are both in the bitmap's coordinates: the surface's (0,0) is bitmap
    // pixel (5,4), and drawing is held to columns 5 to 14 and rows 4 to 11.
    HDC dc = create_target_dc(target, {5, 4}, {5, 4, 15, 12});
    EXPECT_EQ(bitmap_of(dc), target);
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    const RECT all{-100, -100, 100, 100};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    SetPixel(dc, 0, 0, RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 255, 0));
    // x 10 lands on bitmap column 15, the clip's excluded right edge, so there is no pixel to
    // read.
    EXPECT_EQ(GetPixel(dc, 10, 0), CLR_INVALID);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            const bool inside = x >= 5 && x < 15 && y >= 4 && y < 12;
            // Pixel holds red in the high byte, unlike COLORREF, so RGB(255, 0, 0) reads back as
            // 0xFF0000.
            const Pixel expected = x == 5 && y == 4 ? 0x00FF00 : inside ? 0xFF0000 : 0;
            ASSERT_EQ(target->at(x, y), expected) << x << "," << y;
        }
    }
    EXPECT_EQ(SelectObject(dc, CreateCompatibleBitmap(dc, 0, 0)), nullptr);
    DeleteDC(dc);
    // The surface held a share of the bitmap; after DeleteDC only the test's own pointer remains.
    EXPECT_EQ(target.use_count(), 1);
}

TEST_F(Objects, IconsMaskThenCombine) {
    Bitmap color(2, 1);
    Bitmap mask(2, 1);
    color.at(0, 0) = 0x0000FF; // opaque blue: mask 0
    mask.at(1, 0) = 0xFFFFFF;  // transparent: mask 1, colour 0 keeps the screen
    HICON icon = create_icon_from_images(color, mask);
    EXPECT_EQ(icon_size(icon), CSize(2, 1));
    MemorySurface s(40, 40, RGB(200, 100, 50));
    // With width and height 0 and no DI_DEFAULTSIZE flag, the icon keeps its own 2 by 1 size and
    // covers (1,1) and (2,1).
    DrawIconEx(s.dc(), 1, 1, icon, 0, 0, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(GetPixel(s.dc(), 1, 1), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(s.dc(), 2, 1), RGB(200, 100, 50));
    // DrawIcon scales to the system icon size.
    DrawIcon(s.dc(), 0, 8, icon);
    // Scaled from 2 by 1 to 32 by 32 at (0,8), each source pixel becomes 16 columns: 0 to 15 are
    // blue, 16 to 31 transparent. Row 39 is the last one covered, and column 32 lies just outside.
    EXPECT_EQ(GetPixel(s.dc(), 15, 39), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(s.dc(), 16, 39), RGB(200, 100, 50));
    EXPECT_EQ(GetPixel(s.dc(), 32, 39), RGB(200, 100, 50));
    DestroyIcon(icon);
    EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
    EXPECT_EQ(GetSystemMetrics(SM_CYSMICON), 16);
}

TEST_F(Objects, PngRoundTrip) {
    MemorySurface s(7, 5, RGB(10, 20, 30));
    // The last pixel of the last row, with three different channel values, so a cut-off row or
    // channels swapped on one side only would show.
    SetPixel(s.dc(), 6, 4, RGB(255, 128, 1));
    const std::string path = ::testing::TempDir() + "gfx_round_trip.png";
    ASSERT_TRUE(write_png(s.dc(), path));
    const auto back = read_png(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, s.pixels());
    EXPECT_FALSE(read_png(path + ".missing").has_value());
}

} // namespace
} // namespace quendrel::gfx
