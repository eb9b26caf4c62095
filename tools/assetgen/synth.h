// The little synthesiser behind the game's music and sound effects: a loop buffer whose
// writes wrap around (so note tails past the end continue at the start and a loop joins
// without a click), a few instrument voices, filters, a circular reverb and the conversion
// to 16-bit samples. Owned by tools/assetgen; used by music.cpp and sounds.cpp only.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace ag::synth {

constexpr int kRate = 44100;
constexpr float kTwoPi = 6.2831853f;

inline float SmoothStep01(float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3 - 2 * x);
}

inline float Midi(float note) {
    return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}

// Deterministic noise source.
struct Noise {
    uint32_t s;
    explicit Noise(uint32_t seed) : s(seed ? seed : 1) {}
    float operator()() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return float(s & 0xFFFFFF) / float(0x7FFFFF) - 1.0f;
    }
};

// Mono sample buffer. With wrap set, writes past the end land at the start (a loop).
struct Track {
    std::vector<float> s;
    bool wrap = false;
    Track(size_t n, bool loop) : s(n, 0.0f), wrap(loop) {}
    void Add(long i, float v) {
        long n = long(s.size());
        if (wrap) {
            i %= n;
            if (i < 0) i += n;
        } else if (i < 0 || i >= n) {
            return;
        }
        s[size_t(i)] += v;
    }
    size_t size() const { return s.size(); }
};

// Writes one voice sample after another from a start index, wrapping on loops without a
// division per sample.
struct Cursor {
    Track& t;
    long i;
    Cursor(Track& tr, long start) : t(tr), i(start) {
        long n = long(t.s.size());
        if (t.wrap && n > 0) i = ((i % n) + n) % n;
    }
    void Put(float v) {
        long n = long(t.s.size());
        if (i >= 0 && i < n) t.s[size_t(i)] += v;
        if (++i == n && t.wrap) i = 0;
    }
};

// Attack-decay-sustain-release envelope; gate is the held length in seconds.
inline float Adsr(float t, float gate, float a, float d, float sus, float r) {
    if (t < 0) return 0;
    float level;
    if (t < a)
        level = t / a;
    else if (t < a + d)
        level = 1 - (1 - sus) * (t - a) / d;
    else
        level = sus;
    if (t > gate) {
        float held = gate < a ? gate / a : (gate < a + d ? 1 - (1 - sus) * (gate - a) / d : sus);
        float k = (t - gate) / r;
        return k >= 1 ? 0 : held * (1 - k);
    }
    return level;
}

// --- voices ---------------------------------------------------------------------------------

// Sine oscillator by rotation (no sin call per sample); double state keeps it steady.
struct Sine {
    double c, s, cr, sr;
    explicit Sine(double freq, double phase = 0)
        : c(std::cos(phase)),
          s(std::sin(phase)),
          cr(std::cos(kTwoPi * freq / kRate)),
          sr(std::sin(kTwoPi * freq / kRate)) {}
    float operator()() {
        float out = float(s);
        double nc = c * cr - s * sr;
        s = c * sr + s * cr;
        c = nc;
        return out;
    }
};

// Exponential decay with time constant tau seconds, by multiplication.
struct Decay {
    double v = 1, k;
    explicit Decay(double tau) : k(std::exp(-1.0 / (tau * kRate))) {}
    float operator()() {
        float out = float(v);
        v *= k;
        return out;
    }
};

// Fades the last tenth of a voice of n samples so that cutting its tail never clicks.
inline float TailFade(long i, long n) {
    long fadeFrom = n - n / 10;
    return i < fadeFrom ? 1.0f : float(n - i) / float(n - fadeFrom);
}

// Mallet: fundamental plus the bright partial of a wooden bar, short click at the strike.
inline void Marimba(Track& tr, long start, float freq, float vel, float decay = 0.55f) {
    long n = long(decay * 4 * kRate);
    Noise nz(uint32_t(start * 7 + 11));
    Sine p1(freq), p2(freq * 3.93f), p3(freq * 9.2f);
    Decay d1(decay), d2(0.07), d3(0.02), dc(0.004);
    Cursor out(tr, start);
    for (long i = 0; i < n; ++i) {
        float att = std::min(1.0f, float(i) / (0.003f * kRate));
        float v = p1() * d1() + 0.3f * p2() * d2() + 0.08f * p3() * d3();
        if (i < 400) v += 0.05f * nz() * dc();
        out.Put(v * att * vel * TailFade(i, n));
    }
}

