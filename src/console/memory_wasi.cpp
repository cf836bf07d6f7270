// Memory in the web page's build (WASI). The game allocates only as it
// starts, and for good: wasi-libc's copy of the environment, and the C and
// C++ runtimes' records of what to do at exit; a few hundred bytes, none
// freed before the end. A bump allocator over the memory after the game's
// own data, grown a page at a time, gives them that for some hundred bytes
// of code, where wasi-libc's dlmalloc takes eight kilobytes of the .wasm.
// free() keeps nothing for later; realloc() copies.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" unsigned char __heap_base; // where wasm-ld ends the game's data and stack

namespace {

constexpr std::size_t page_size = 65536;
constexpr std::size_t alignment = alignof(std::max_align_t);

std::uintptr_t next_free = 0; // 0 until the first allocation
std::uintptr_t memory_end = 0;

// `size` bytes aligned to `align` (a power of two), with the size kept just
// before them for realloc(); nothing where the memory cannot grow enough.
void* bump(std::size_t size, std::size_t align) {
    if (next_free == 0) {
        next_free = reinterpret_cast<std::uintptr_t>(&__heap_base);
        memory_end = __builtin_wasm_memory_size(0) * page_size;
    }
    if (align < alignment) align = alignment;
    const std::uintptr_t block = (next_free + sizeof(std::size_t) + align - 1) & ~(align - 1);
    if (size > SIZE_MAX - block) {
        errno = ENOMEM;
        return nullptr;
    }
    const std::uintptr_t after = block + size;
    if (after > memory_end) {
        const std::size_t pages = (after - memory_end + page_size - 1) / page_size;
        if (__builtin_wasm_memory_grow(0, pages) == SIZE_MAX) {
            errno = ENOMEM;
            return nullptr;
        }
        memory_end += pages * page_size;
    }
    reinterpret_cast<std::size_t*>(block)[-1] = size;
    next_free = after;
    return reinterpret_cast<void*>(block);
}

} // namespace

extern "C" {

void* malloc(std::size_t size) {
    return bump(size, alignment);
}

void free(void*) {}

void* calloc(std::size_t count, std::size_t size) {
    if (size != 0 && count > SIZE_MAX / size) {
        errno = ENOMEM;
        return nullptr;
    }
    void* block = bump(count * size, alignment);
    if (block) std::memset(block, 0, count * size);
    return block;
}

void* realloc(void* old, std::size_t size) {
    void* block = bump(size, alignment);
    if (block && old) {
        const std::size_t old_size = static_cast<std::size_t*>(old)[-1];
        std::memcpy(block, old, old_size < size ? old_size : size);
    }
    return block;
}

void* aligned_alloc(std::size_t align, std::size_t size) {
    return bump(size, align);
}

int posix_memalign(void** block, std::size_t align, std::size_t size) {
    void* found = bump(size, align);
    if (!found) return ENOMEM;
    *block = found;
    return 0;
}

} // extern "C"
