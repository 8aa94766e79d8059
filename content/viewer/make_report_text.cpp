// make_report_text REPORT_TXT OUT_BIN: checks the report's text source and writes `report_text`.
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "report_text.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_report_text REPORT_TXT OUT_BIN\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << argv[1] << ": cannot open\n";
        return 1;
    }
    // The source is taken whole and in binary mode, so the parser gets the file's bytes with line
    // ends unchanged.
    std::ostringstream source;
    source << in.rdbuf();
    try {
        // Parsing comes before the output is opened, because opening truncates it: a report
        // rejected with ReportError leaves an earlier output file as it was.
        const auto text = viewer_content::parse_report(source.str(), argv[1]);
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(text.data()), static_cast<std::streamsize>(text.size()));
        if (!out) {
            std::cerr << argv[2] << ": cannot write\n";
            return 1;
        }
    } catch (const viewer_content::ReportError& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