// Music box / celesta: a clear bell with a quick shimmer above it.
inline void Bell(Track& tr, long start, float freq, float vel, float decay = 1.4f) {
    long n = long(decay * 3 * kRate);
    Sine p1(freq), p2(freq * 2.0f), p3(freq * 4.07f);
    Cursor out(tr, start);
    Decay d1(decay), d2(decay * 0.4f), d3(0.12);
    for (long i = 0; i < n; ++i) {
        float att = std::min(1.0f, float(i) / (0.002f * kRate));
        float v = p1() * d1() + 0.25f * p2() * d2() + 0.12f * p3() * d3();
        out.Put(v * att * vel * TailFade(i, n));
    }
}

// Round plucked bass; gate ends the note with a short release.
inline void Bass(Track& tr, long start, float freq, float vel, float gate) {
    long n = long((gate + 0.12f) * kRate);
    Sine p1(freq), p2(freq * 2), p3(freq * 3);
    Decay bright(0.12);
    Cursor out(tr, start);
    for (long i = 0; i < n; ++i) {
        float t = float(i) / kRate;
        float env = Adsr(t, gate, 0.006f, 0.25f, 0.55f, 0.1f);
        float b = bright();
        float v = p1() + (0.35f * b + 0.08f) * p2() + 0.18f * b * p3();
        out.Put(v * env * vel);
    }
}

// Warm pad: two detuned saws through a gentle low-pass, slow attack and release.
inline void Pad(Track& tr, long start, float freq, float vel, float gate, float cutoff = 900) {
    long n = long((gate + 0.9f) * kRate);
    float ph1 = 0, ph2 = 0.37f, lp = 0, lp2 = 0;
    float a = 1 - std::exp(-kTwoPi * cutoff / kRate);
    const float step1 = freq * 1.003f / kRate, step2 = freq * 0.997f / kRate;
    Cursor out(tr, start);
    for (long i = 0; i < n; ++i) {
        float t = float(i) / kRate;
        ph1 += step1;
        ph2 += step2;
        if (ph1 >= 1) ph1 -= 1;
        if (ph2 >= 1) ph2 -= 1;
        float raw = (2 * ph1 - 1) + (2 * ph2 - 1);
        lp += a * (raw - lp);
        lp2 += a * (lp - lp2);
        float env = Adsr(t, gate, 0.45f, 0.3f, 0.8f, 0.8f);
        out.Put(lp2 * env * vel * 0.5f);
    }
}

// Breathy flute: sine with a touch of its octave, delayed vibrato, a little breath noise.
inline void Flute(Track& tr, long start, float freq, float vel, float gate) {
    long n = long((gate + 0.25f) * kRate);
    Noise nz(uint32_t(start * 3 + 5));
    float ph = 0, breath = 0;
    for (long i = 0; i < n; ++i) {
        float t = float(i) / kRate;
        float vib =
            1 + 0.004f * std::sin(kTwoPi * 5.2f * t) * std::min(1.0f, std::max(0.0f, (t - 0.18f) * 4));
        ph += freq * vib / kRate;
        ph -= std::floor(ph);
        breath += 0.05f * (nz() - breath);
        float env = Adsr(t, gate, 0.06f, 0.15f, 0.75f, 0.2f);
        float v = std::sin(kTwoPi * ph) + 0.18f * std::sin(2 * kTwoPi * ph) + 0.6f * breath;
        tr.Add(start + i, v * env * vel);
    }
}

