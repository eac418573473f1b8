/*
 * Runs the asset system, mostly on small files written to a temporary shipped folder and overlay
 * folder, and checks what is found, in which order and on which frame it is delivered. Svg and
 * PngHeader make the file contents, Write puts them on disk, and the tests then load by key,
 * either at once with LoadNow or with LoadAsync followed by Frames. The asset system is one shared
 * instance, so the fixture swaps its search roots before a test and puts the old ones back after
 * it. A failed load shows as a null asset plus an error line.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "BuildPaths.h"
#include "engine/assets/AssetSystem.h"
#include "engine/scene/Template.h"
#include "engine/ui/AtlasCache.h"
#include "engine/ui/Image.h"
#include "support/EngineFixture.h"

namespace fs = std::filesystem;
using eng::AssetSystem;
using eng::AudioClip;
using eng::SpriteAtlas;
using eng::TextAsset;

namespace {

// The attributes go into the start tag as given. The rect child has a width and height of its own,
// 4, which a reader must not take for the picture's size.
std::string Svg(const std::string& attributes) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + attributes +
           "><rect width=\"4\" height=\"4\"/></svg>\n";
}

// The first bytes of a PNG file: signature and header chunk.
std::string PngHeader(uint32_t width, uint32_t height) {
    // The length 16 is spelled out because the literal holds zero bytes, at which a plain string
    // conversion would stop: 8 signature bytes, 4 for the chunk length and 4 for its type.
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<char>((v >> shift) & 0xff));
    bytes += std::string("\x08\x06\0\0\0\0\0\0\0", 9);
    return bytes;
}

// A shipped asset folder and an overlay folder in a temporary directory, searched by the asset system.
class AssetSystemTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        savedRoots = Assets().Roots();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() / ("sc-assets-" + std::to_string(getpid()) + "-" + info->name());
        // A crashed run with the same process id may have left files here, and an atlas lists the
        // pictures it finds in its folder.
        fs::remove_all(dir);
        shipped = dir / "shipped";
        overlay = dir / "overlay";
        fs::create_directories(shipped);
        fs::create_directories(overlay);
        // The overlay exists on disk but is not searched until a test calls SetOverlay, so tests
        // without that call see the shipped folder alone.
        Assets().SetRoots({shipped.string()});
    }
    void TearDown() override {
        // The shared instance outlives the test, so it must stop pointing at the folder before the
        // folder is removed.
        Assets().SetRoots(savedRoots);
        EngineFixture::TearDown();
        fs::remove_all(dir);
    }
    static AssetSystem& Assets() { return AssetSystem::Instance(); }
    // Creates the parent folders as needed and replaces a file already there. The stream closes as
    // the function returns, so a load on the next line reads the complete bytes.
    static void Write(const fs::path& p, std::string_view bytes) {
        fs::create_directories(p.parent_path());
        std::ofstream out(p, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // True when one error line holds every part. Parts spread over two lines do not count, which
    // ties a key to the path named with it.
    static bool ErrorLineHas(std::initializer_list<std::string> parts) {
        for (const auto& line : eng::Log::TakeRecent()) {
            if (line.level != eng::LogLevel::Error) continue;
            bool all = true;
            for (const std::string& part : parts)
                all &= line.text.find(part) != std::string::npos;
            if (all) return true;
        }
        return false;
    }

    std::vector<std::string> savedRoots;
    fs::path dir, shipped, overlay;
};

TEST_F(AssetSystemTest, LoadCompletesOnALaterFrameNeverTheSameOne) {
    Write(shipped / "config/waveInfo.json", "[{\"wave\":1}]");
    Frames(1);

    // Requested between frames: delivered by the next frame.
    uint64_t deliveredAt = 0;
    std::shared_ptr<TextAsset> text;
    Assets().LoadAsync<TextAsset>("waveInfo", [&](std::shared_ptr<TextAsset> t) {
        text = std::move(t);
        deliveredAt = eng::Time::frameCount;
    });
    EXPECT_EQ(deliveredAt, 0u) << "a load never completes inside the request";
    Frames(1);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "[{\"wave\":1}]");
    EXPECT_EQ(text->key, "waveInfo");
    EXPECT_EQ(deliveredAt, eng::Time::frameCount);

    // Requested during a frame (input step), and again from inside the completion: each waits a frame.
    uint64_t requestedAt = 0, firstAt = 0, chainedAt = 0;
    host->pumpInput = [&] {
        if (requestedAt) return;
        requestedAt = eng::Time::frameCount;
        Assets().LoadAsync<TextAsset>("waveInfo", [&](const std::shared_ptr<TextAsset>&) {
            firstAt = eng::Time::frameCount;
            // Asking from inside a completion must not be served by the delivery round already
            // under way. If frame 10 asks first, firstAt is 11 and chainedAt is 12.
            Assets().LoadAsync<TextAsset>(
                "waveInfo", [&](const std::shared_ptr<TextAsset>&) { chainedAt = eng::Time::frameCount; });
        });
    };
    Frames(1);
    EXPECT_EQ(firstAt, 0u) << "not in the frame that asked";
    Frames(1);
    EXPECT_EQ(firstAt, requestedAt + 1);
    EXPECT_EQ(chainedAt, 0u);
    Frames(1);
    EXPECT_EQ(chainedAt, firstAt + 1);
    // The hook refers to locals of this test by reference, so it must be gone before they are.
    host->pumpInput = nullptr;
}

// Files are matched by key and not by file name: the overlay's hit.ogg stands in for the shipped
// hit.wav, though the two differ in type.
TEST_F(AssetSystemTest, OverlayReplacesShippedFiles) {
    Write(shipped / "config/enemyInfo.json", "shipped enemies");
    Write(shipped / "config/skillInfo.json", "shipped skills");
    Write(overlay / "config/enemyInfo.json", "modded enemies");
    Write(shipped / "audio/hit.wav", "RIFF");
    Write(shipped / "audio/att.wav", "RIFF");
    Write(shipped / "audio/tu.wav", "RIFF");
    Write(shipped / "audio/tu.ogg", "OggS");
    Write(overlay / "audio/hit.ogg", "OggS");
    Write(shipped / "atlases/ui/coin.svg", Svg("width=\"100\" height=\"100\""));
    Write(shipped / "atlases/ui/gemstone.svg", Svg("width=\"80\" height=\"90\""));
    Write(overlay / "atlases/ui/coin.svg", Svg("width=\"120\" height=\"60\""));
    Write(overlay / "atlases/ui/new.png", PngHeader(32, 16));
    Assets().SetOverlay(overlay.string());

    auto enemies = Assets().LoadNow<TextAsset>("enemyInfo");
    ASSERT_NE(enemies, nullptr);
    EXPECT_EQ(enemies->text, "modded enemies");
    EXPECT_EQ(enemies->path, (overlay / "config/enemyInfo.json").string());
    auto skills = Assets().LoadNow<TextAsset>("skillInfo");
    ASSERT_NE(skills, nullptr);
    EXPECT_EQ(skills->text, "shipped skills") << "what the overlay lacks comes from the shipped folder";

    auto hit = Assets().LoadNow<AudioClip>("hit");
    auto att = Assets().LoadNow<AudioClip>("att");
    ASSERT_NE(hit, nullptr);
    ASSERT_NE(att, nullptr);
    EXPECT_EQ(hit->path, (overlay / "audio/hit.ogg").string());
    EXPECT_EQ(att->path, (shipped / "audio/att.wav").string());
    EXPECT_EQ(Assets().LoadNow<AudioClip>("tu")->path, (shipped / "audio/tu.ogg").string())
        << "the shipped Ogg Vorbis clip before a WAVE file of the same key";

    auto ui = Assets().LoadNow<SpriteAtlas>("ui");
    ASSERT_NE(ui, nullptr);
    // An atlas merges both folders sprite by sprite: coin is in both, gemstone is shipped and new
    // is the overlay's, which makes three names and not four.
    ASSERT_EQ(ui->sprites.size(), 3u);
    const eng::Sprite* coin = ui->Find("coin");
    const eng::Sprite* gemstone = ui->Find("gemstone");
    const eng::Sprite* added = ui->Find("new");
    ASSERT_TRUE(coin && gemstone && added);
    EXPECT_EQ(coin->path, (overlay / "atlases/ui/coin.svg").string());
    EXPECT_EQ(coin->width, 120);
    EXPECT_EQ(coin->height, 60);
    EXPECT_EQ(gemstone->path, (shipped / "atlases/ui/gemstone.svg").string());
    EXPECT_EQ(added->width, 32);
    EXPECT_EQ(added->atlas, "ui");

    // Without the overlay the shipped files come back.
    Assets().SetRoots({shipped.string()});
    EXPECT_EQ(Assets().LoadNow<TextAsset>("enemyInfo")->text, "shipped enemies");
    EXPECT_EQ(Assets().LoadNow<SpriteAtlas>("ui")->Find("coin")->width, 100);
}

// A failed load must still call back, once and with null, or a caller waiting for it would wait
// forever. The error has to name both the key and the path.
TEST_F(AssetSystemTest, MissingKeyDeliversNothingWithAnErrorNamingIt) {
    struct Case {
        std::string key;
        std::string tried;  // the path the error line names
        std::function<void(std::function<void(bool)>)> load;
    };
    // The tag is an empty shared pointer whose value is not used. It carries the asset type, which
    // element_type gives back as T.
    auto loader = [](const auto& tag, const std::string& key) {
        using T = typename std::remove_cvref_t<decltype(tag)>::element_type;
        // The key and the callback are captured by copy, since delivery comes a frame later, when
        // the arguments are gone.
        return [key](const std::function<void(bool)>& got) {
            AssetSystem::Instance().LoadAsync<T>(
                key, [got](const std::shared_ptr<T>& asset) { got(asset != nullptr); });
        };
    };
    const Case cases[] = {
        {"noSuchTable", (shipped / "config/noSuchTable.json").string(),
         loader(std::shared_ptr<TextAsset>(), "noSuchTable")},
        {"noSuchAtlas", (shipped / "atlases/noSuchAtlas").string(),
         loader(std::shared_ptr<SpriteAtlas>(), "noSuchAtlas")},
        {"noSuchClip", (shipped / "audio/noSuchClip.ogg").string(),
         loader(std::shared_ptr<AudioClip>(), "noSuchClip")},
        {"../../config/enemyInfo", "../../config/enemyInfo",
         loader(std::shared_ptr<TextAsset>(), "../../config/enemyInfo")},
    };
    // Makes the shipped config folder exist. Without it the path with ".." could not resolve on
    // disk, and that case would fail to load for the wrong reason.
    Write(shipped / "config/skillInfo.json", "[]");
    // From shipped/config the last key leads to exactly this file. It exists, so a null asset
    // means the key was refused and not that nothing was found.
    Write(dir / "config/enemyInfo.json", "outside the asset folders");
    for (const Case& c : cases) {
        int calls = 0;
        bool gotAsset = true;
        c.load([&](bool got) {
            ++calls;
            gotAsset = got;
        });
        Frames(1);
        EXPECT_EQ(calls, 1) << c.key << ": the callback still runs";
        EXPECT_FALSE(gotAsset) << c.key;
        // The quotes around the key keep it from matching as a mere piece of the path.
        EXPECT_TRUE(ErrorLineHas({"\"" + c.key + "\"", c.tried})) << c.key;
    }
}

TEST_F(AssetSystemTest, AtlasListsEverySpriteWithItsNativeSize) {
    struct Case {
        const char* name;
        std::string file;
        float width, height;
    };
    // An absolute width and height count first, then the viewBox. A width of 200 with a viewBox of
    // 100 by 50 gives a height of 200 * 50 / 100 = 100; 72pt is 72 * 96 / 72 = 96 pixels; the
    // first two viewBox numbers are the origin, so -5,-5, 50,20 is 50 by 20. In the last case the
    // comment takes 4 + 4073 + 3 = 4080 bytes, so the start tag begins 16 bytes before 4096 and is
    // cut by the first read.
    const Case cases[] = {
        {"plain", Svg("width=\"100\" height=\"40\" viewBox=\"0 0 10 4\""), 100, 40},
        {"pixels", Svg("width='64px' height='32px'"), 64, 32},
        {"viewBoxOnly", Svg("viewBox=\"0 0 750 1334\""), 750, 1334},
        {"viewBoxCommas", Svg("viewBox=\"-5,-5, 50,20\""), 50, 20},
        {"percentUsesViewBox", Svg("width=\"100%\" height=\"100%\" viewBox=\"0 0 30 60\""), 30, 60},
        {"widthKeepsAspect", Svg("width=\"200\" viewBox=\"0 0 100 50\""), 200, 100},
        {"points", Svg("width=\"72pt\" height=\"36pt\""), 96, 48},
        {"strokeWidthIsNotWidth", Svg("stroke-width=\"9\" width=\"12.5\" height=\"7\""), 12.5f, 7},
        {"prologAndComment",
         "<?xml version=\"1.0\"?>\n<!-- <svg width=\"1\" height=\"1\"> -->\n<!DOCTYPE svg>\n" +
             Svg("height=\"20\"\n   width=\"10\""),
         10, 20},
        {"upperCasePng", PngHeader(256, 128), 256, 128},
        // The start tag begins just before the first 4 kB the reader takes and ends after them.
        {"startTagAcrossTheFirstPiece",
         "<!--" + std::string(4073, 'x') + "-->" + Svg("width=\"30\" height=\"15\""), 30, 15},
    };
    for (const Case& c : cases) {
        std::string name = c.name;
        Write(shipped / "atlases/card" / (name + (name == "upperCasePng" ? ".PNG" : ".svg")), c.file);
    }
    Write(shipped / "atlases/card/both.svg", Svg("width=\"5\" height=\"5\""));
    Write(shipped / "atlases/card/both.png", PngHeader(9, 9));
    Write(shipped / "atlases/card/readme.txt", "not a sprite");
    Write(shipped / "atlases/card/sub/inner.svg", Svg("width=\"5\" height=\"5\""));
    Write(shipped / "atlases/card/broken.svg", "<svg><circle r=\"3\"/></svg>");

    auto card = Assets().LoadNow<SpriteAtlas>("card");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->name, "card");
    for (const Case& c : cases) {
        const eng::Sprite* s = card->Find(c.name);
        ASSERT_NE(s, nullptr) << c.name;
        EXPECT_FLOAT_EQ(s->width, c.width) << c.name;
        EXPECT_FLOAT_EQ(s->height, c.height) << c.name;
        EXPECT_EQ(s->name, c.name);
    }
    ASSERT_NE(card->Find("both"), nullptr);
    EXPECT_EQ(card->Find("both")->width, 5) << "the SVG wins over a PNG of the same name";
    EXPECT_EQ(card->Find("readme"), nullptr);
    EXPECT_EQ(card->Find("inner"), nullptr);
    EXPECT_EQ(card->Find("missing"), nullptr);
    // A picture without a readable size is still listed, and the error names its file.
    ASSERT_NE(card->Find("broken"), nullptr);
    EXPECT_EQ(card->Find("broken")->width, 0);
    EXPECT_TRUE(ErrorLineHas({(shipped / "atlases/card/broken.svg").string()}));
    // The eleven cases plus both and broken make 13; readme, inner and the second file of both add
    // nothing.
    EXPECT_EQ(card->sprites.size(), std::size(cases) + 2);
}

TEST_F(AssetSystemTest, DeliveriesKeepRequestOrder) {
    Write(shipped / "config/enemyInfo.json", "{}");
    Write(shipped / "audio/hit.wav", "RIFF");
    Write(shipped / "atlases/ui/coin.svg", Svg("width=\"1\" height=\"1\""));
    std::vector<std::string> order;
    // Makes a callback that records its own label, with "!" added when the asset is null. The
    // label is captured by copy because the temporary it came from is gone by delivery; order is a
    // reference, so the callbacks write to one list.
    auto note = [&](const std::string& what) {
        return [&order, what](const auto& asset) { order.push_back(what + (asset ? "" : "!")); };
    };
    Assets().LoadAsync<AudioClip>("hit", note("hit"));
    Assets().LoadAsync<TextAsset>("enemyInfo", note("enemyInfo"));
    Assets().LoadAsync<SpriteAtlas>("missing", note("missing"));
    Assets().LoadAsync<SpriteAtlas>("ui", note("ui"));
    Assets().LoadAsync<AudioClip>("hit", note("hit again"));
    // The key without files and the repeated key count too: a request is not dropped or merged
    // when it is made.
    EXPECT_EQ(Assets().PendingCount(), 5u);
    Frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"hit", "enemyInfo", "missing!", "ui", "hit again"}));
    EXPECT_EQ(Assets().PendingCount(), 0u);
}

TEST_F(AssetSystemTest, ShippedSpritesAllHaveANativeSize) {
    const fs::path source = SC_SOURCE_ASSETS;
    if (!fs::is_directory(source / "atlases")) GTEST_SKIP() << "no shipped atlases";
    Assets().SetRoots({source.string()});
    for (const auto& folder : fs::directory_iterator(source / "atlases")) {
        if (!folder.is_directory()) continue;
        std::string key = folder.path().filename().string();
        auto atlas = Assets().LoadNow<SpriteAtlas>(key);
        ASSERT_NE(atlas, nullptr) << key;
        for (const auto& [name, sprite] : atlas->sprites) {
            // A picture whose size cannot be read is still listed, with width 0, so a non-null
            // atlas alone would not reveal it.
            EXPECT_GT(sprite.width, 0) << sprite.path;
            EXPECT_GT(sprite.height, 0) << sprite.path;
        }
    }
}

}  // namespace

// A table or template far larger than any the game ships is refused before a byte of it is read
// (an 805 MB table used to be read whole and exhaust memory). The files are sparse: no disk is used.
TEST_F(AssetSystemTest, AnOversizedContentFileIsRefusedUnreadWithItsSize) {
    struct Case {
        std::string relative;
        std::function<void(std::function<void(bool)>)> load;
    };
    const Case cases[] = {
        {"config/waveInfo.json",
         [](const auto& got) {
             AssetSystem::Instance().LoadAsync<TextAsset>(
                 "waveInfo", [got](const std::shared_ptr<TextAsset>& a) { got(a != nullptr); });
         }},
        {"templates/Big.json",
         [](const auto& got) {
             AssetSystem::Instance().LoadAsync<eng::Template>(
                 "Big", [got](const std::shared_ptr<eng::Template>& t) { got(t != nullptr); });
         }},
    };
    for (const Case& c : cases) {
        Write(shipped / c.relative, "[]");
        // Grows the two-byte file to 768 * 1048576 = 805306368 bytes; the added part reads as
        // zeros.
        fs::resize_file(shipped / c.relative, 805'306'368);
        bool gotAsset = true;
        c.load([&](bool got) { gotAsset = got; });
        Frames(1);
        EXPECT_FALSE(gotAsset) << c.relative;
        // One line must give the path, the actual size and the limit of 1048576 bytes, which is 1
        // MiB.
        EXPECT_TRUE(ErrorLineHas({c.relative, "805306368 bytes, more than the 1048576"})) << c.relative;
    }
}

// An image set by name shares the cached atlas's sprite; when the cache lets that atlas go (the search
// roots changed), the image still shows the sprite it was given.
TEST_F(AssetSystemTest, AnImageNamedByAtlasKeepsItsSpriteAfterTheCacheDropsTheAtlas) {
    Write(shipped / "atlases/ui/coin.svg", Svg("width=\"100\" height=\"50\""));
    Write(overlay / "atlases/ui/coin.svg", Svg("width=\"20\" height=\"10\""));
    auto* image = scene->CreateNode("coin")->AddComponent<eng::Image>();
    ASSERT_TRUE(image->SetSprite("ui", "coin"));
    Assets().SetOverlay(overlay.string());
    // Drops the cached atlas, so that the next Find loads it afresh through the overlay. The
    // image's hold on the old sprite must not depend on the cache.
    eng::AtlasCache::Clear();
    ASSERT_TRUE(eng::AtlasCache::Find("ui", "coin"));
    EXPECT_EQ(eng::AtlasCache::Find("ui", "coin")->width, 20) << "the cache now answers the overlay's";
    const eng::Sprite* sprite = image->GetSprite();
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->path, (shipped / "atlases/ui/coin.svg").string());
    EXPECT_EQ(image->DrawSize(), (eng::Vec2{100, 50}));
    eng::Sprite own{"ui", "own", "own.svg", 8, 4};
    image->SetSprite(&own);
    EXPECT_EQ(image->GetSprite()->path, "own.svg") << "a sprite set directly replaces the shared one";
}
