// What the content generators need around libimagequant: owning pointers,
// and one thread for repeatable results.
#pragma once

#include <dlfcn.h>
#include <libimagequant.h>

#include <memory>

namespace quantiser {

// libimagequant runs its k-means and remapping under OpenMP; with more than one thread the order of
// its floating-point sums can vary between runs. Its OpenMP runtime is loaded with it, so ask that
// for one thread.
inline void single_thread() {
    using SetThreads = void (*)(int);
    if (auto set = reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, "omp_set_num_threads"))) set(1);
}

struct Deleter {
    void operator()(liq_attr* p) const { liq_attr_destroy(p); }
    void operator()(liq_image* p) const { liq_image_destroy(p); }
    void operator()(liq_result* p) const { liq_result_destroy(p); }
};
template <class T>
using Ptr = std::unique_ptr<T, Deleter>;

}  // namespace quantiser
