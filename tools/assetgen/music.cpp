// The two pieces of music. Both are rendered into a buffer exactly a whole number of bars
// long with every note tail and the reverb wrapping around, so the loop restarts seamlessly.
//   stage: 120 beats a minute, 4/4, 16 bars (32 s) in D minor turning to F major: marimba
//          tune, plucked bass, soft pad and a light shaker groove; a flute answers in the
//          second half.
//   title: 90 beats a minute, 3/4, 16 bars (32 s) in G major: a music-box lullaby over a
//          slow pad and a bass note on each downbeat.

#include "optimise.h"

#include "music.h"

#include "synth.h"

namespace ag {
namespace {

using namespace synth;

struct Note {
    int start;   // in eighths from the start of its bar
    int pitch;   // MIDI note
    int length;  // in eighths
};

struct Bar {
    int bass;                // MIDI root, 0 = none
    std::vector<int> chord;  // pad voicing
    std::vector<Note> tune;  // melody
};

// --- stage music ------------------------------------------------------------------------------
const std::vector<Bar>& StageBars() {
    static const std::vector<Bar> kBars = {
        {38, {50, 53, 57, 60}, {{0, 69, 1}, {1, 72, 1}, {2, 74, 2}, {5, 72, 1}, {6, 69, 2}}},  // Dm7
        {34, {50, 53, 57, 58}, {{0, 70, 2}, {2, 69, 1}, {3, 65, 1}, {4, 62, 3}}},              // Bbmaj7
        {43,
         {50, 53, 55, 58},
         {{0, 67, 1}, {1, 70, 1}, {2, 74, 1}, {3, 72, 1}, {4, 70, 2}, {6, 67, 2}}},            // Gm7
        {33, {49, 52, 55, 57}, {{0, 69, 3}, {4, 73, 2}, {6, 76, 2}}},                          // A7
        {38, {50, 53, 57, 60}, {{0, 69, 1}, {1, 72, 1}, {2, 74, 2}, {5, 76, 1}, {6, 77, 2}}},  // Dm7
        {34, {50, 53, 57, 58}, {{0, 76, 1}, {1, 74, 1}, {2, 72, 2}, {4, 74, 4}}},              // Bbmaj7
        {43,
         {50, 53, 55, 58},
         {{0, 70, 1}, {2, 70, 1}, {3, 72, 1}, {4, 74, 1}, {5, 72, 1}, {6, 70, 1}, {7, 67, 1}}},
        {36, {48, 52, 55, 58}, {{0, 64, 2}, {2, 67, 2}, {4, 72, 4}}},                          // C7
        {41, {53, 57, 60, 64}, {{0, 81, 2}, {2, 79, 1}, {3, 77, 1}, {4, 76, 2}, {6, 72, 2}}},  // Fmaj7
        {36, {52, 55, 60, 64}, {{0, 79, 3}, {3, 76, 1}, {4, 72, 2}, {6, 67, 2}}},              // C
        {38,
         {50, 53, 57, 60},
         {{0, 74, 1}, {1, 76, 1}, {2, 77, 1}, {3, 79, 1}, {4, 81, 2}, {6, 77, 2}}},            // Dm7
        {34, {50, 53, 57, 58}, {{0, 79, 4}, {4, 74, 2}, {6, 77, 2}}},                          // Bbmaj7
        {43, {50, 53, 55, 58}, {{0, 79, 2}, {2, 77, 1}, {3, 74, 1}, {4, 70, 2}, {6, 74, 2}}},  // Gm7
        {33, {49, 52, 55, 57}, {{0, 73, 2}, {2, 76, 2}, {4, 79, 2}, {6, 76, 2}}},              // A7
        {38, {50, 53, 57, 62}, {{0, 74, 3}, {3, 72, 1}, {4, 69, 2}, {6, 65, 2}}},              // Dm
        {33, {50, 52, 55, 57}, {{0, 67, 2}, {2, 69, 4}, {6, 73, 1}, {7, 76, 1}}},              // A7sus
    };
    return kBars;
}

// Bass figure of one bar, in eighths: (start, interval above the root, length).
const int kStageBass[][3] = {{0, 0, 2}, {3, 7, 1}, {4, 12, 1}, {5, 7, 1}, {6, 0, 2}};

std::vector<float> RenderStage() {
    const float beat = 0.5f;                        // 120 beats a minute
    const long eighth = long(beat * 0.5f * kRate);  // 11025 samples
    const long bar = eighth * 8;
    const auto& bars = StageBars();
    Track tune(size_t(bar * long(bars.size())), true), low(tune.size(), true), pad(tune.size(), true),
        drums(tune.size(), true);
    for (size_t b = 0; b < bars.size(); ++b) {
        long at = long(b) * bar;
        const Bar& br = bars[b];
        for (const Note& n : br.tune) {
            float vel = 0.55f + 0.1f * float((n.start % 4) == 0);
            Marimba(tune, at + n.start * eighth, Midi(float(n.pitch)), vel, 0.35f + 0.08f * n.length);
            // In the second half a flute doubles the tune an octave down, softly.
            if (b >= 8)
                Flute(tune, at + n.start * eighth, Midi(float(n.pitch - 12)), 0.16f, n.length * 0.25f * 0.9f);
        }
        for (auto& f : kStageBass)
            Bass(low, at + f[0] * eighth, Midi(float(br.bass + f[1])), f[0] == 0 ? 0.55f : 0.4f,
                 f[2] * 0.25f * 0.8f);
        for (int p : br.chord) Pad(pad, at, Midi(float(p)), 0.09f, 2.0f * 0.95f, 1100);
        for (int e = 0; e < 8; ++e) {
            if (e == 0 || e == 4) Kick(drums, at + e * eighth, e == 0 ? 0.38f : 0.3f);
            if (e == 2 || e == 6) Tick(drums, at + e * eighth, 0.1f);
            Shaker(drums, at + e * eighth, (e % 2) ? 0.12f : 0.06f);
            if (b >= 8 && (e % 2)) Shaker(drums, at + e * eighth + eighth / 2, 0.05f);
        }
    }
    Track mix(tune.size(), true);
    for (size_t i = 0; i < mix.size(); ++i)
        mix.s[i] = tune.s[i] * 0.5f + low.s[i] * 0.55f + pad.s[i] + drums.s[i] * 0.6f;
    LoopReverb(mix, 0.35f);
    return mix.s;
}

// --- title music ------------------------------------------------------------------------------
const std::vector<Bar>& TitleBars() {
    static const std::vector<Bar> kBars = {
        {43, {55, 59, 62}, {{0, 74, 2}, {2, 71, 2}, {4, 67, 2}}},              // G
        {40, {52, 55, 59}, {{0, 76, 3}, {3, 74, 1}, {4, 71, 2}}},              // Em
        {36, {52, 55, 60}, {{0, 72, 2}, {2, 76, 2}, {4, 79, 2}}},              // C
        {38, {54, 57, 62}, {{0, 78, 4}, {4, 74, 2}}},                          // D
        {43, {55, 59, 62}, {{0, 74, 2}, {2, 71, 2}, {4, 67, 2}}},              // G
        {35, {54, 59, 62}, {{0, 78, 3}, {3, 76, 1}, {4, 74, 2}}},              // Bm
        {36, {52, 55, 60}, {{0, 76, 2}, {2, 72, 2}, {4, 69, 2}}},              // C
        {38, {54, 57, 62}, {{0, 74, 6}}},                                      // D
        {40, {52, 55, 59}, {{0, 79, 2}, {2, 78, 1}, {3, 76, 1}, {4, 71, 2}}},  // Em
        {36, {52, 55, 60}, {{0, 72, 2}, {2, 76, 2}, {4, 79, 2}}},              // C
        {43, {55, 59, 62}, {{0, 83, 3}, {3, 81, 1}, {4, 79, 2}}},              // G
        {38, {54, 57, 62}, {{0, 78, 2}, {2, 76, 2}, {4, 74, 2}}},              // D
        {36, {52, 55, 60}, {{0, 76, 2}, {2, 72, 2}, {4, 67, 2}}},              // C
        {38, {54, 57, 62}, {{0, 69, 2}, {2, 74, 2}, {4, 78, 2}}},              // D
        {43, {55, 59, 62}, {{0, 79, 4}, {4, 74, 2}}},                          // G
        {38, {54, 57, 60}, {{0, 72, 2}, {2, 69, 2}, {4, 66, 2}}},              // D7
    };
    return kBars;
}

std::vector<float> RenderTitle() {
    const float beat = 60.0f / 90.0f;
    const long eighth = long(beat * 0.5f * kRate + 0.5f);  // 14700 samples
    const long bar = eighth * 6;
    const auto& bars = TitleBars();
    Track tune(size_t(bar * long(bars.size())), true), low(tune.size(), true), pad(tune.size(), true),
        arp(tune.size(), true);
    for (size_t b = 0; b < bars.size(); ++b) {
        long at = long(b) * bar;
        const Bar& br = bars[b];
        for (const Note& n : br.tune)
            Bell(tune, at + n.start * eighth, Midi(float(n.pitch)), 0.5f, 1.1f + 0.15f * n.length);
        Bass(low, at, Midi(float(br.bass)), 0.45f, 3 * beat * 0.95f);
        for (int p : br.chord) Pad(pad, at, Midi(float(p)), 0.08f, 3 * beat * 0.98f, 700);
        // A quiet rocking arpeggio on the off-beats, an octave above the pad.
        for (int e = 1; e < 6; e += 2) {
            int p = br.chord[size_t(e / 2) % br.chord.size()] + 12;
            Bell(arp, at + e * eighth, Midi(float(p)), 0.14f, 0.7f);
        }
    }
    Track mix(tune.size(), true);
    for (size_t i = 0; i < mix.size(); ++i)
        mix.s[i] = tune.s[i] * 0.45f + low.s[i] * 0.45f + pad.s[i] + arp.s[i] * 0.5f;
    LoopReverb(mix, 0.55f, 0.84f);
    return mix.s;
}

}  // namespace

std::vector<float> StageMusic() {
    return RenderStage();
}
std::vector<float> TitleMusic() {
    return RenderTitle();
}

}  // namespace ag
