// The title scene on the recorder device, with scripted input, the virtual clock and the null
// sound device: where the letters, shadows and prompt are drawn, the wobble's use of the shared
// generator, the click, the fade and the hand-over to the game, the pacing, and a second visit.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/scene_title.h"
#include "audio/sound_manager.h"
#include "draw/directx.h"
#include "object/object_manager.h"
#include "platform/clock.h"
#include "platform/input_script.h"
#include "platform/random.h"
#include "platform/render_recorder.h"
#include "platform/services.h"
#include "platform/sound_null.h"
#include "resource/texture_manager.h"
#include "screen/title_objects.h"
#include "unit/screen/title_data.h"

namespace {

// Runs a SceneTitle frame by frame and checks what it leaves on the recorder, in the null sound
// device and in the object and sound managers. Start installs the scripted input, the clock and
// the sound device and then calls the scene's Init; each Frame empties the recorder, moves the
// script on and calls Update. Sprites are picked out by their place in the draw order, so a change
// in that order fails the cases too. The managers are singletons, so they are reset both before
// and after a case.
constexpr uint32_t kStartMs = 1000;
constexpr int kTitleMusic = 1, kClickSound = 11;  // written out: the ids are part of the trace
constexpr size_t kSpritesPerFrame = 1 + 2 * 10 + 1 + 1;  // background, letters with shadows, prompt, veil
// Place 0 is the background and 1 to 20 are the ten shadow and letter pairs, which puts the prompt
// at 21 and the veil last, at 22.
constexpr size_t kPromptSprite = 21, kVeilSprite = 22;

std::string LetterFile(char letter) { return std::string("texture/Tittle/Chara/Chara_") + letter + ".png"; }

// Row 0 of a turn about z holds the cosine and then the sine, both times the same scale, so atan2
// gives the angle back whatever the positive scale.
float Degrees(const D3DXMATRIX& m) { return std::atan2(m.m[0][1], m.m[0][0]) * kRadToDeg; }

InputEvent Button(uint64_t frame, bool down) {
    InputEvent e;
    e.frame = frame;
    e.vk = VK_LBUTTON;
    e.down = down;
    return e;
}

InputEvent Key(uint64_t frame, int vk) {
    InputEvent e = Button(frame, true);
    e.vk = vk;
    return e;
}

class TitleSceneTest : public testing::Test {
protected:
    void SetUp() override {
        ResetManagers();
        directX.device = &recorder;
        // This is the same device that Start installs as the platform's sound service, so VoiceOf
        // can look up the manager's voices in it.
        CSoundManager::Instance()->Init(&sound);
    }

    void TearDown() override {
        // The scene goes first, while the managers, the services and the device pointer it was
        // started with are still in place.
        if (started) scene.Release(&context);
        ResetManagers();
        // The installed services are raw pointers to members of this fixture, so an empty set
        // replaces them before those members are destroyed.
        InstallPlatform(PlatformServices{});
        directX.device = nullptr;
    }

    static void ResetManagers() {
        CObjectManager::Instance()->ResetForTests();
        CSoundManager::ResetForTests();
        CTextureManager::Instance()->Reset();
    }

    void Start(std::vector<InputEvent> events = {}) {
        input = std::make_unique<CInputScript>(std::move(events));
        PlatformServices services;
        services.input = input.get();
        services.clock = clock.get();
        services.sound = &sound;
        InstallPlatform(services);
        // Comes after InstallPlatform, so that a service Init asks for is the fixture's own.
        scene.Init(&context);
        started = true;
    }

    // One frame as the main loop runs it; the recorder then holds only this frame's draws.
    int Frame() {
        recorder.ClearRecords();
        // Counting up first makes the first call frame 1, the numbering used by the scripted
        // events and by clickFrame.
        input->BeginFrame(++frame);
        return scene.Update(&context);
    }

    // Returns copies, so a result outlives the next Frame, which clears the recorder. Other kinds
    // of record are left out, so the places above count sprites alone.
    std::vector<DrawRecord> Sprites() const {
        std::vector<DrawRecord> sprites;
        for (const DrawRecord& r : recorder.records)
            if (r.kind == DrawRecord::Kind::Sprite) sprites.push_back(r);
        return sprites;
    }

