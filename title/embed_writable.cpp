// embed_writable INPUT OUTPUT.cpp: defines `title_data` from INPUT's bytes as a
// writable array, checked against the size the show expects.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: embed_writable INPUT OUTPUT.cpp\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "embed_writable: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    FILE* out = std::fopen(argv[2], "w");
    if (!out) return 1;
    std::fprintf(out, "// Generated from %s.\n#include \"title_data.h\"\n\n", argv[1]);
    // A wrong size must stop the build of the generated file: a shorter list would otherwise
    // compile, with the rest of the array filled with zeros.
    std::fprintf(out, "static_assert(title::data_bytes == %zu, \"the pictures are not the size the show stores\");\n",
                 bytes.size());
    std::fprintf(out, "alignas(16) uint8_t title_data[title::data_bytes] = {\n");
    // Breaks the line after every 32 values; the comma left after the last one is allowed in an
    // initialiser.
    for (size_t i = 0; i < bytes.size(); ++i) std::fprintf(out, "%u%s", bytes[i], (i % 32 == 31) ? ",\n" : ",");
    std::fprintf(out, "};\n");
    // Buffered output may reach the disk only here, so a failed close also returns 1.
    return std::fclose(out) == 0 ? 0 : 1;
}
