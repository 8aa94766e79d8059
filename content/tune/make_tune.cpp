// make_tune SCORE OUTPUT [--samples DIR] [--xmp-copy FILE]
// Synthesizes the instruments, reads the score and writes the module. With --samples it also
// writes every instrument as a WAV file at the rate it was made for, looped ones played
// through their loop for two seconds. With --xmp-copy it writes the module once more with the
// restart byte 7Fh: xmp takes a module with any other restart byte for a Noisetracker one and
// drops its E commands, so this copy is the one to preview with xmp.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "instruments.h"
#include "mod_file.h"
#include "notes.h"
#include "score.h"

namespace {

void put32(std::ofstream& f, uint32_t v) {
    for (int i = 0; i < 4; ++i) f.put(static_cast<char>(v >> (8 * i)));
}
void put16(std::ofstream& f, uint16_t v) {
    f.put(static_cast<char>(v));
    f.put(static_cast<char>(v >> 8));
}

bool write_preview(const std::string& path, const tune::Instrument& in) {
    std::vector<uint8_t> pcm;
    for (int8_t v : in.data) pcm.push_back(static_cast<uint8_t>(v + 128));
    const uint32_t rate = static_cast<uint32_t>(tune::note_rate(in.natural_note));
    if (in.loop_length > 2) {
        pcm.resize(in.loop_start + in.loop_length);
        while (pcm.size() < 2 * rate)
            for (int i = 0; i < in.loop_length; ++i)
                pcm.push_back(static_cast<uint8_t>(in.data[in.loop_start + i] + 128));
    }
    std::ofstream f(path, std::ios::binary);
    f.write("RIFF", 4);
    put32(f, 36 + static_cast<uint32_t>(pcm.size()));
    f.write("WAVEfmt ", 8);
    put32(f, 16);
    put16(f, 1);
    put16(f, 1);
    put32(f, rate);
    put32(f, rate);
    put16(f, 1);
    put16(f, 8);
    f.write("data", 4);
    put32(f, static_cast<uint32_t>(pcm.size()));
    f.write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(pcm.size()));
    return static_cast<bool>(f);
}

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) std::cerr << path << ": cannot write\n";
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    std::string samples_dir, xmp_copy;
    bool usage = argc < 3 || argc % 2 == 0;
    for (int i = 3; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--samples")
            samples_dir = argv[i + 1];
        else if (std::string(argv[i]) == "--xmp-copy")
            xmp_copy = argv[i + 1];
        else
            usage = true;
    }
    if (usage) {
        std::cerr << "usage: make_tune SCORE OUTPUT [--samples DIR] [--xmp-copy FILE]\n";
        return 2;
    }
    std::ifstream score_file(argv[1]);
    if (!score_file) {
        std::cerr << argv[1] << ": cannot read\n";
        return 1;
    }
    std::stringstream text;
    text << score_file.rdbuf();

    tune::Module module;
    module.title = "px27 party report";
    module.samples = tune::make_instruments();
    std::vector<std::string> names;
    for (const auto& s : module.samples) names.push_back(s.name);
    try {
        tune::Song song = tune::parse_score(text.str(), names);
        module.patterns = std::move(song.patterns);
        module.orders = std::move(song.orders);
        module.restart = song.restart;
        std::vector<uint8_t> bytes = tune::encode_module(module);
        if (!write_file(argv[2], bytes)) return 1;
        if (!xmp_copy.empty()) {
            bytes[951] = 0x7F;
            if (!write_file(xmp_copy, bytes)) return 1;
        }
    } catch (const tune::ScoreError& e) {
        std::cerr << argv[1] << ": " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << argv[2] << ": " << e.what() << "\n";
        return 1;
    }
    if (!samples_dir.empty())
        for (size_t i = 0; i < module.samples.size(); ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "/%02zu_%s.wav", i + 1, module.samples[i].name.c_str());
            if (!write_preview(samples_dir + name, module.samples[i])) {
                std::cerr << samples_dir << name << ": cannot write\n";
                return 1;
            }
        }
    return 0;
}
