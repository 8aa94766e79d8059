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
    // Returns false with a DOS error code when it cannot be loaded (load_error() says why in words).
    bool run_program(const std::string& name, uint16_t& error);
    const std::string& load_error() const { return load_error_; }
    // Whether the program image `name` of folder `dir` loads, as run_program would find and load it;
    // else the DOS error code and the reason in words. Runs nothing.
    static bool image_loads(const std::string& dir, const std::string& name, uint16_t& error, std::string& reason);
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
    // A read-only file of the current directory whose bytes lie in host memory
    // (the caller's, kept until its handles are closed); its name hides a file
    // of the folder. For feeding a program many files fast, as a fuzz target does.
    void set_memory_file(const std::string& name, const uint8_t* data, size_t size);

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
        void (*entry)() = nullptr;
        int owner = 0;
        uint16_t psp = 0;
        uint16_t parent_psp = 0;
        std::vector<FarPtr> vectors_at_start;
    };
    // EXEC in steps: find and load the image, give it its PSP and environment, run it, and unload it.
    dos::Result start(const std::string& name, const uint8_t* tail, FarPtr fcb1, FarPtr fcb2);
    dos::Result load(const std::string& name, Program& p);
    dos::Result make_psp(Program& p, const uint8_t* tail, FarPtr fcb1, FarPtr fcb2);
    void enter(Program& p);
    void leave(bool normal);
    // Visits the memory control blocks in chain order until visit(segment, block, previous segment)
    // returns true; gives the segment it stopped at, or one that no block has for the chain's end or damage.
    template <class Visit>
    uint16_t walk_arena(Visit visit) const;
    bool arena_ok() const;
    void print_char(uint8_t ch);
    void echo(uint8_t ch, const std::string& utf8, bool cleared);

    struct MemoryFile {
        std::string name;
        const uint8_t* data = nullptr;
        size_t size = 0;
    };

    Machine& m_;
    std::vector<File> files_;
    MemoryFile memory_file_;
    std::vector<Program> running_;
    uint16_t psp_ = 0;
    int next_owner_ = 1;
    std::string console_;
    bool echo_ = true;
    std::string load_error_;
    int echo_row_ = 0, echo_col_ = 0;   // where the last character left the cursor
    int echo_column_ = 0;               // characters on the terminal's current line
    bool echo_cr_ = false;              // a CR waits for what follows it
};

}  // namespace pc
