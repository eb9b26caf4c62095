// The sound effects, synthesised, one for every sound id the game loads (the files and which
// sounds loop or are positional are the game's table, content/shared_data.h). Loops are
// built on a wrapping buffer (their lengths hold whole cycles of every tone in them) so that
// the last sample runs into the first; one-shots start and end at silence.

#include "optimise.h"

#include <cmath>

#include "assetgen.h"
#include "music.h"
#include "synth.h"

namespace ag {
namespace {

using namespace synth;

long Sec(float s) {
    return long(s * kRate);
}

// A soft padded footstep: a low thump and a short scuff.
Track Walk() {
    Track t(size_t(Sec(0.2f)), false);
    Noise nz(3);
    BandPass bp;
    float ph = 0;
    for (long i = 0; i < long(t.size()); ++i) {
        float s = float(i) / kRate;
        ph += (55 + 60 * std::exp(-s / 0.02f)) / kRate;
        float thump = std::sin(kTwoPi * ph) * std::exp(-s / 0.035f);
        float scuff = bp(nz(), 1800, 1.2f) * std::exp(-s / 0.03f) * std::min(1.0f, s / 0.004f);
        t.s[size_t(i)] = thump * 0.8f + scuff * 0.9f;
    }
    return t;
}

// A springy hop: a quick rising tone with a breath of air.
Track Jump() {
    Track t(size_t(Sec(0.42f)), false);
    Noise nz(5);
    BandPass bp;
    float ph = 0;
    for (long i = 0; i < long(t.size()); ++i) {
        float s = float(i) / kRate;
        float f = 300 * std::pow(2.6f, std::min(1.0f, s / 0.2f)) * (1 + 0.02f * std::sin(kTwoPi * 18 * s));
        ph += f / kRate;
        float env = std::min(1.0f, s / 0.006f) * std::exp(-s / 0.11f);
        float tone = (std::sin(kTwoPi * ph) + 0.25f * std::sin(2 * kTwoPi * ph)) * env;
        float air = bp(nz(), 900 + 2500 * s / 0.42f, 0.9f) * std::exp(-s / 0.09f);
        t.s[size_t(i)] = tone * 0.7f + air * 0.6f;
    }
    return t;
}

// The hand fan running: motor hum (whole-hertz tones) and the blades' whoosh pulsing 40
// times a second; one second, looped.
Track FanLoop() {
    Track t(size_t(kRate), true);
    Noise nz(7);
    std::vector<float> n(t.size());
    for (auto& v : n) v = nz();
    // Band-pass the noise around the loop twice so the filter's state wraps too.
    BandPass bp;
    std::vector<float> air(t.size());
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < t.size(); ++i) air[i] = bp(n[i], 1400, 0.7f);
    for (size_t i = 0; i < t.size(); ++i) {
        float s = float(i) / kRate;
        float hum = 0.5f * std::sin(kTwoPi * 120 * s) + 0.25f * std::sin(kTwoPi * 240 * s) +
                    0.1f * std::sin(kTwoPi * 360 * s);
        float pulse = 0.65f + 0.35f * std::sin(kTwoPi * 40 * s);
        t.s[i] = hum * 0.35f + air[i] * pulse * 1.4f;
    }
    return t;
}

// The fan coming up: a switch click, then the motor winding up.
Track FanSwitch() {
    Track t(size_t(Sec(0.55f)), false);
    Noise nz(9);
    BandPass bp;
    float ph = 0;
    for (long i = 0; i < long(t.size()); ++i) {
        float s = float(i) / kRate;
        float click = (nz() * 0.6f + std::sin(kTwoPi * 2200 * s)) * std::exp(-s / 0.006f);
        float wind = SmoothStep01(s / 0.45f);
        ph += (50 + 75 * wind) / kRate;
        float hum = (std::sin(kTwoPi * ph) + 0.4f * std::sin(2 * kTwoPi * ph)) * wind *
                    std::exp(-std::max(0.0f, s - 0.35f) / 0.08f);
        float air = bp(nz(), 500 + 1200 * wind, 0.8f) * wind * std::exp(-std::max(0.0f, s - 0.35f) / 0.08f);
        t.s[size_t(i)] = click * 0.8f + hum * 0.35f + air * 0.9f;
    }
    return t;
}

// Taking off on the fan: a swelling whoosh with a flutter of wings.
Track Glide() {
    Track t(size_t(Sec(0.95f)), false);
    Noise nz(11);
    BandPass bp;
    for (long i = 0; i < long(t.size()); ++i) {
        float s = float(i) / kRate;
        float env = SmoothStep01(s / 0.25f) * std::exp(-std::max(0.0f, s - 0.3f) / 0.22f);
        float sweep = 600 + 1300 * std::sin(kPi * std::min(1.0f, s / 0.95f));
        float flutter = 0.7f + 0.3f * std::sin(kTwoPi * 13 * s);
        t.s[size_t(i)] = bp(nz(), sweep, 1.6f) * env * flutter;
    }
    return t;
}

// Steam: a high hiss with a slow flutter and a low rush underneath; two seconds, looped.
Track Steam() {
    Track t(size_t(Sec(2.0f)), true);
    Noise nz(13);
    std::vector<float> n(t.size());
    for (auto& v : n) v = nz();
    OnePole hp(2500), lp(9000), rumble(180);
    std::vector<float> hiss(t.size()), low(t.size());
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < t.size(); ++i) {
            hiss[i] = lp.Low(hp.High(n[i]));
            low[i] = rumble.Low(n[(i * 7) % t.size()]);
        }
    for (size_t i = 0; i < t.size(); ++i) {
        float s = float(i) / kRate;
        // Flutter at whole cycles per loop (1.5 and 4 per second) keeps the seam smooth.
        float flutter = 0.8f + 0.12f * std::sin(kTwoPi * 1.5f * s) + 0.08f * std::sin(kTwoPi * 4 * s + 1);
        t.s[i] = hiss[i] * flutter + low[i] * 2.5f;
    }
    return t;
}

