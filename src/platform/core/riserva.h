#pragma once
// Room for many elements reserved at once and backed by memory only as it is written: a large
// array that never copies or moves as it fills, kept from one use to the next.
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

namespace corvalda {

// The bytes under a Riserva: an anonymous mapping, on huge pages where the system gives them.
class RiservaByte {
public:
    RiservaByte() = default;
    RiservaByte(const RiservaByte &) = delete;
    RiservaByte &operator=(const RiservaByte &) = delete;
    ~RiservaByte() { libera(); }

    void *dati() const { return p_; }
    // At least `byte` bytes. Room already big enough is kept, its bytes with it; otherwise it is
    // given back and new room, reading as zeros, takes its place.
    void riserva(size_t byte);
    // The pages beyond the first `byte` given back; they read as zeros when touched again.
    void lasciaDopo(size_t byte);

private:
    void libera();
    void *p_ = nullptr;
    size_t byte_ = 0;
};

// Room for up to n elements of a type that needs no constructor: its zero bytes are its value.
template <class T>
class Riserva {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    T *dati() const { return static_cast<T *>(byte_.dati()); }
    void riserva(size_t n) {
        if (n > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
        byte_.riserva(n * sizeof(T));
    }
    void lasciaDopo(size_t byte) { byte_.lasciaDopo(byte); }

private:
    RiservaByte byte_;
};

}  // namespace corvalda
