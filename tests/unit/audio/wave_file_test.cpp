/*
 * Checks the wave reader against small RIFF files built in memory: layouts it accepts, files it
 * refuses, and files cut off inside their samples. Tables hold the cases, and most run twice,
 * through Open on a disk file and through OpenMemory on the same bytes, with the same results
 * expected. The last tests read in pieces and reuse one reader for several files.
 */
#include "audio/wave_file.h"

#include <gtest/gtest.h>

#include "unit/audio/wave_bytes.h"

namespace {

using namespace wavebytes;

// Every file is tried from disk and from memory: both must agree.
enum class Source { File, Memory };

// The file is written for both sources and its name handed to both, so messages must start with
// the same path. Each call overwrites the file of the last.
bool OpenVia(Source source, WaveFile& wave, const TempDir& dir, const std::string& bytes) {
    std::string name = dir.Write("case.wav", bytes);
    return source == Source::File ? wave.Open(name) : wave.OpenMemory(name, bytes);
}

// Asks for all that is left and trims to what was delivered, so a short read shows up as a shorter
// string. The reader is at its end afterwards.
std::string ReadAll(WaveFile& wave) {
    std::string out(wave.dataRemaining, '\0');
    uint32_t got = 0;
    EXPECT_TRUE(wave.Read(wave.dataRemaining, reinterpret_cast<uint8_t*>(out.data()), &got));
    out.resize(got);
    return out;
}

// What a good file must yield. `extra` holds the bytes after the format's count field, without the
// count, and `data` leaves out any pad byte.
struct Accepted {
    const char* name;
    std::string bytes;
    uint16_t tag;
    uint16_t channels;
    std::string extra;
    std::string data;
};

TEST(WaveFile, OpensEveryAcceptedLayout) {
    const std::string data = Bytes(8, 0x10);
    const std::string odd = Bytes(7, 0x20);
    const std::string fmt = Pcm16Fmt(2, 22050);
    // Chunks may come in either order and unknown ones are skipped, including the pad after an odd
    // size. In the odd data case the RIFF size is 4 for "WAVE", 24 for the format chunk, 8 for the
    // data header and 8 for 7 bytes plus pad. The format with "xyz" is 16 + 2 + 3 = 21 bytes, so
    // it is padded as well.
    const Accepted cases[] = {
        {"fmt then data", Riff(fmt + Chunk("data", data)), 1, 2, "", data},
        {"data before fmt", Riff(Chunk("data", data) + fmt), 1, 2, "", data},
        {"LIST between", Riff(fmt + Chunk("LIST", "INFOISFT" + Le32(4) + "test") + Chunk("data", data)), 1, 2,
         "", data},
        {"odd chunk padded", Riff(Chunk("junk", "abc") + fmt + Chunk("data", data)), 1, 2, "", data},
        // The RIFF size counts the pad byte the file lacks.
        {"odd data, no pad at end", "RIFF" + Le32(4 + 24 + 8 + 8) + "WAVE" + fmt + Chunk("data", odd, false),
         1, 2, "", odd},
        {"non-PCM, 18 bytes, count 0", Riff(Chunk("fmt ", FormatBlock(3, 1, 8000, 32) + Le16(0)) +
                                            Chunk("data", data)), 3, 1, "", data},
        {"non-PCM with extra bytes", Riff(Chunk("fmt ", FormatBlock(0xfffe, 1, 8000, 16) + Le16(3) + "xyz") +
                                          Chunk("data", data)), 0xfffe, 1, "xyz", data},
        {"PCM with a longer fmt", Riff(Chunk("fmt ", FormatBlock(1, 1, 8000, 16) + Le16(0)) +
                                       Chunk("data", data)), 1, 1, "", data},
    };
    TempDir dir("wave");
    for (const Accepted& c : cases) {
        for (Source source : {Source::File, Source::Memory}) {
            SCOPED_TRACE(std::string(c.name) + (source == Source::File ? " (file)" : " (memory)"));
            // A new reader for each run, so nothing from the case before can make this one pass.
            WaveFile wave;
            ASSERT_TRUE(OpenVia(source, wave, dir, c.bytes)) << wave.error();
            EXPECT_EQ(wave.format.formatTag, c.tag);
            EXPECT_EQ(wave.format.channels, c.channels);
            EXPECT_EQ(std::string(wave.format.extra.begin(), wave.format.extra.end()), c.extra);
            EXPECT_EQ(wave.dataSize, c.data.size());
            EXPECT_EQ(ReadAll(wave), c.data);
            // A missing last pad byte is not a cut: no warning for it.
            EXPECT_EQ(wave.warning(), "");
        }
    }
}

// Two channels of 16 bits make frames of 4 bytes, and 44100 frames a second make 176400 bytes.
TEST(WaveFile, ReadsFormatFields) {
    TempDir dir("wave");
    WaveFile wave;
    ASSERT_TRUE(wave.Open(dir.Write("f.wav", Riff(Pcm16Fmt(2, 44100) + Chunk("data", Bytes(4))))));
    EXPECT_EQ(wave.format.samplesPerSec, 44100u);
    EXPECT_EQ(wave.format.avgBytesPerSec, 176400u);
    EXPECT_EQ(wave.format.blockAlign, 4);
    EXPECT_EQ(wave.format.bitsPerSample, 16);
}

// `reason` is a part of the expected message; the path in front is checked apart.
struct Refused {
    const char* name;
    std::string bytes;
    const char* reason;
};

TEST(WaveFile, RefusesBrokenFilesWithTheReason) {
    const std::string fmt = Pcm16Fmt();
    const std::string data = Chunk("data", Bytes(10));
    const std::string whole = Riff(fmt + data);
    // Offsets in the messages count from the start of the file. The first chunk is at 12, and
    // after 8 bytes of header and 16 of format the next is at 36. A cut at 24 leaves 24 - 20 = 4
    // bytes of the format; one at 28 with data first leaves 8 of 10. Unprintable id bytes are
    // shown as question marks.
    const Refused cases[] = {
        {"empty", "", "not a RIFF WAVE file"},
        {"RIFX", "RIFX" + whole.substr(4), "not a RIFF WAVE file"},
        {"AVI form", "RIFF" + Le32(4) + "AVI ", "not a RIFF WAVE file"},
        {"header cut", whole.substr(0, 10), "not a RIFF WAVE file"},
        {"no fmt", Riff(data), "no 'fmt ' chunk"},
        {"no data", Riff(fmt), "no 'data' chunk"},
        {"fmt of 14 bytes", Riff(Chunk("fmt ", FormatBlock(1, 1, 8000, 16).substr(0, 14)) + data),
         "'fmt ' chunk is 14 bytes, needs at least 16"},
        {"non-PCM without count", Riff(Chunk("fmt ", FormatBlock(2, 1, 8000, 4)) + data),
         "too short for its extra-size field"},
        {"extra bytes missing", Riff(Chunk("fmt ", FormatBlock(2, 1, 8000, 4) + Le16(4) + "ab") + data),
         "too short for its 4 extra bytes"},
        // Cut inside the first sample frame: nothing to play.
        {"data cut before a whole frame", Riff(Pcm16Fmt(2) + Chunk("data", Bytes(8))).substr(0, 44 + 3),
         "cut short: its 'data' chunk claims 8 bytes but only 3 arrived, not one whole sample frame"},
        // With "data" first, the cut took the format away.
        {"data first, cut", Riff(Chunk("data", Bytes(10)) + fmt).substr(0, 28),
         "chunk 'data' at byte 12 claims 10 bytes but only 8 are left"},
        {"cut inside fmt", whole.substr(0, 24), "chunk 'fmt ' at byte 12 claims 16 bytes but only 4"},
        {"LIST overruns", Riff(fmt + "LIST" + Le32(1000) + "INFO" + data),
         "chunk 'LIST' at byte 36 claims 1000"},
        {"binary chunk id", Riff(fmt + std::string("\x01\x02\x03\x04", 4) + Le32(99)),
         "chunk '\?\?\?\?' at byte 36"},
    };
    TempDir dir("wave");
    for (const Refused& c : cases) {
        for (Source source : {Source::File, Source::Memory}) {
            SCOPED_TRACE(std::string(c.name) + (source == Source::File ? " (file)" : " (memory)"));
            WaveFile wave;
            EXPECT_FALSE(OpenVia(source, wave, dir, c.bytes));
            EXPECT_NE(wave.error().find(dir.Path("case.wav") + ": "), std::string::npos) << wave.error();
            EXPECT_NE(wave.error().find(c.reason), std::string::npos) << wave.error();
            // A refusal must leave the reader closed and empty, with no half-read format behind.
            EXPECT_FALSE(wave.isOpen());
            EXPECT_EQ(wave.format.channels, 0);
            EXPECT_EQ(wave.dataRemaining, 0u);
            uint8_t byte;
            // Starts at 7 so that the 0 below proves Read sets the count even when it fails.
            uint32_t got = 7;
            EXPECT_FALSE(wave.Read(1, &byte, &got));
            EXPECT_EQ(got, 0u);
        }
    }
}

// One reader takes both failures in turn, and the second message must replace the first.
TEST(WaveFile, RefusesWhatIsNotAReadableFile) {
    TempDir dir("wave");
    WaveFile wave;
    EXPECT_FALSE(wave.Open(dir.Path("missing.wav")));
    EXPECT_EQ(wave.error(), dir.Path("missing.wav") + ": file not found");
    std::filesystem::create_directory(dir.Path("folder.wav"));
    EXPECT_FALSE(wave.Open(dir.Path("folder.wav")));
    EXPECT_EQ(wave.error(), dir.Path("folder.wav") + ": is a folder, not a file");
    EXPECT_FALSE(wave.isOpen());
}

// One file, cut. `dataArrived` is what the cut leaves and `played` is that rounded down to whole
// frames; they are equal when the cut falls between frames.
struct Cut {
    const char* name;
    std::string whole;  // the file as written
    size_t dataArrived;  // bytes of its 12-byte "data" chunk left after the cut
    size_t played;
    const char* warning;
};

// A file cut off inside its samples plays the whole sample frames that arrived.
TEST(WaveFile, ACutDataChunkPlaysTheWholeFramesThatArrived) {
    const std::string data = Bytes(12, 0x30);
    const std::string mono = Riff(Pcm16Fmt(1) + Chunk("data", data));  // frames of 2 bytes
    const std::string stereo = Riff(Pcm16Fmt(2) + Chunk("data", data));  // frames of 4 bytes
    // With 4-byte frames, 7 bytes hold one frame and 11 hold two, so 4 and 8 are played. Losing
    // only the last byte costs the whole last frame.
    const Cut cases[] = {
        {"mono, cut between frames", mono, 6, 6, "claims 12 bytes but only 6 arrived; playing those"},
        {"mono, cut inside a frame", mono, 7, 6,
         "claims 12 bytes but only 7 arrived; playing the 6 that make whole sample frames"},
        {"stereo, cut inside a frame", stereo, 7, 4,
         "claims 12 bytes but only 7 arrived; playing the 4 that make whole sample frames"},
        {"the last byte missing", stereo, 11, 8,
         "claims 12 bytes but only 11 arrived; playing the 8 that make whole sample frames"},
    };
    TempDir dir("wave");
    for (const Cut& c : cases) {
        for (Source source : {Source::File, Source::Memory}) {
            SCOPED_TRACE(std::string(c.name) + (source == Source::File ? " (file)" : " (memory)"));
            const size_t dataStart = 44;  // RIFF header, 24 bytes of "fmt ", the "data" header
            WaveFile wave;
            // For example 44 + 7 = 51 bytes stay, while the sizes in the headers still tell of the
            // whole file.
            ASSERT_TRUE(OpenVia(source, wave, dir, c.whole.substr(0, dataStart + c.dataArrived))) << wave.error();
            EXPECT_EQ(wave.warning(), dir.Path("case.wav") + ": cut short: its 'data' chunk " + c.warning);
            // The size is what can be played, not the 12 the chunk claims, so callers can size a
            // buffer by it.
            EXPECT_EQ(wave.dataSize, c.played);
            EXPECT_EQ(ReadAll(wave), data.substr(0, c.played));
        }
    }
}

// Read gives what is left when asked for more, and at the end succeeds with a count of 0. That is
// how a finished file differs from a closed one, where Read returns false.
TEST(WaveFile, ReadsInPiecesAndThenReturnsNothing) {
    TempDir dir("wave");
    const std::string data = Bytes(10, 0x40);
    WaveFile wave;
    ASSERT_TRUE(wave.Open(dir.Write("p.wav", Riff(Pcm16Fmt() + Chunk("data", data) + Chunk("LIST", "tail")))));
    struct Step {
        uint32_t ask, got, remaining;
    };
    // Of 10 bytes, two reads of 4 leave 2, so the third gets 2 of the 4 it asks for. Asking for 0
    // moves nothing, and the end can be read twice.
    const Step steps[] = {{4, 4, 6}, {0, 0, 6}, {4, 4, 2}, {4, 2, 0}, {4, 0, 0}, {4, 0, 0}};
    std::string read;
    for (const Step& s : steps) {
        uint8_t buffer[8] = {};
        // Starts at 99 so that a count left unwritten cannot pass.
        uint32_t got = 99;
        ASSERT_TRUE(wave.Read(s.ask, buffer, &got));
        EXPECT_EQ(got, s.got);
        EXPECT_EQ(wave.dataRemaining, s.remaining);
        read.append(reinterpret_cast<char*>(buffer), got);
    }
    EXPECT_EQ(read, data);  // nothing of the chunk after "data" leaks in
}

// The first file carries two extra format bytes and the second none, so a leftover "ab" would show
// that Open does not clear the old format.
TEST(WaveFile, OpenReplacesThePreviousFile) {
    TempDir dir("wave");
    WaveFile wave;
    ASSERT_TRUE(wave.Open(dir.Write("a.wav", Riff(Chunk("fmt ", FormatBlock(2, 1, 8000, 4) + Le16(2) + "ab") +
                                                   Chunk("data", Bytes(6))))));
    ASSERT_TRUE(wave.Open(dir.Write("b.wav", MonoWave(1))));
    EXPECT_EQ(wave.format.formatTag, 1);
    EXPECT_TRUE(wave.format.extra.empty());
    // One mono 16-bit sample is 2 bytes.
    EXPECT_EQ(wave.dataRemaining, 2u);
    // A failed Open also lets go of the file before it: the size falls from 2 to 0.
    EXPECT_FALSE(wave.Open(dir.Path("none.wav")));
    EXPECT_TRUE(wave.format.extra.empty());
    EXPECT_EQ(wave.dataSize, 0u);
}

}  // namespace