    TextureId TextureOf(const std::string& name) {
        return CTextureManager::Instance()->GetTextureEx(&directX, 0, 0, name)->texture;
    }

    // The null device's view of the first voice with this id.
    const CSoundDeviceNull::Voice* VoiceOf(int id) const {
        // The manager's list leads from the sound id to a device voice, and the device then tells
        // how that voice was played. The result is null if no entry has the id.
        for (const SoundVoice& v : CSoundManager::Instance()->Voices())
            if (v.sound->id == id) return sound.FindVoice(v.sound->voice);
        return nullptr;
    }

    // Picks the letters out of the world list by type and keeps the list's order, so entry i can
    // be matched with the i-th pair of sprites. The pointers are borrowed and end with the scene's
    // objects.
    std::vector<CCharaBase*> Letters() const {
        std::vector<CCharaBase*> letters;
        for (CObjectBase* object : CObjectManager::Instance()->objects)
            if (auto* chara = dynamic_cast<CCharaBase*>(object)) letters.push_back(chara);
        return letters;
    }

    titledata::TitleData data;  // first: the others open their files inside it
    std::unique_ptr<IClock> clock = CreateVirtualClock(kStartMs);
    // Takes the raw clock pointer, so it has to be declared after clock: members are built in this
    // order and destroyed in reverse.
    CSoundDeviceNull sound{clock.get()};
    CRenderDeviceRecorder recorder;
    CDirectX directX;
    SceneContext context{&directX, nullptr, nullptr};
    std::unique_ptr<CInputScript> input;
    SceneTitle scene;
    bool started = false;
    uint64_t frame = 0;
};

TEST_F(TitleSceneTest, InitAnnouncesItselfPlaysTheMusicLoopingAndLoadsTheClick) {
    testing::internal::CaptureStdout();
    Start();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "TitleSceneの初期化に成功しました\n");

    const CSoundDeviceNull::Voice* music = VoiceOf(kTitleMusic);
    const CSoundDeviceNull::Voice* click = VoiceOf(kClickSound);
    ASSERT_NE(music, nullptr);
    ASSERT_NE(click, nullptr);
    EXPECT_TRUE(music->loop);
    EXPECT_EQ(music->plays, 1);
    EXPECT_FALSE(music->positional);
    EXPECT_EQ(click->plays, 0);
    EXPECT_FALSE(click->positional);
    EXPECT_EQ(CSoundManager::Instance()->listenerObject, nullptr);
    EXPECT_EQ(scene.fade, 0);
    EXPECT_EQ(scene.clicked, 0);
}

