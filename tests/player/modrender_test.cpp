// modrender end to end: the row clock it prints and the pitch of a note.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "../support/run_output.h"
#include "support.h"

namespace {

std::string run(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    EXPECT_EQ(pclose(p), 0) << command;
    return out;
}

std::vector<int16_t> wav_samples(const std::string& path, uint32_t& rate, uint16_t& channels) {
    const std::string bytes = test_support::read_file(path);
    std::vector<int16_t> samples;
    if (bytes.size() < 44) return samples;
    std::memcpy(&channels, &bytes[22], 2);
    std::memcpy(&rate, &bytes[24], 4);
    samples.resize((bytes.size() - 44) / 2);
    std::memcpy(samples.data(), &bytes[44], samples.size() * 2);
    return samples;
}

TEST(Modrender, RowsAndPitch) {
    test::TempDir dir;
    // One looped 32-point cycle of a sine, C-2 (period 428) at finetune 0 on
    // channel 0, speed 3 from row 1 on.
    ModBuilder b;
    ModSample& s = b.sample(1);
    s.length_words = 16;
    s.loop_start = 0;
    s.loop_length = 16;
    for (int i = 0; i < 32; ++i) s.data.push_back(uint8_t(int8_t(std::lround(100 * std::sin(2 * M_PI * i / 32)))));
    b.cell(0, 0, 0, 1, 428);
    b.cell(0, 1, 1, 0, 0, 0xF, 0x03);
    dir.write("tone.mod", b.bytes());
    std::string wav = dir.path() + "/tone.wav";
    std::string rows = run(std::string(MODRENDER) + " --seconds 3 --rows " + dir.path() + "/tone.mod " + wav);

    // Six ticks of 20 interrupts for row 0, then three ticks a row.
    std::istringstream lines(rows);
    std::string line;
    std::vector<std::string> first;
    while (std::getline(lines, line) && first.size() < 4) first.push_back(line);
    EXPECT_EQ(first, (std::vector<std::string>{"21 0 0 0", "141 0 0 1", "201 0 0 2", "261 0 0 3"}));

    uint32_t rate = 0;
    uint16_t channels = 0;
    std::vector<int16_t> pcm = wav_samples(wav, rate, channels);
    EXPECT_EQ(rate, 44100u);
    EXPECT_EQ(channels, 2);
    EXPECT_NEAR(double(pcm.size()) / 2, 3 * 44100, 44100 * 0.01);
    // 8363 Hz at the card's 30870 Hz: 276 / 1024 x 30870 = 8320 points a
    // second, 260 cycles of 32 points. Voice 0 stands left (pan 1).
    int up = 0;
    for (size_t i = 44100 + 1; i < 2 * 44100 && 2 * i < pcm.size(); ++i) up += pcm[2 * (i - 1)] < 0 && pcm[2 * i] >= 0;
    EXPECT_NEAR(up, 260, 2);
}

}  // namespace
