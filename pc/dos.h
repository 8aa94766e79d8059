// DOS: printing, vectors, files of the current directory, the memory arena of
// conventional memory (a chain of memory control blocks), EXEC and terminate.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "pc.h"

namespace pc {

class Machine;

class Dos {
public:
    static constexpr uint16_t arena_start = 0x0800;   // segment of the first memory control block
    static constexpr uint16_t arena_end = 0xA000;     // conventional memory ends here
    static constexpr uint16_t psp_paragraphs = 0x10;
    static constexpr int max_handles = 20;

    explicit Dos(Machine& m);
    ~Dos();

    // ---- Programs ----
    // Runs a program image from the current directory as `pc` does: the first program.
    // Returns false with a DOS error code when it cannot be loaded.
    bool run_program(const std::string& name, uint16_t& error);
    dos::Result exec(const char* name, const dos::ExecBlock& block);
    [[noreturn]] void terminate(uint8_t code);
    uint16_t current_psp() const { return psp_; }
    // The name of the program running now, or empty.
    std::string running_program() const { return running_.empty() ? std::string() : running_.back().name; }
    // Whether the image a function lives in is the one of a running program (its owner id), else 0.
    int owner_of_code(const void* fn) const;

    // ---- Output ----
    void print(const char* text);
    const std::string& console() const { return console_; }   // UTF-8
    void set_echo(bool echo) { echo_ = echo; }

    // ---- Files ----
    dos::Result open(const char* name, uint8_t mode);
    dos::Result close(uint16_t handle);
    dos::Result read(uint16_t handle, uint8_t* buffer, uint16_t count);
    dos::Result read_far(uint16_t handle, FarPtr buffer, uint16_t count);
    dos::SeekResult seek(uint16_t handle, uint8_t method, int32_t offset);
    // The host path of a plain DOS name in the current directory, or an error code.
    bool resolve(const char* name, std::string& path, uint16_t& error) const;

    // ---- Memory ----
    dos::AllocResult alloc(uint16_t paragraphs);
    dos::Result free(uint16_t segment);
    uint16_t largest_free() const;
    void free_owned_by(uint16_t psp);

private:
    struct File {
        FILE* f = nullptr;
        bool writable = false;
    };
    struct Program {
        std::string name;
        void* image = nullptr;
        int owner = 0;
        uint16_t psp = 0;
        uint16_t parent_psp = 0;
        std::vector<FarPtr> vectors_at_start;
    };
    dos::Result start(const std::string& name, const uint8_t* tail, FarPtr fcb1, FarPtr fcb2);
    bool arena_ok() const;
    void print_char(uint8_t ch);
    void echo(uint8_t ch, const std::string& utf8, bool cleared);

    Machine& m_;
    std::vector<File> files_;
    std::vector<Program> running_;
    uint16_t psp_ = 0;
    int next_owner_ = 1;
    std::string console_;
    bool echo_ = true;
    int echo_row_ = 0, echo_col_ = 0;   // where the last character left the cursor
    int echo_column_ = 0;               // characters on the terminal's current line
    bool echo_cr_ = false;              // a CR waits for what follows it
};

}  // namespace pc