// Shadow centres: the origin (175, 130) plus each letter's offset; the letter 5 pixels up and left.
TEST_F(TitleSceneTest, LettersStandWhereTheTablePutsThemWithShadowsBelowRight) {
    struct Place {
        char letter;
        float x, y;
    } const places[] = {
        {'S', 175, 130}, {'i', 225, 130}, {'l', 275, 130}, {'v', 325, 130}, {'e', 385, 130},
        {'r', 450, 150}, {'M', 215, 260}, {'o', 280, 280}, {'t', 355, 260}, {'h', 425, 300},
    };
    Start();
    ASSERT_EQ(Frame(), 0);
    std::vector<DrawRecord> sprites = Sprites();
    ASSERT_EQ(sprites.size(), kSpritesPerFrame);

    EXPECT_EQ(sprites[0].spriteTexture, TextureOf("texture/Tittle/TittleBack.png"));
    EXPECT_EQ(sprites[0].transform.m[3][0], 320.0f);
    EXPECT_EQ(sprites[0].transform.m[3][1], 240.0f);
    EXPECT_EQ(sprites[0].source.right, 640);
    EXPECT_EQ(sprites[0].source.bottom, 480);

    for (size_t i = 0; i < std::size(places); ++i) {
        const Place& p = places[i];
        SCOPED_TRACE(std::string("letter ") + p.letter);
        // A shadow is drawn just before its letter, which therefore lies on top. For i = 3, the
        // 'v', the pair is sprites 7 and 8.
        const DrawRecord& shadow = sprites[1 + 2 * i];
        const DrawRecord& letter = sprites[2 + 2 * i];
        TextureId texture = TextureOf(LetterFile(p.letter));
        // Checked first, so that the two comparisons below cannot pass with 0 on both sides.
        ASSERT_NE(texture, 0u);
        EXPECT_EQ(shadow.spriteTexture, texture);
        EXPECT_EQ(letter.spriteTexture, texture);
        EXPECT_EQ(shadow.color, D3DCOLOR_ARGB(100, 0, 0, 0));
        EXPECT_EQ(letter.color, D3DCOLOR_ARGB(255, 79, 57, 47));
        EXPECT_EQ(shadow.transform.m[3][0], p.x);
        EXPECT_EQ(shadow.transform.m[3][1], p.y);
        EXPECT_EQ(letter.transform.m[3][0], p.x - 5);
        EXPECT_EQ(letter.transform.m[3][1], p.y - 5);
        EXPECT_EQ(letter.transform.m[0][0], 1.0f);  // upright until the first wobble
        EXPECT_EQ(letter.transform.m[0][1], 0.0f);
        EXPECT_EQ(letter.source.right, 128);
        EXPECT_EQ(letter.source.bottom, 128);
        // Half of 128 each way, so the translation places the picture's middle and a tilt turns
        // the letter about it.
        EXPECT_EQ(letter.center, D3DXVECTOR3(64, 64, 0));
        EXPECT_EQ(letter.state.RenderState(D3DRS_LIGHTING), 1u);  // world list
    }
    EXPECT_EQ(sprites[kPromptSprite].state.RenderState(D3DRS_LIGHTING), 0u);  // screen list, over the letters
    EXPECT_EQ(sprites[kVeilSprite].spriteTexture, TextureOf("texture/White.bmp"));
    EXPECT_EQ(sprites[kVeilSprite].transform.m[0][0], 640.0f);
    EXPECT_EQ(sprites[kVeilSprite].transform.m[1][1], 480.0f);
    // The veil is sent even at alpha 0, which is why a frame has its full 23 sprites before any
    // click.
    EXPECT_EQ(sprites[kVeilSprite].color, D3DCOLOR_ARGB(0, 0, 0, 0));
    EXPECT_EQ(recorder.lastClearColor, 0xFF141414u);
}

TEST_F(TitleSceneTest, PromptPulsesFrom100To180AndBackEvery80Frames) {
    Start();
    std::vector<int> alphas;
    // Two whole pulses of 80 frames, plus the frame that closes the second.
    for (int i = 0; i < 161; ++i) {
        ASSERT_EQ(Frame(), 0);
        const DrawRecord prompt = Sprites().at(kPromptSprite);
        ASSERT_EQ(prompt.spriteTexture, TextureOf("texture/Tittle/PleaseClick.png"));
        EXPECT_EQ(prompt.transform.m[3][0], 320.0f);
        EXPECT_EQ(prompt.transform.m[3][1], 400.0f);
        EXPECT_EQ(prompt.source.right, 256);
        EXPECT_EQ(prompt.source.bottom, 64);
        EXPECT_EQ(prompt.color & 0xFFFFFF, 0xFFFFFFu);
        alphas.push_back(static_cast<int>(prompt.color >> 24));
    }
    // The index is one less than the frame number. 40 and 120 leave 40 when divided by 80 and must
    // show 180; 0, 80 and 160 leave nothing and must show 100.
    for (int peakOrTrough : {0, 40, 80, 120, 160}) EXPECT_EQ(alphas[peakOrTrough], peakOrTrough % 80 ? 180 : 100);
    for (size_t i = 1; i < alphas.size(); ++i) {
        // Exactly 2 at the turning points as well, so neither end is held for a second frame:
        // forty steps of 2 cover the 80 between them.
        EXPECT_EQ(std::abs(alphas[i] - alphas[i - 1]), 2) << "frame " << i + 1;
        EXPECT_GE(alphas[i], 100);
        EXPECT_LE(alphas[i], 180);
    }
}

