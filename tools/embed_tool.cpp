// embed_tool SYMBOL INPUT OUTPUT.cpp: writes INPUT's bytes as a C++ array.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: embed_tool SYMBOL INPUT OUTPUT.cpp\n");
        return 2;
    }
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "embed_tool: cannot read %s\n", argv[2]);
        return 1;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    FILE* out = std::fopen(argv[3], "w");
    if (!out) return 1;
    std::fprintf(out, "// Generated from %s.\n", argv[2]);
    // A const at namespace scope has internal linkage in C++; these extern declarations let other
    // files link to both names.
    std::fprintf(out, "extern const unsigned char %s[];\nextern const unsigned long %s_size;\n", argv[1], argv[1]);
    std::fprintf(out, "const unsigned long %s_size = %zu;\n", argv[1], bytes.size());
    // A zero-length array is not valid C++, so an empty input gets one zero element while its size
    // still reads 0.
    std::fprintf(out, "alignas(16) const unsigned char %s[%zu] = {\n", argv[1], bytes.empty() ? 1 : bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i)
        std::fprintf(out, "%u%s", bytes[i], (i % 32 == 31) ? ",\n" : ",");
    std::fprintf(out, "};\n");
    // Buffered text may reach the disk only at fclose, so its result decides the exit code.
    return std::fclose(out) == 0 ? 0 : 1;
}
