#include "platform/core/riserva.h"

#include <sys/mman.h>
#include <unistd.h>

namespace corvalda {

void RiservaByte::riserva(size_t byte) {
    if (byte <= byte_) return;
    libera();
    // Pages are taken only as they are written: reserving for the worst case costs nothing.
    void *p = ::mmap(nullptr, byte, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    // A million entries then cost a few page faults, not thousands.
    if (byte >= (size_t(2) << 20)) (void)::madvise(p, byte, MADV_HUGEPAGE);
#endif
    p_ = p;
    byte_ = byte;
}

void RiservaByte::lasciaDopo(size_t byte) {
    const size_t pagina = size_t(::sysconf(_SC_PAGESIZE));
    const size_t da = (byte + pagina - 1) / pagina * pagina;
    if (p_ && da < byte_) (void)::madvise(static_cast<char *>(p_) + da, byte_ - da, MADV_DONTNEED);
}

void RiservaByte::libera() {
    if (p_) ::munmap(p_, byte_);
    p_ = nullptr;
    byte_ = 0;
}

}  // namespace corvalda
