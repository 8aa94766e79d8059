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
// Where a walk of the chain ended when no block stopped it (segments no block can have).
constexpr uint16_t chain_end = 0, chain_damaged = 0xFFFF;
constexpr uint16_t owner_dos = 8;   // the owner of blocks DOS itself holds
constexpr size_t max_name = 127;
constexpr uint32_t max_print = 0x10000;

// The fields of the program segment prefix that DOS fills in, by offset.
namespace psp_field {
constexpr uint32_t int20 = 0x00;         // INT 20h: the old way to terminate
constexpr uint32_t memory_end = 0x02;    // the first segment past the program's memory
constexpr uint32_t environment = 0x2C;   // segment of the environment block
constexpr uint32_t fcb1 = 0x5C;          // the first default FCB
constexpr uint32_t fcb2 = 0x6C;          // the second
constexpr uint32_t tail = 0x80;          // the command tail: a length byte, the text, a carriage return
constexpr uint32_t size = 0x100;
}  // namespace psp_field
constexpr uint32_t fcb_bytes = 16;       // of each FCB the caller names, copied into the PSP
constexpr uint8_t max_tail = 126;
constexpr uint16_t environment_paragraphs = 1;

// A memory control block, one paragraph before the block it describes.
struct Mcb {
    uint8_t kind;
    uint16_t owner;   // PSP of the owner; 0 = free
    uint16_t size;    // paragraphs
};

// The block's header takes five bytes of its paragraph: kind at 0, owner at 1, size at 3. The
// words sit at odd addresses, so the struct cannot simply be copied over them.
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

// The host path of a plain DOS name in a folder: any letter case, trailing blanks dropped.
bool find_file(const std::string& folder, const char* name, std::string& path, uint16_t& error) {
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
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        error = dos::path_not_found;
        return false;
    }
    bool found = false;
    while (dirent* e = readdir(dir)) {
        if (strcasecmp(e->d_name, n.c_str()) == 0) {
            path = folder + "/" + e->d_name;
            struct stat st;
            found = stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
            if (found) break;
        }
    }
    closedir(dir);
    if (!found) error = dos::file_not_found;
    return found;
}

// The reason in words that a name found no program image.
std::string unfound_reason(uint16_t error) {
    return error == dos::file_not_found ? "not found" : "not a plain file name of the current directory";
}

// Loads a program image and finds its entry; else says why not.
bool open_image(const std::string& path, void*& image, void (*&entry)(), std::string& reason) {
    image = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!image) {
        const char* why = dlerror();
        reason = std::string("not a program image (") + (why ? why : "the loader gave no reason") + ")";
        return false;
    }
    entry = reinterpret_cast<void (*)()>(dlsym(image, "program_entry"));
    if (!entry) {
        reason = "not a program image (it has no program_entry)";
        dlclose(image);
        return false;
    }
    return true;
}

// Covers code points up to FFFFh, which is enough for code page 437. The filled square FEh is
// U+25A0 and becomes E2 96 A0.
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
    // One free block spans the whole arena. Its size leaves out its own header: A000h - 0800h - 1
    // = 97FFh paragraphs.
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
    // Only '$' ends the text; a zero byte is printed like any other character. The limit stops a
    // text that lacks its '$' after 65536 characters.
    for (uint32_t i = 0; i < max_print && text[i] != '$'; ++i) print_char(uint8_t(text[i]));
    if (echo_) std::fflush(stdout);
}

// ---- Files ----

bool Dos::resolve(const char* name, std::string& path, uint16_t& error) const {
    return find_file(m_.config().dos_dir, name, path, error);
}

void Dos::set_memory_file(const std::string& name, const uint8_t* data, size_t size) {
    static const uint8_t no_bytes[1] = {};
    memory_file_ = MemoryFile{name, data ? data : no_bytes, data ? size : 0};
}

dos::Result Dos::open(const char* name, uint8_t mode) {
    uint8_t access = mode & 7;
    if (access > 2) return {true, dos::invalid_access};
    bool in_memory = !memory_file_.name.empty() && strcasecmp(name, memory_file_.name.c_str()) == 0;
    std::string path;
    uint16_t error;
    if (!in_memory && !resolve(name, path, error)) return {true, error};
    struct stat st;
    bool read_only = in_memory || stat(path.c_str(), &st) != 0 || (st.st_mode & 0222) == 0;
    if (access != 0 && read_only) return {true, dos::access_denied};
    int handle = -1;
    for (int h = 5; h < max_handles; ++h)
        if (!files_[h].f) {
            handle = h;
            break;
        }
    if (handle < 0) return {true, dos::too_many_open_files};
    FILE* f = in_memory ? fmemopen(const_cast<uint8_t*>(memory_file_.data), memory_file_.size, "rb")
                        : std::fopen(path.c_str(), access == 0 ? "rb" : "r+b");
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
    // A short count alone is success: at the end of the file the caller gets fewer bytes, or 0.
    // Only a stream error fails, and it is cleared so that it does not taint the next read.
    if (n < count && std::ferror(files_[handle].f)) {
        std::clearerr(files_[handle].f);
        return {true, dos::access_denied};
    }
    return {false, uint16_t(n)};
}

