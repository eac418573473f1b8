// Pictures packed into shared texture pages: where they land and what lies round them.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/host/sdl/SdlTextureCache.h"
#include "engine/host/sdl/SdlTexturePages.h"

namespace {

// A software renderer over a picture, and a way to read back what it drew.
class TexturePagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        target = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(target, nullptr);
        renderer = SDL_CreateSoftwareRenderer(target);
        ASSERT_NE(renderer, nullptr);
    }
    void TearDown() override {
        pages.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
    }
    // A picture of one colour (0xAARRGGBB).
    static SDL_Surface* Filled(int w, int h, Uint32 argb) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, argb);
        return s;
    }
    // Copies a part of a page unchanged to the output's corner and reads its pixels (0xAARRGGBB).
    std::vector<Uint32> Read(SDL_Texture* page, SDL_Rect part) {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
        SDL_RenderClear(renderer);
        SDL_SetTextureBlendMode(page, SDL_BLENDMODE_NONE);
        SDL_Rect dst{0, 0, part.w, part.h};
        SDL_RenderCopy(renderer, page, &part, &dst);
        SDL_SetTextureBlendMode(page, SDL_BLENDMODE_BLEND);
        std::vector<Uint32> out(static_cast<size_t>(part.w * part.h));
        SDL_RenderReadPixels(renderer, &dst, SDL_PIXELFORMAT_ARGB8888, out.data(), part.w * 4);
        return out;
    }

    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<eng::SdlTexturePages> pages;
};

TEST_F(TexturePagesTest, PicturesShareAPageApartWithTheirEdgesCopiedOutward) {
    pages = std::make_unique<eng::SdlTexturePages>(renderer, 128);
    const Uint32 colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    const int sizes[][2] = {{10, 10}, {30, 6}, {7, 25}};
    std::vector<eng::SdlTexturePages::Region> placed;
    for (int i = 0; i < 3; ++i) {
        SDL_Surface* picture = Filled(sizes[i][0], sizes[i][1], colours[i]);
        eng::SdlTexturePages::Region region;
        ASSERT_TRUE(pages->Place(picture, region));
        SDL_FreeSurface(picture);
        EXPECT_EQ(region.w, sizes[i][0]);
        EXPECT_EQ(region.h, sizes[i][1]);
        placed.push_back(region);
    }
    EXPECT_EQ(pages->PageCount(), 1u);
    for (size_t i = 0; i < placed.size(); ++i) {
        const eng::SdlTexturePages::Region& r = placed[i];
        EXPECT_EQ(r.texture, placed[0].texture);
        EXPECT_FLOAT_EQ(r.U(0), static_cast<float>(r.x) / 128);
        EXPECT_FLOAT_EQ(r.V(1), static_cast<float>(r.y + r.h) / 128);
        // The picture and a ring of one pixel round it are all its colour: filtering at its edge
        // never reaches a neighbour.
        for (Uint32 px : Read(r.texture, {r.x - 1, r.y - 1, r.w + 2, r.h + 2}))
            ASSERT_EQ(px, colours[i]) << "picture " << i;
    }
    float u = 0, v = 0;
    ASSERT_TRUE(pages->WhiteIn(placed[0].texture, u, v));
    SDL_Rect white{static_cast<int>(u * 128) - 1, static_cast<int>(v * 128) - 1, 2, 2};
    for (Uint32 px : Read(placed[0].texture, white))
        EXPECT_EQ(px, 0xFFFFFFFFu);
}

TEST_F(TexturePagesTest, APictureLargerThanAPageGetsAPageOfItsOwnAndAFullPageANewOne) {
    pages = std::make_unique<eng::SdlTexturePages>(renderer, 64);
    SDL_Surface* big = Filled(100, 40, 0xFF123456u);
    eng::SdlTexturePages::Region own;
    ASSERT_TRUE(pages->Place(big, own));
    SDL_FreeSurface(big);
    EXPECT_EQ(own.w, 100);
    EXPECT_EQ(Read(own.texture, {own.x, own.y, 1, 1})[0], 0xFF123456u);
    float u = 0, v = 0;
    EXPECT_FALSE(pages->WhiteIn(own.texture, u, v));  // nothing else shares it

    std::vector<SDL_Texture*> textures;
    for (int i = 0; i < 6; ++i) {
        SDL_Surface* picture = Filled(28, 28, 0xFF808080u);
        eng::SdlTexturePages::Region region;
        ASSERT_TRUE(pages->Place(picture, region));
        SDL_FreeSurface(picture);
        EXPECT_NE(region.texture, own.texture);
        textures.push_back(region.texture);
    }
    EXPECT_NE(textures.front(), textures.back());  // the first shared page filled up
    EXPECT_GE(pages->PageCount(), 3u);
    pages->Reset();
    EXPECT_EQ(pages->PageCount(), 0u);
}