// Every tenth frame each letter, in creation order, draws a sign (odd +, even -) and then a size
// (the draw % 10) from the shared generator.
TEST_F(TitleSceneTest, WobbleDrawsSignThenSizeForEachLetterEveryTenthFrame) {
    // Seed 4321 draws 13361 3692 29010 29195 15086 15431 32187 23824 23314 3762 1953 4525 24334
    // 29044 12440 4765 5463 30944 7082 30460 | 27637 17509 29118 13369 14538 28403 16582 3034 15011
    // 10517 8620 6387 7936 22727 20730 14692 6308 23324 9803 20181: (odd, 2) is +2, (even, 5) is
    // -5 and so on, the first wobble's ten tilts, then the second's.
    const std::vector<int> expected = {2, -5, -1, 4, -2, 5, -4, -5, 4, 0, 9, -9, -3, -4, 7, -7, -7, -2, -4, 1};
    // Seeded before Start, so a number drawn by Init, or by anything besides the letters, would
    // shift the sequence and fail the comparison.
    GameSrand(4321);
    Start();
    std::vector<int> drawnTilts;  // per wobble frame and letter, as the letter sprite shows it
    std::vector<int> heldTilts;  // the same letters one frame before the next wobble
    for (int f = 1; f <= 29; ++f) {
        ASSERT_EQ(Frame(), 0);
        std::vector<DrawRecord> sprites = Sprites();
        for (size_t i = 0; i < 10; ++i) {
            // Rounding removes the small float error left by going from degrees to a matrix and
            // back.
            int tilt = static_cast<int>(std::lround(Degrees(sprites[2 + 2 * i].transform)));
            EXPECT_EQ(tilt, static_cast<int>(std::lround(Degrees(sprites[1 + 2 * i].transform))));
            if (f < 10) EXPECT_EQ(tilt, 0) << "frame " << f;
            if (f % 10 == 0) drawnTilts.push_back(tilt);
            if (f == 19 || f == 29) heldTilts.push_back(tilt);
        }
    }

    // A wobble replaces the old tilt instead of adding to it: the first letter goes from 2 to 9
    // (27637 is odd, 17509 % 10 is 9), not to 11. The tenth letter's first size is 30460 % 10 = 0,
    // so it stays upright.
    EXPECT_EQ(drawnTilts, expected);
    EXPECT_EQ(heldTilts, expected);  // unchanged until the next tenth frame
    std::vector<CCharaBase*> letters = Letters();
    ASSERT_EQ(letters.size(), 10u);
    // The second ten values are those of frame 20, still in force after frame 29.
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(letters[i]->rotation, expected[10 + i]);
}

TEST_F(TitleSceneTest, PacingHoldsEachFrameTo16MsAndDoesNotDelayASlowOne) {
    Start();
    for (int i = 0; i < 10; ++i) Frame();
    // The first frame is held like the rest: 10 x 16 = 160.
    EXPECT_EQ(clock->Milliseconds(), kStartMs + 160);
    EXPECT_EQ(scene.lastFrameTime, clock->Milliseconds());

    clock->Sleep(30);  // the frame's own work took longer than a frame
    uint32_t before = clock->Milliseconds();
    Frame();
    // The 30 ms already gone exceed 16, so no wait is added. The next frame is then timed from
    // this moment, and the 14 ms overrun is not made up.
    EXPECT_EQ(clock->Milliseconds(), before);
    EXPECT_EQ(scene.lastFrameTime, before);
}

TEST_F(TitleSceneTest, MissingLetterPictureIsNamedAndTheRestStillDraws) {
    // Has to come before Start, since Init is what loads the pictures.
    data.Remove(LetterFile('S'));
    testing::internal::CaptureStderr();
    Start();
    std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("Chara_S.png"), std::string::npos) << messages;
    ASSERT_EQ(Frame(), 0);
    // The letter and its shadow share one picture, so both are gone: 23 - 2 = 21. Later sprites
    // move down two places, so the prompt and veil constants do not fit this frame.
    EXPECT_EQ(Sprites().size(), kSpritesPerFrame - 2);
}