// Soft kick, shaker and rim tick for a light groove.
inline void Kick(Track& tr, long start, float vel) {
    long n = long(0.25f * kRate);
    float ph = 0;
    for (long i = 0; i < n; ++i) {
        float t = float(i) / kRate;
        float f = 48 + 70 * std::exp(-t / 0.03f);
        ph += f / kRate;
        tr.Add(start + i, std::sin(kTwoPi * ph) * std::exp(-t / 0.09f) * vel);
    }
}
inline void Shaker(Track& tr, long start, float vel) {
    long n = long(0.07f * kRate);
    Noise nz(uint32_t(start + 99));
    float hp = 0, prev = 0;
    for (long i = 0; i < n; ++i) {
        float t = float(i) / kRate;
        float x = nz();
        hp = 0.85f * (hp + x - prev);
        prev = x;
        float env = std::min(1.0f, t / 0.008f) * std::exp(-t / 0.02f);
        tr.Add(start + i, hp * env * vel);
    }
}
inline void Tick(Track& tr, long start, float vel) {
    long n = long(0.06f * kRate);
    for (long i = 0; i < n; ++i) {
        float t = float(i) / kRate;
        float v = std::sin(kTwoPi * 1750 * t) * 0.6f + std::sin(kTwoPi * 2650 * t) * 0.4f;
        tr.Add(start + i, v * std::exp(-t / 0.012f) * vel);
    }
}

// --- filters and effects --------------------------------------------------------------------

// RBJ band-pass biquad whose centre may change per sample.
struct BandPass {
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    float operator()(float x, float freq, float q) {
        float w = kTwoPi * std::clamp(freq, 20.0f, 18000.0f) / kRate;
        float alpha = std::sin(w) / (2 * q);
        float a0 = 1 + alpha;
        float b0 = alpha / a0, b2 = -alpha / a0, a1 = -2 * std::cos(w) / a0, a2 = (1 - alpha) / a0;
        float y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

struct OnePole {
    float y = 0, a = 1;
    explicit OnePole(float cutoff) : a(1 - std::exp(-kTwoPi * cutoff / kRate)) {}
    float Low(float x) { return y += a * (x - y); }
    float High(float x) { return x - Low(x); }
};

// Schroeder reverb run twice around a loop, keeping the second pass, so that the tail of the
// end rings on into the start exactly as it would in an endless replay.
inline void LoopReverb(Track& tr, float wet, float feedback = 0.8f) {
    static const int kComb[4] = {1309, 1637, 1811, 1933};
    static const int kAll[2] = {221, 75};
    std::vector<std::vector<float>> comb(4), all(2);
    for (int i = 0; i < 4; ++i) comb[i].assign(kComb[i], 0);
    for (int i = 0; i < 2; ++i) all[i].assign(kAll[i], 0);
    int ci[4] = {0, 0, 0, 0}, ai[2] = {0, 0};
    float damp[4] = {0, 0, 0, 0};
    std::vector<float> out(tr.size());
    int passes = tr.wrap ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass)
        for (size_t n = 0; n < tr.size(); ++n) {
            float x = tr.s[n] * 0.25f, y = 0;
            for (int i = 0; i < 4; ++i) {
                float d = comb[i][ci[i]];
                damp[i] += 0.35f * (d - damp[i]);
                comb[i][ci[i]] = x + damp[i] * feedback;
                ci[i] = (ci[i] + 1) % kComb[i];
                y += d;
            }
            for (int i = 0; i < 2; ++i) {
                float d = all[i][ai[i]];
                float v = y + d * 0.5f;
                all[i][ai[i]] = v;
                ai[i] = (ai[i] + 1) % kAll[i];
                y = d - v * 0.5f;
            }
            out[n] = y;
        }
    for (size_t n = 0; n < tr.size(); ++n) tr.s[n] += out[n] * wet;
}

// Scales to the given peak and converts; also fades the ends of one-shot sounds by a few
// samples so they start and stop at silence.
inline std::vector<int16_t> ToPcm(const Track& tr, float peak) {
    float mx = 1e-9f;
    for (float v : tr.s) mx = std::max(mx, std::fabs(v));
    float g = peak / mx;
    std::vector<int16_t> out(tr.size());
    size_t n = tr.size();
    for (size_t i = 0; i < n; ++i) {
        float v = tr.s[i] * g;
        if (!tr.wrap) {
            float edge = std::min(1.0f, std::min(float(i), float(n - 1 - i)) / 64.0f);
            v *= edge;
        }
        out[i] = int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
    }
    return out;
}

}  // namespace ag::synth
