// The numbers the game and the asset generator (tools/assetgen) must agree on, kept once so they
// cannot drift apart: the sound files with the ids the game plays them under, the joints of the
// character's skeleton, and how the hand fan sits in the right hand. The generator writes the
// sounds named here and models each character part around its joint; the game loads, plays and
// poses them. Header-only plain numbers, no game types, so the generator includes it without
// linking the game.
#pragma once

// --- sounds -----------------------------------------------------------------------------------

// The game's sound ids (id 7 is unused).
namespace SoundId {
constexpr int StageMusic = 0, TitleMusic = 1, Walk = 2, Jump = 3, Fan = 4, FanSwitch = 5, Glide = 6, Steam = 8,
              Wheel = 9, GimmickFanSwitch = 10, Click = 11, Gate = 12;
}

// Positional sounds are attached to the object that makes them and must be mono: only mono
// sources are placed in space. Looping sounds must run from their end into their start smoothly.
struct GameSound {
    int id;
    const char* fileName;  // relative to the data folder
    bool positional;
    bool loop;
};

inline constexpr GameSound kGameSounds[] = {
    {SoundId::StageMusic, "sound/STEP_BACK.wav", false, true},
    {SoundId::TitleMusic, "sound/Title_BGM.wav", false, true},
    {SoundId::Walk, "sound/Walk_00.wav", true, false},
    {SoundId::Jump, "sound/Player_Jump.wav", true, false},
    {SoundId::Fan, "sound/Player_Fan.wav", true, true},
    {SoundId::FanSwitch, "sound/Player_Fan_Switch_00.wav", true, false},
    {SoundId::Glide, "sound/Player_Glide.wav", true, false},
    {SoundId::Steam, "sound/Steam_00_002_1.wav", true, true},
    {SoundId::Wheel, "sound/Drive_Wheel_00.wav", true, true},
    {SoundId::GimmickFanSwitch, "sound/Fan_Switch.wav", true, false},
    {SoundId::Click, "sound/Click_00.wav", false, false},
    {SoundId::Gate, "sound/Gate_Open.wav", true, false},
};

// The entry of a sound id; null for an id the game does not use.
constexpr const GameSound* FindGameSound(int id) {
    for (const GameSound& sound : kGameSounds)
        if (sound.id == id) return &sound;
    return nullptr;
}

// The file a sound id is loaded from; empty for an id the game does not use.
constexpr const char* GameSoundFile(int id) {
    const GameSound* sound = FindGameSound(id);
    return sound ? sound->fileName : "";
}

// --- the character ----------------------------------------------------------------------------

// Where a part's origin sits in the frame of the part it hangs from.
struct JointOffset {
    float x = 0, y = 0, z = 0;
};

// The body hangs on the character's centre; the head and the arms on the body, the hands on
// their arms, the shoes on the waist. Head and arms always hang here; the hands and shoes sit
// here at rest, and some key poses move them (a stride swings the hands wider).
namespace Skeleton {
inline constexpr JointOffset kHead{0, 0.42f, 0};  // the neck
inline constexpr JointOffset kLeftArm{-0.15f, 0.1f, 0}, kRightArm{0.15f, 0.1f, 0};  // the shoulders
inline constexpr JointOffset kLeftHand{-0.28f, -0.32f, 0.14f}, kRightHand{0.28f, -0.32f, 0.14f};  // the palms
inline constexpr JointOffset kLeftShoes{-0.18f, -0.45f, 0}, kRightShoes{0.18f, -0.45f, 0};  // the soles
}  // namespace Skeleton

// The hand fan in the right hand: shrunk, lifted off the palm, then tipped forward about x and a
// little aside about z (degrees), in that order, in the hand's frame.
namespace FanGrip {
inline constexpr float kScale = 0.3f;
inline constexpr JointOffset kOffset{0.02f, 0.1f, 0};
inline constexpr float kPitch = 160.0f;
inline constexpr float kRoll = 20.0f;
}  // namespace FanGrip
