// An allocator that fails on purpose, as one does when memory runs out: from
// the N-th allocation on (N from QUENDREL_FAIL_NEW_FROM), operator new throws
// std::bad_alloc. Without the variable it allocates as usual.

#include <cstdlib>
#include <new>

namespace {

long g_count = 0;

long first_failure() {
    static const long n = [] {
        const char* value = std::getenv("QUENDREL_FAIL_NEW_FROM");
        return value != nullptr ? std::atol(value) : -1;
    }();
    return n;
}

void* allocate(std::size_t size) {
    const long n = first_failure();
    if (n >= 0 && ++g_count >= n) {
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(size != 0 ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}

void* allocate_or_null(std::size_t size) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate_or_null(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate_or_null(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