// Metallic tick of a gear tooth.
void GearTick(Track& t, long at, float vel, uint32_t seed) {
    Noise nz(seed);
    for (long i = 0; i < Sec(0.08f); ++i) {
        float s = float(i) / kRate;
        float v = (std::sin(kTwoPi * 2300 * s) * 0.5f + std::sin(kTwoPi * 3400 * s) * 0.3f + nz() * 0.3f) *
                  std::exp(-s / 0.012f);
        t.Add(at + i, v * vel);
    }
}

// The wheel's drive: a low machine hum, six gear ticks a second and a creak each second;
// two seconds, looped.
Track WheelDrive() {
    Track t(size_t(Sec(2.0f)), true);
    for (size_t i = 0; i < t.size(); ++i) {
        float s = float(i) / kRate;
        float hum =
            std::sin(kTwoPi * 55 * s) + 0.5f * std::sin(kTwoPi * 110 * s) + 0.2f * std::sin(kTwoPi * 165 * s);
        t.s[i] = hum * (0.75f + 0.25f * std::sin(kTwoPi * 3 * s)) * 0.25f;
    }
    for (int k = 0; k < 12; ++k) GearTick(t, long(k) * Sec(2.0f) / 12, k % 2 ? 0.35f : 0.5f, 100 + k);
    for (int k = 0; k < 2; ++k) {
        long at = long(k) * Sec(1.0f) + Sec(0.3f);
        float ph = 0;
        for (long i = 0; i < Sec(0.35f); ++i) {
            float s = float(i) / kRate;
            ph += (180 + 60 * std::sin(kPi * s / 0.35f)) / kRate;
            float saw = 2 * (ph - std::floor(ph)) - 1;
            t.Add(at + i, saw * std::sin(kPi * s / 0.35f) * 0.12f);
        }
    }
    return t;
}