TEST_F(TitleSceneTest, SecondVisitStartsUprightClearWithTheMusicFromTheStart) {
    Start({Button(1, true), Button(2, false)});
    int result = 0;
    // A click on frame 1 hands over on frame 51; the limit of 60 keeps a scene that fails to end
    // from looping for ever.
    for (int i = 0; i < 60 && result == 0; ++i) result = Frame();
    ASSERT_EQ(result, 1);
    scene.Release(&context);
    EXPECT_TRUE(CObjectManager::Instance()->objects.empty());
    EXPECT_TRUE(CObjectManager::Instance()->screenObjects.empty());
    EXPECT_TRUE(CSoundManager::Instance()->PlayingIds().empty());

    // The same scene object is used again, with its fade left at 255 by the hand-over, so Init
    // itself has to put the state back. The frame count runs on past the last scripted event.
    scene.Init(&context);
    EXPECT_EQ(Frame(), 0);
    EXPECT_EQ(scene.fade, 0);
    EXPECT_EQ(scene.clicked, 0);
    for (CCharaBase* letter : Letters()) EXPECT_EQ(letter->rotation, 0.0f);
    EXPECT_EQ(CSoundManager::Instance()->PlayingIds(), std::vector<int>{kTitleMusic});
    EXPECT_EQ(VoiceOf(kTitleMusic)->plays, 1);  // a fresh voice, started from its beginning
    EXPECT_EQ(Sprites().size(), kSpritesPerFrame);
}

// --- the click and the fade -----------------------------------------------------------------

struct ClickCase {
    const char* what;
    std::vector<InputEvent> events;
    int clickFrame;  // 0: never clicks
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// ClickCase; failures then show the case's name instead of its raw bytes.
void PrintTo(const ClickCase& c, std::ostream* out) { *out << c.what; }

class TitleClickTest : public TitleSceneTest, public testing::WithParamInterface<ClickCase> {};

TEST_P(TitleClickTest, ClickPlaysOnceAndTheVeilIsBlackFiftyFramesLater) {
    const ClickCase& c = GetParam();
    Start(c.events);
    if (c.clickFrame == 0) {
        // A key taken for a click by frame 6 would end the scene by frame 56, so 200 frames are
        // ample to show that none was.
        for (int f = 1; f <= 200; ++f) ASSERT_EQ(Frame(), 0) << "frame " << f;
        EXPECT_EQ(scene.fade, 0);
        EXPECT_EQ(VoiceOf(kClickSound)->plays, 0);
        return;
    }
    // For a click on frame 5 this runs up to frame 54, all of which must return 0; frame 55 is the
    // hand-over, checked on its own below.
    for (int f = 1; f < c.clickFrame + 50; ++f) {
        ASSERT_EQ(Frame(), 0) << "frame " << f;
        if (f == c.clickFrame) {
            EXPECT_EQ(CSoundManager::Instance()->PlayingIds(), (std::vector<int>{kTitleMusic, kClickSound}));
        }
    }
    // Fifty frames have been drawn counting the click's own, 5 to 54 for a click on 5. An alpha of
    // 250 here and a fade of 255 on the next frame fit a rise of 5 a frame.
    EXPECT_EQ(Sprites().at(kVeilSprite).color, D3DCOLOR_ARGB(250, 0, 0, 0));  // the last frame drawn
    uint64_t presented = recorder.FramesPresented();

    EXPECT_EQ(Frame(), 1);
    EXPECT_EQ(scene.fade, 255);
    EXPECT_TRUE(recorder.records.empty());  // the frame that hands over draws nothing
    EXPECT_EQ(recorder.FramesPresented(), presented);
    // Read after the whole fade, so a button still held or pressed again on frame 20 would show up
    // here as a second play.
    EXPECT_EQ(VoiceOf(kClickSound)->plays, 1);
    EXPECT_FALSE(VoiceOf(kClickSound)->loop);
}

const ClickCase kClickCases[] = {
    {"held_from_before_the_title", {Button(1, true)}, 1},
    {"tap", {Button(5, true), Button(6, false)}, 5},
    {"second_click_during_the_fade", {Button(5, true), Button(6, false), Button(20, true), Button(21, false)}, 5},
    {"keys_do_nothing", {Key(3, 'W'), Key(4, VK_SPACE), Key(5, 0x30), Key(6, VK_SHIFT)}, 0},
};

// The name becomes part of the test's name, so each must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Title, TitleClickTest, testing::ValuesIn(kClickCases),
                         [](const testing::TestParamInfo<ClickCase>& info) { return info.param.what; });

}  // namespace
