#include "dos.h"

#include <dirent.h>
#include <dlfcn.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstring>

#include "event_log.h"
#include "machine.h"
#include "text_font.h"
#include "video_bios.h"

namespace pc {

namespace {

constexpr uint8_t mcb_middle = 'M', mcb_last = 'Z';
constexpr size_t max_name = 127;
constexpr uint32_t max_print = 0x10000;

// A memory control block, one paragraph before the block it describes.
struct Mcb {
    uint8_t kind;
    uint16_t owner;   // PSP of the owner; 0 = free
    uint16_t size;    // paragraphs
};

Mcb read_mcb(Machine& m, uint16_t seg) {
    uint32_t a = uint32_t(seg) << 4;
    return Mcb{m.read8(a), m.read16(a + 1), m.read16(a + 3)};
}

void write_mcb(Machine& m, uint16_t seg, const Mcb& b) {
    uint32_t a = uint32_t(seg) << 4;
    m.write8(a, b.kind);
    m.write16(a + 1, b.owner);
    m.write16(a + 3, b.size);
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

}  // namespace

Dos::Dos(Machine& m) : m_(m), files_(max_handles) {
    write_mcb(m_, arena_start, Mcb{mcb_last, 0, uint16_t(arena_end - arena_start - 1)});
}

Dos::~Dos() {
    for (auto& f : files_)
        if (f.f) std::fclose(f.f);
}

// ---- Output ----

void Dos::print_char(uint8_t ch) {
    VideoBios& bios = m_.video_bios();
    // The cursor is not where the last character left it: a mode set cleared the screen.
    bool cleared = bios.cursor_row() != echo_row_ || bios.cursor_col() != echo_col_;
    bios.teletype(ch);
    echo_row_ = bios.cursor_row();
    echo_col_ = bios.cursor_col();
    std::string utf8;
    append_utf8(utf8, cp437_to_unicode(ch));
    console_ += utf8;
    if (echo_) echo(ch, utf8, cleared);
}

// The terminal's copy has the host's line ends: CR and LF in either order are one.
void Dos::echo(uint8_t ch, const std::string& utf8, bool cleared) {
    auto out = [](const char* s, size_t n) { std::fwrite(s, 1, n, stdout); };
    if (cleared && echo_column_ > 0) {
        out("\n", 1);
        echo_column_ = 0;
        echo_cr_ = false;
    }
    if (ch == '\n') {
        out("\n", 1);
        echo_column_ = 0;
        echo_cr_ = false;
    } else if (ch == '\r') {
        echo_cr_ = echo_column_ > 0;   // at a line's start it changes nothing
    } else {
        if (echo_cr_) {   // a lone CR goes back over the line, as on screen
            out("\r", 1);
            echo_column_ = 0;
            echo_cr_ = false;
        }
        out(utf8.data(), utf8.size());
        ++echo_column_;
    }
}

void Dos::print(const char* text) {
    for (uint32_t i = 0; i < max_print && text[i] != '$'; ++i) print_char(uint8_t(text[i]));
    if (echo_) std::fflush(stdout);
}

// ---- Files ----

bool Dos::resolve(const char* name, std::string& path, uint16_t& error) const {
    std::string n;
    for (size_t i = 0; name[i] && i < max_name; ++i) n += name[i];
    while (!n.empty() && (n.back() == ' ' || n.back() == '\r' || n.back() == '\n')) n.pop_back();
    // A plain name of the current directory only: no drive, no directory, no device path.
    if (n.empty() || n == "." || n == ".." || n.find_first_of("/\\:*?") != std::string::npos) {
        error = dos::path_not_found;
        return false;
    }
    for (unsigned char c : n)
        if (c < 0x20) {
            error = dos::file_not_found;
            return false;
        }
    DIR* dir = opendir(m_.config().dos_dir.c_str());
    if (!dir) {
        error = dos::path_not_found;
        return false;
    }
    bool found = false;
    while (dirent* e = readdir(dir)) {
        if (strcasecmp(e->d_name, n.c_str()) == 0) {
            path = m_.config().dos_dir + "/" + e->d_name;
            struct stat st;
            found = stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
            if (found) break;
        }
    }
    closedir(dir);
    if (!found) error = dos::file_not_found;
    return found;
}

dos::Result Dos::open(const char* name, uint8_t mode) {
    uint8_t access = mode & 7;
    if (access > 2) return {true, dos::invalid_access};
    std::string path;
    uint16_t error;
    if (!resolve(name, path, error)) return {true, error};
    struct stat st;
    bool read_only = stat(path.c_str(), &st) != 0 || (st.st_mode & 0222) == 0;
    if (access != 0 && read_only) return {true, dos::access_denied};
    int handle = -1;
    for (int h = 5; h < max_handles; ++h)
        if (!files_[h].f) {
            handle = h;
            break;
        }
    if (handle < 0) return {true, dos::too_many_open_files};
    FILE* f = std::fopen(path.c_str(), access == 0 ? "rb" : "r+b");
    if (!f) return {true, dos::access_denied};
    files_[handle] = File{f, access != 0};
    return {false, uint16_t(handle)};
}

dos::Result Dos::close(uint16_t handle) {
    if (handle >= max_handles || !files_[handle].f) return {true, dos::invalid_handle};
    std::fclose(files_[handle].f);
    files_[handle] = File{};
    return {false, 0};
}

dos::Result Dos::read(uint16_t handle, uint8_t* buffer, uint16_t count) {
    if (handle >= max_handles || !files_[handle].f) return {true, dos::invalid_handle};
    size_t n = std::fread(buffer, 1, count, files_[handle].f);
    if (n < count && std::ferror(files_[handle].f)) {
        std::clearerr(files_[handle].f);
        return {true, dos::access_denied};
    }
    return {false, uint16_t(n)};
}

dos::Result Dos::read_far(uint16_t handle, FarPtr buffer, uint16_t count) {
    std::vector<uint8_t> tmp(count);
    dos::Result r = read(handle, tmp.data(), count);
    if (r.carry) return r;
    // The transfer stays within the buffer's segment, as DOS's does.
    for (uint16_t i = 0; i < r.ax; ++i)
        m_.write8(FarPtr{uint16_t(buffer.off + i), buffer.seg}.linear(), tmp[i]);
    return r;
}

dos::SeekResult Dos::seek(uint16_t handle, uint8_t method, int32_t offset) {
    if (handle >= max_handles || !files_[handle].f) return {true, 0, dos::invalid_handle};
    if (method > 2) return {true, 0, dos::invalid_function};
    FILE* f = files_[handle].f;
    long base = 0;
    if (method == 1) base = std::ftell(f);
    if (method == 2) {
        std::fseek(f, 0, SEEK_END);
        base = std::ftell(f);
    }
    long target = base + offset;
    if (target < 0 || std::fseek(f, target, SEEK_SET) != 0) return {true, 0, 0x19};
    return {false, uint32_t(target), 0};
}

// ---- Memory ----

bool Dos::arena_ok() const {
    uint16_t seg = arena_start;
    for (int guard = 0; guard < 0x10000; ++guard) {
        Mcb b = read_mcb(m_, seg);
        if (b.kind != mcb_middle && b.kind != mcb_last) return false;
        uint32_t next = uint32_t(seg) + b.size + 1;
        if (b.kind == mcb_last) return next == arena_end;
        if (next >= arena_end) return false;
        seg = uint16_t(next);
    }
    return false;
}

uint16_t Dos::largest_free() const {
    uint16_t largest = 0;
    if (!arena_ok()) return 0;
    for (uint16_t seg = arena_start;;) {
        Mcb b = read_mcb(m_, seg);
        if (b.owner == 0 && b.size > largest) largest = b.size;
        if (b.kind == mcb_last) break;
        seg = uint16_t(seg + b.size + 1);
    }
    return largest;
}

dos::AllocResult Dos::alloc(uint16_t paragraphs) {
    if (!arena_ok()) return {true, 0, dos::arena_trashed, 0};
    for (uint16_t seg = arena_start;;) {
        Mcb b = read_mcb(m_, seg);
        if (b.owner == 0 && b.size >= paragraphs && paragraphs > 0) {
            if (b.size > paragraphs) {
                // Split: the rest stays free behind the new block.
                uint16_t rest = uint16_t(seg + paragraphs + 1);
                write_mcb(m_, rest, Mcb{b.kind, 0, uint16_t(b.size - paragraphs - 1)});
                b.kind = mcb_middle;
                b.size = paragraphs;
            }
            b.owner = psp_ ? psp_ : 8;
            write_mcb(m_, seg, b);
            return {false, uint16_t(seg + 1), 0, 0};
        }
        if (b.kind == mcb_last) break;
        seg = uint16_t(seg + b.size + 1);
    }
    return {true, 0, dos::insufficient_memory, largest_free()};
}

dos::Result Dos::free(uint16_t segment) {
    if (!arena_ok()) return {true, dos::arena_trashed};
    // The block must be one of the chain.
    uint16_t prev = 0;
    for (uint16_t seg = arena_start;;) {
        Mcb b = read_mcb(m_, seg);
        if (seg + 1 == segment) {
            if (b.owner == 0) return {true, dos::invalid_block};
            b.owner = 0;
            write_mcb(m_, seg, b);
            // Merge with the free neighbours.
            if (b.kind == mcb_middle) {
                Mcb next = read_mcb(m_, uint16_t(seg + b.size + 1));
                if (next.owner == 0) {
                    b.kind = next.kind;
                    b.size = uint16_t(b.size + next.size + 1);
                    write_mcb(m_, seg, b);
                }
            }
            if (prev) {
                Mcb p = read_mcb(m_, prev);
                if (p.owner == 0) {
                    p.kind = b.kind;
                    p.size = uint16_t(p.size + b.size + 1);
                    write_mcb(m_, prev, p);
                }
            }
            return {false, 0};
        }
        if (b.kind == mcb_last) break;
        prev = seg;
        seg = uint16_t(seg + b.size + 1);
    }
    return {true, dos::invalid_block};
}

void Dos::free_owned_by(uint16_t psp) {
    for (bool again = true; again;) {
        again = false;
        if (!arena_ok()) return;
        for (uint16_t seg = arena_start;;) {
            Mcb b = read_mcb(m_, seg);
            if (b.owner == psp) {
                free(uint16_t(seg + 1));
                again = true;
                break;
            }
            if (b.kind == mcb_last) break;
            seg = uint16_t(seg + b.size + 1);
        }
    }
}

// ---- Programs ----

int Dos::owner_of_code(const void* fn) const {
    Dl_info info{};
    if (!dladdr(fn, &info) || !info.dli_fbase) return 0;
    for (const Program& p : running_) {
        Dl_info entry{};
        void* sym = dlsym(p.image, "program_entry");
        if (sym && dladdr(sym, &entry) && entry.dli_fbase == info.dli_fbase) return p.owner;
    }
    return 0;
}

bool Dos::run_program(const std::string& name, uint16_t& error) {
    static const uint8_t empty_tail[] = {0, 0x0D};
    dos::Result r = start(name, empty_tail, FarPtr{}, FarPtr{});
    error = r.ax;
    return !r.carry;
}

dos::Result Dos::exec(const char* name, const dos::ExecBlock& block) {
    std::string n;
    for (size_t i = 0; name[i] && i < max_name; ++i) n += name[i];
    dos::Result r = start(n, block.tail, block.fcb1, block.fcb2);
    if (r.carry) {
        std::string shown = n;
        while (!shown.empty() && shown.back() == ' ') shown.pop_back();
        m_.log().exec_failed(shown, r.ax);
    }
    return r;
}

dos::Result Dos::start(const std::string& name, const uint8_t* tail, FarPtr fcb1, FarPtr fcb2) {
    std::string path;
    uint16_t error;
    if (!resolve(name.c_str(), path, error)) return {true, error};
    for (const Program& p : running_)
        if (strcasecmp(p.name.c_str(), path.substr(path.rfind('/') + 1).c_str()) == 0) {
            std::fprintf(stderr, "pc: %s is already running\n", p.name.c_str());
            return {true, dos::insufficient_memory};
        }
    void* image = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!image) return {true, dos::bad_format};
    auto entry = reinterpret_cast<void (*)()>(dlsym(image, "program_entry"));
    if (!entry) {
        dlclose(image);
        return {true, dos::bad_format};
    }
    // The program segment prefix and the environment, in the arena.
    dos::AllocResult env = alloc(1);
    dos::AllocResult psp = alloc(psp_paragraphs);
    if (env.carry || psp.carry) {
        if (!env.carry) free(env.segment);
        if (!psp.carry) free(psp.segment);
        dlclose(image);
        return {true, dos::insufficient_memory};
    }
    for (uint16_t i = 0; i < 16; ++i) m_.write8((uint32_t(env.segment) << 4) + i, 0);
    uint32_t base = uint32_t(psp.segment) << 4;
    for (uint32_t i = 0; i < 256; ++i) m_.write8(base + i, 0);
    m_.write8(base, 0xCD);                       // INT 20h
    m_.write8(base + 1, 0x20);
    m_.write16(base + 2, arena_end);
    m_.write16(base + 0x2C, env.segment);
    for (uint32_t i = 0; i < 16; ++i) {
        m_.write8(base + 0x5C + i, fcb1.seg || fcb1.off ? m_.read8(fcb1.linear() + i) : 0);
        m_.write8(base + 0x6C + i, fcb2.seg || fcb2.off ? m_.read8(fcb2.linear() + i) : 0);
    }
    uint8_t tail_length = tail ? std::min<uint8_t>(tail[0], 126) : 0;
    m_.write8(base + 0x80, tail_length);
    for (uint8_t i = 0; i < tail_length; ++i) m_.write8(base + 0x81 + i, tail[1 + i]);
    m_.write8(base + 0x81 + tail_length, 0x0D);
    // The environment and the PSP belong to the program itself.
    for (uint16_t seg : {env.segment, psp.segment}) {
        uint32_t a = uint32_t(seg - 1) << 4;
        m_.write16(a + 1, psp.segment);
    }