// Within a budget of one page, a full page gives the space of the pictures drawn longest ago to
// new ones, instead of making another page; what the current frame draws is never given away.
TEST_F(TexturePagesTest, AFullPageGivesTheLeastRecentlyDrawnPicturesSpaceToNewOnes) {
    pages = std::make_unique<eng::SdlTexturePages>(renderer, 128, int64_t{128} * 128 * 4);
    std::vector<eng::SdlTexturePages::Region> placed;
    // Blocks of 32 (28 and the border) fill the page four by four but for the white square's
    // corner: 15 of them share the page.
    for (int i = 0; i < 15; ++i) {
        SDL_Surface* picture = Filled(28, 28, 0xFF000000u | static_cast<Uint32>(i * 40));
        eng::SdlTexturePages::Region region;
        ASSERT_TRUE(pages->Place(picture, region));
        SDL_FreeSurface(picture);
        placed.push_back(region);
        pages->NewFrame();
    }
    ASSERT_EQ(pages->PageCount(), 1u);
    EXPECT_EQ(pages->Freed(), 0);
    pages->Touch(placed[0]);  // the first is drawn again in this frame: the second is the oldest
    SDL_Surface* picture = Filled(28, 28, 0xFFABCDEFu);
    eng::SdlTexturePages::Region fresh;
    ASSERT_TRUE(pages->Place(picture, fresh));
    SDL_FreeSurface(picture);
    EXPECT_EQ(pages->PageCount(), 1u);
    EXPECT_EQ(fresh.texture, placed[0].texture);
    EXPECT_TRUE(pages->Holds(placed[0]));
    EXPECT_FALSE(pages->Holds(placed[1]));
    for (size_t i = 2; i < placed.size(); ++i)
        EXPECT_TRUE(pages->Holds(placed[i])) << i;
    EXPECT_EQ(fresh.x, placed[1].x);
    EXPECT_EQ(fresh.y, placed[1].y);
    EXPECT_EQ(Read(fresh.texture, {fresh.x, fresh.y, 1, 1})[0], 0xFFABCDEFu);
    EXPECT_EQ(pages->Freed(), 1);

    // Everything drawn in this frame: a new picture goes over the budget rather than take it.
    for (const auto& r : placed)
        pages->Touch(r);
    pages->Touch(fresh);
    picture = Filled(28, 28, 0xFF111111u);
    eng::SdlTexturePages::Region over;
    ASSERT_TRUE(pages->Place(picture, over));
    SDL_FreeSurface(picture);
    EXPECT_NE(over.texture, fresh.texture);
    EXPECT_TRUE(pages->Holds(fresh));
    EXPECT_TRUE(pages->Holds(placed[0]));
}

// Pictures given back one above the other leave room for one as tall as both together, taken
// without freeing anything else or making a page.
TEST_F(TexturePagesTest, SpaceGivenBackOneAboveAnotherHoldsATallerPicture) {
    pages = std::make_unique<eng::SdlTexturePages>(renderer, 128, int64_t{128} * 128 * 4);
    std::vector<eng::SdlTexturePages::Region> placed;
    for (int i = 0; i < 15; ++i) {
        SDL_Surface* picture = Filled(28, 28, 0xFF202020u);
        eng::SdlTexturePages::Region region;
        ASSERT_TRUE(pages->Place(picture, region));
        SDL_FreeSurface(picture);
        placed.push_back(region);
    }
    ASSERT_EQ(pages->PageCount(), 1u);
    // Two neighbours in a column, the upper one first.
    size_t upper = placed.size(), lower = placed.size();
    for (size_t i = 0; i < placed.size() && lower == placed.size(); ++i)
        for (size_t j = 0; j < placed.size(); ++j)
            if (placed[j].x == placed[i].x && placed[j].y == placed[i].y + 32) {
                upper = i;
                lower = j;
                break;
            }
    ASSERT_LT(lower, placed.size());
    const int x = placed[upper].x, y = placed[upper].y;
    pages->Free(placed[lower]);
    pages->Free(placed[upper]);
    SDL_Surface* tall = Filled(28, 60, 0xFF00AA00u);
    eng::SdlTexturePages::Region region;
    ASSERT_TRUE(pages->Place(tall, region));
    SDL_FreeSurface(tall);
    EXPECT_EQ(pages->PageCount(), 1u);
    EXPECT_EQ(pages->Freed(), 0);
    EXPECT_EQ(region.x, x);
    EXPECT_EQ(region.y, y);
    for (size_t i = 0; i < placed.size(); ++i)
        if (i != upper && i != lower) {
            EXPECT_TRUE(pages->Holds(placed[i])) << i;
        }
    EXPECT_EQ(Read(region.texture, {region.x + 27, region.y + 59, 1, 1})[0], 0xFF00AA00u);
}

// A picture drawn larger than the renderer's largest texture is made as large as fits with the
// border the pages put round it: a texture one border too wide could not be made on a GPU whose
// limit it is (and the picture would not show).
TEST_F(TexturePagesTest, APictureDrawnPastTheTextureLimitIsMadeWithinItBorderIncluded) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "sc-wide-picture.svg";
    std::ofstream(file) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="150">)"
                           R"(<rect width="300" height="150" fill="#336699"/></svg>)";
    SDL_RendererInfo info;
    ASSERT_EQ(SDL_GetRendererInfo(renderer, &info), 0);
    const int limit = info.max_texture_width > 0 ? info.max_texture_width : 4096;  // the cache's assumption
    {
        eng::SdlTextureCache cache(renderer);
        const eng::SdlTexturePages::Region* region = cache.Get(file.string(), false, 300, 150, 16);
        ASSERT_NE(region, nullptr);
        int w = 0, h = 0;
        ASSERT_EQ(SDL_QueryTexture(region->texture, nullptr, nullptr, &w, &h), 0);
        EXPECT_LE(w, limit);
        EXPECT_GE(region->w, limit - 2 * eng::SdlTexturePages::kBorder);
        EXPECT_EQ(Read(region->texture, {region->x + region->w - 1, region->y, 1, 1})[0], 0xFF336699u);
    }
    std::filesystem::remove(file);
}

}  // namespace