// A standing fan switching on: a heavy clunk, a rising rush of air and a two-note chime that
// tells the player it worked.
Track FanOn() {
    Track t(size_t(Sec(1.6f)), false);
    Noise nz(17);
    BandPass bp;
    float ph = 0;
    for (long i = 0; i < long(t.size()); ++i) {
        float s = float(i) / kRate;
        ph += (45 + 40 * std::exp(-s / 0.05f)) / kRate;
        float clunk = std::sin(kTwoPi * ph) * std::exp(-s / 0.08f) +
                      0.3f * std::sin(kTwoPi * 740 * s) * std::exp(-s / 0.05f);
        float rise = SmoothStep01(s / 0.9f) * std::exp(-std::max(0.0f, s - 1.0f) / 0.2f);
        float air = bp(nz(), 400 + 1600 * rise, 0.9f) * rise;
        t.s[size_t(i)] = clunk * 0.8f + air * 0.8f;
    }
    Bell(t, Sec(0.35f), Midi(79), 0.35f, 0.5f);
    Bell(t, Sec(0.55f), Midi(86), 0.35f, 0.7f);
    return t;
}

// The title's click: a bright tick with a little tone.
Track Click() {
    Track t(size_t(Sec(0.16f)), false);
    for (long i = 0; i < long(t.size()); ++i) {
        float s = float(i) / kRate;
        float tick = std::sin(kTwoPi * 3200 * s) * std::exp(-s / 0.004f);
        float tone = std::sin(kTwoPi * 1175 * s) * std::exp(-s / 0.05f) * std::min(1.0f, s / 0.002f);
        t.s[size_t(i)] = tick * 0.6f + tone * 0.6f;
    }
    return t;
}

// A heavy shutter lifting: a clank, a grinding rumble with a rattling chain, and a thud at
// the top.
Track GateOpen() {
    Track t(size_t(Sec(2.6f)), false);
    Noise nz(19);
    OnePole lp(300);
    BandPass bp;
    float ph = 0;
    for (long i = 0; i < long(t.size()); ++i) {
        float s = float(i) / kRate;
        float run = SmoothStep01(s / 0.15f) * (1 - SmoothStep01((s - 2.1f) / 0.2f));
        ph += (42 + 3 * std::sin(kTwoPi * 2 * s)) / kRate;
        float saw = 2 * (ph - std::floor(ph)) - 1;
        float grind = lp.Low(nz()) * 3 + saw * 0.3f;
        float rattle = bp(nz(), 2600, 3) * (0.5f + 0.5f * std::sin(kTwoPi * 9 * s)) * 0.6f;
        t.s[size_t(i)] = (grind + rattle) * run * 0.6f;
    }
    GearTick(t, 0, 1.0f, 7);
    Kick(t, 0, 0.9f);
    Kick(t, Sec(2.2f), 1.0f);
    GearTick(t, Sec(2.2f), 0.8f, 8);
    return t;
}

std::vector<int16_t> Music(std::vector<float> (*render)()) {
    Track t(0, true);
    t.s = render();
    return ToPcm(t, 0.8f);
}

}  // namespace

const std::vector<SoundAsset>& Sounds() {
    static const std::vector<SoundAsset> kSounds = {
        {SoundId::StageMusic, 1, [] { return Music(StageMusic); }},
        {SoundId::TitleMusic, 1, [] { return Music(TitleMusic); }},
        {SoundId::Walk, 1, [] { return ToPcm(Walk(), 0.7f); }},
        {SoundId::Jump, 1, [] { return ToPcm(Jump(), 0.75f); }},
        {SoundId::Fan, 1, [] { return ToPcm(FanLoop(), 0.55f); }},
        {SoundId::FanSwitch, 1, [] { return ToPcm(FanSwitch(), 0.7f); }},
        {SoundId::Glide, 1, [] { return ToPcm(Glide(), 0.7f); }},
        {SoundId::Steam, 1, [] { return ToPcm(Steam(), 0.6f); }},
        {SoundId::Wheel, 1, [] { return ToPcm(WheelDrive(), 0.65f); }},
        {SoundId::GimmickFanSwitch, 1, [] { return ToPcm(FanOn(), 0.8f); }},
        {SoundId::Click, 1, [] { return ToPcm(Click(), 0.7f); }},
        {SoundId::Gate, 1, [] { return ToPcm(GateOpen(), 0.8f); }},
    };
    return kSounds;
}

}  // namespace ag