dos::Result Dos::read_far(uint16_t handle, FarPtr buffer, uint16_t count) {
    // Reads into a host buffer first, so that a failed read leaves the machine's memory untouched.
    // With offset FFFEh and four bytes, the last two land at offsets 0 and 1.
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
    // The offset is signed and counts from the start, the current position or the end: method 2
    // with -10 in a 1000-byte file gives 990. A target past the end is accepted, one before the
    // start is refused.
    long target = base + offset;
    if (target < 0 || std::fseek(f, target, SEEK_SET) != 0) return {true, 0, 0x19};
    return {false, uint32_t(target), 0};
}

// ---- Memory ----

template <class Visit>
uint16_t Dos::walk_arena(Visit visit) const {
    uint16_t previous = 0;
    for (uint32_t seg = arena_start;;) {
        Mcb b = read_mcb(m_, uint16_t(seg));
        if (b.kind != mcb_middle && b.kind != mcb_last) return chain_damaged;
        uint32_t next = seg + b.size + 1;
        // The last block ends where conventional memory ends; every other one before it.
        if (b.kind == mcb_last ? next != arena_end : next >= arena_end) return chain_damaged;
        if (visit(uint16_t(seg), b, previous)) return uint16_t(seg);
        if (b.kind == mcb_last) return chain_end;
        previous = uint16_t(seg);
        seg = next;
    }
}

bool Dos::arena_ok() const {
    return walk_arena([](uint16_t, const Mcb&, uint16_t) { return false; }) == chain_end;
}

uint16_t Dos::largest_free() const {
    uint16_t largest = 0;
    if (!arena_ok()) return 0;
    walk_arena([&](uint16_t, const Mcb& b, uint16_t) {
        if (b.owner == 0 && b.size > largest) largest = b.size;
        return false;
    });
    return largest;
}

dos::AllocResult Dos::alloc(uint16_t paragraphs) {
    if (!arena_ok()) return {true, 0, dos::arena_trashed, 0};
    uint16_t seg = walk_arena([&](uint16_t, const Mcb& b, uint16_t) {
        return b.owner == 0 && b.size >= paragraphs && paragraphs > 0;
    });
    if (seg == chain_end) return {true, 0, dos::insufficient_memory, largest_free()};
    Mcb b = read_mcb(m_, seg);
    if (b.size > paragraphs) {
        // Split: the rest stays free behind the new block.
        uint16_t rest = uint16_t(seg + paragraphs + 1);
        write_mcb(m_, rest, Mcb{b.kind, 0, uint16_t(b.size - paragraphs - 1)});
        b.kind = mcb_middle;
        b.size = paragraphs;
    }
    b.owner = psp_ ? psp_ : owner_dos;
    write_mcb(m_, seg, b);
    return {false, uint16_t(seg + 1), 0, 0};
}

