#pragma once
// A disk that fills, without root: for its lifetime no file of this process may grow past
// `byte` bytes (RLIMIT_FSIZE), and a write that would is refused (EFBIG) instead of stopping
// the process with SIGXFSZ. Only what is written while it lives meets the bound.
#include <csignal>
#include <sys/resource.h>

namespace corvalda::prova {

class DiscoPieno {
public:
    explicit DiscoPieno(rlim_t byte) {
        getrlimit(RLIMIT_FSIZE, &prima_);
        segnale_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = prima_;
        r.rlim_cur = byte;
        attivo_ = setrlimit(RLIMIT_FSIZE, &r) == 0;
    }
    ~DiscoPieno() {
        setrlimit(RLIMIT_FSIZE, &prima_);
        std::signal(SIGXFSZ, segnale_);
    }
    DiscoPieno(const DiscoPieno &) = delete;
    DiscoPieno &operator=(const DiscoPieno &) = delete;
    bool attivo() const { return attivo_; }

private:
    rlimit prima_{};
    void (*segnale_)(int) = nullptr;
    bool attivo_ = false;
};

}  // namespace corvalda::prova
