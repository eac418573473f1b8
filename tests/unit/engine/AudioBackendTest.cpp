// Putting a sound backend in place of another: the music goes on in the new one.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/time/Time.h"

namespace {

// Notes what it is asked to play.
class RecordingBackend : public eng::AudioBackend {
public:
    // One record per Play call, kept in call order, so the test can check both how many sounds
    // were handed over and with which arguments.
    struct Played {
        int channel;
        std::string path;
        float volume;
        bool loop;
    };
    // The vector stays with the caller and is held by reference, because Install takes ownership
    // of the backend while the test still needs to read the records.
    explicit RecordingBackend(std::vector<Played>& played) : m_played(played) {}
    bool Play(int channel, const std::string& path, float volume, bool loop) override {
        m_played.push_back({channel, path, volume, loop});
        return true;
    }
    void Stop(int) override {}
    bool IsPlaying(int) const override { return false; }
    void SetVolume(int, float) override {}
    const char* Name() const override { return "recording"; }

private:
    std::vector<Played>& m_played;
};

TEST(AudioBackendSwap, TheMusicPlayingGoesOnInTheNewBackendAndEffectsDoNot) {
    eng::Time::Reset();
    eng::AudioBackend::Install(nullptr);  // silent
    eng::AudioBackend& silent = eng::AudioBackend::Current();
    silent.Play(3, "audio/guanqia.ogg", 0.5f, true);
    // Channel 3 was started at 0.5 and then turned down, so the new backend has to be given 0.25,
    // the volume in force at the swap.
    silent.SetVolume(3, 0.25f);  // the player moved the music slider meanwhile
    silent.Play(4, "audio/hit.ogg", 0.8f, false);
    // This one loops like the music but is stopped before the swap, so looping alone is not enough
    // to be carried over.
    silent.Play(5, "audio/stopped.ogg", 1, true);
    silent.Stop(5);

    std::vector<RecordingBackend::Played> played;
    eng::AudioBackend::Install(std::make_unique<RecordingBackend>(played));
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].channel, 3);
    EXPECT_EQ(played[0].path, "audio/guanqia.ogg");
    EXPECT_FLOAT_EQ(played[0].volume, 0.25f);
    EXPECT_TRUE(played[0].loop);

    // Takes the recording backend out of use while the vector it refers to still exists.
    eng::AudioBackend::Install(nullptr);
    EXPECT_STREQ(eng::AudioBackend::Current().Name(), "silent");
}

}  // namespace