    Program p;
    p.name = path.substr(path.rfind('/') + 1);
    p.image = image;
    p.owner = next_owner_++;
    p.psp = psp.segment;
    p.parent_psp = psp_;
    for (int v = 0; v < 256; ++v) p.vectors_at_start.push_back(m_.vector(uint8_t(v)));
    running_.push_back(p);
    psp_ = p.psp;
    m_.log().start(p.name);

    struct Cleanup {
        Dos& dos;
        bool normal = false;
        ~Cleanup() {
            Program p = dos.running_.back();
            // No vector may still name code of the image that goes away.
            for (int v = 0; v < 256; ++v) {
                FarPtr now = dos.m_.vector(uint8_t(v));
                if (dos.m_.owner_of(now) == p.owner) {
                    dos.m_.set_vector(uint8_t(v), p.vectors_at_start[v]);
                    // A program that ended by itself is at fault; one that was stopped could not put it back.
                    if (normal || dos.m_.config().verbose)
                        std::fprintf(stderr, "pc: %s left vector %02Xh on its code; put back\n", p.name.c_str(), v);
                }
            }
            dos.m_.unregister_owner(p.owner);
            dos.free_owned_by(p.psp);
            dos.running_.pop_back();
            dos.psp_ = p.parent_psp;
            if (normal) dos.m_.log().end(p.name);
            dlclose(p.image);
        }
    } cleanup{*this};
    try {
        entry();
    } catch (const ProgramExit&) {
    }
    cleanup.normal = true;
    return {false, 0};
}

void Dos::terminate(uint8_t code) { throw ProgramExit{code}; }

}  // namespace pc