dos::Result Dos::free(uint16_t segment) {
    if (!arena_ok()) return {true, dos::arena_trashed};
    // The block must be one of the chain.
    uint16_t prev = 0;
    uint16_t seg = walk_arena([&](uint16_t s, const Mcb&, uint16_t previous) {
        prev = previous;
        return s + 1 == segment;
    });
    if (seg == chain_end) return {true, dos::invalid_block};
    Mcb b = read_mcb(m_, seg);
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

void Dos::free_owned_by(uint16_t psp) {
    for (;;) {
        if (!arena_ok()) return;
        uint16_t seg = walk_arena([&](uint16_t, const Mcb& b, uint16_t) { return b.owner == psp; });
        if (seg == chain_end || free(uint16_t(seg + 1)).carry) return;
    }
}

// ---- Programs ----

int Dos::owner_of_code(const void* fn) const {
    Dl_info info{};
    if (!dladdr(fn, &info) || !info.dli_fbase) return 0;
    for (const Program& p : running_) {
        // A function belongs to a program when both its address and the program's `program_entry`
        // lie in an image loaded at the same base. Code outside the running programs gets owner 0.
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
        // The trailing blanks are cut for the log only; `resolve()` does its own trimming for the
        // search.
        std::string shown = n;
        while (!shown.empty() && shown.back() == ' ') shown.pop_back();
        m_.log().exec_failed(shown, r.ax);
    }
    return r;
}

dos::Result Dos::start(const std::string& name, const uint8_t* tail, FarPtr fcb1, FarPtr fcb2) {
    Program p;
    if (dos::Result r = load(name, p); r.carry) return r;
    if (dos::Result r = make_psp(p, tail, fcb1, fcb2); r.carry) {
        dlclose(p.image);
        return r;
    }
    enter(p);
    // Terminate unwinds to here; a power-off passes on through, and the program is gone either way.
    struct Leave {
        Dos& dos;
        bool normal = false;
        ~Leave() { dos.leave(normal); }
    } leave{*this};
    try {
        p.entry();
    } catch (const ProgramExit&) {
    }
    leave.normal = true;
    return {false, 0};
}

dos::Result Dos::load(const std::string& name, Program& p) {
    std::string path;
    uint16_t error;
    if (!resolve(name.c_str(), path, error)) {
        load_error_ = unfound_reason(error);
        return {true, error};
    }
    p.name = path.substr(path.rfind('/') + 1);
    for (const Program& running : running_)
        if (strcasecmp(running.name.c_str(), p.name.c_str()) == 0) {
            std::fprintf(stderr, "pc: %s is already running\n", running.name.c_str());
            load_error_ = "already running";
            return {true, dos::insufficient_memory};
        }
    if (!open_image(path, p.image, p.entry, load_error_)) return {true, dos::bad_format};
    return {false, 0};
}

dos::Result Dos::make_psp(Program& p, const uint8_t* tail, FarPtr fcb1, FarPtr fcb2) {
    dos::AllocResult env = alloc(environment_paragraphs);
    dos::AllocResult psp = alloc(psp_paragraphs);
    if (env.carry || psp.carry) {
        if (!env.carry) free(env.segment);
        if (!psp.carry) free(psp.segment);
        load_error_ = "not enough memory";
        return {true, dos::insufficient_memory};
    }
    // An empty environment.
    for (uint32_t i = 0; i < environment_paragraphs * 16u; ++i) m_.write8((uint32_t(env.segment) << 4) + i, 0);
    uint32_t base = uint32_t(psp.segment) << 4;
    for (uint32_t i = 0; i < psp_field::size; ++i) m_.write8(base + i, 0);
    m_.write8(base + psp_field::int20, 0xCD);
    m_.write8(base + psp_field::int20 + 1, 0x20);
    m_.write16(base + psp_field::memory_end, arena_end);
    m_.write16(base + psp_field::environment, env.segment);
    for (uint32_t i = 0; i < fcb_bytes; ++i) {
        m_.write8(base + psp_field::fcb1 + i, fcb1.seg || fcb1.off ? m_.read8(fcb1.linear() + i) : 0);
        m_.write8(base + psp_field::fcb2 + i, fcb2.seg || fcb2.off ? m_.read8(fcb2.linear() + i) : 0);
    }
    uint8_t tail_length = tail ? std::min<uint8_t>(tail[0], max_tail) : 0;
    m_.write8(base + psp_field::tail, tail_length);
    for (uint8_t i = 0; i < tail_length; ++i) m_.write8(base + psp_field::tail + 1 + i, tail[1 + i]);
    m_.write8(base + psp_field::tail + 1 + tail_length, 0x0D);
    // The environment and the PSP belong to the program itself.
    for (uint16_t seg : {env.segment, psp.segment}) {
        Mcb b = read_mcb(m_, uint16_t(seg - 1));
        b.owner = psp.segment;
        write_mcb(m_, uint16_t(seg - 1), b);
    }
    p.psp = psp.segment;
    return {false, 0};
}

void Dos::enter(Program& p) {
    p.owner = next_owner_++;
    p.parent_psp = psp_;
    for (int v = 0; v < 256; ++v) p.vectors_at_start.push_back(m_.vector(uint8_t(v)));
    running_.push_back(p);
    psp_ = p.psp;
    m_.log().start(p.name);
}

void Dos::leave(bool normal) {
    Program p = running_.back();
    // No vector may still name code of the image that goes away.
    for (int v = 0; v < 256; ++v) {
        FarPtr now = m_.vector(uint8_t(v));
        if (m_.owner_of(now) == p.owner) {
            m_.set_vector(uint8_t(v), p.vectors_at_start[v]);
            // A program that ended by itself is at fault; one that was stopped could not put it back.
            if (normal || m_.config().verbose)
                std::fprintf(stderr, "pc: %s left vector %02Xh on its code; put back\n", p.name.c_str(), v);
        }
    }
    m_.unregister_owner(p.owner);
    free_owned_by(p.psp);
    running_.pop_back();
    psp_ = p.parent_psp;
    if (normal) m_.log().end(p.name);
    dlclose(p.image);
}

bool Dos::image_loads(const std::string& dir, const std::string& name, uint16_t& error, std::string& reason) {
    std::string path;
    if (!find_file(dir, name.c_str(), path, error)) {
        reason = unfound_reason(error);
        return false;
    }
    void* image = nullptr;
    void (*entry)() = nullptr;
    if (!open_image(path, image, entry, reason)) {
        error = dos::bad_format;
        return false;
    }
    dlclose(image);
    return true;
}

// The exception is caught in the innermost `start()`, so only the program running now ends and its
// parent goes on after its EXEC.
void Dos::terminate(uint8_t code) { throw ProgramExit{code}; }

}  // namespace pc
