/*
 * Pieces pass through three places under one mutex: liberi_ (free), coda_ (waiting for a worker)
 * and consegnati_ (handed, kept in handing order), with fatto_ marking each piece a worker has
 * finished. prendi() hands out a free piece, consegna() queues it for the workers and records its
 * place in the order, and lavora() on each worker runs it and marks it done. riprendi() then gives
 * pieces back only from the front of consegnati_, so ridai sees them in handing order however the
 * workers finish. finisci() stops the workers and gives back whatever remains.
 */
#include "platform/core/fili.h"

namespace corvalda {

FiliInOrdine::FiliInOrdine(unsigned fili, size_t pezzi, std::function<void(size_t, unsigned)> fai,
                           std::function<void(size_t)> ridai)
    : lavora_(std::move(fai)), riprendi_(std::move(ridai)), fatto_(pezzi, 0) {
    for (size_t k = 0; k < pezzi; ++k) liberi_.push_back(k);
    for (unsigned t = 0; t < fili; ++t) fili_.emplace_back([this, t] { lavora(t); });
}

FiliInOrdine::~FiliInOrdine() { ferma(); }

size_t FiliInOrdine::prendi() {
    std::unique_lock lk(mx_);
    for (;;) {
        riprendi(lk);
        if (!liberi_.empty()) break;
        ++chiInAttesa_;
        // Only the oldest handed piece can be given back next, so the wait is for that one alone;
        // a later piece finishing first frees nothing.
        cvFatto_.wait(lk, [this] { return fatto_[consegnati_.front()] != 0; });
        --chiInAttesa_;
    }
    const size_t k = liberi_.back();
    liberi_.pop_back();
    // Cleared here so that a piece used again is not seen as done before its new work ends.
    fatto_[k] = 0;
    return k;
}

void FiliInOrdine::consegna(size_t pezzo) {
    bool sveglia;
    {
        std::lock_guard lk(mx_);
        coda_.push_back(pezzo);
        consegnati_.push_back(pezzo);
        sveglia = inAttesa_ > 0;
    }
    // A thread that is busy takes the piece when it is done: no call to the system for it.
    if (sveglia) cv_.notify_one();
}

void FiliInOrdine::finisci() {
    // Workers leave only once coda_ is empty, so after the join every handed piece is done and the
    // riprendi below gives all of them back.
    ferma();
    std::unique_lock lk(mx_);
    riprendi(lk);
    if (errore_) std::rethrow_exception(errore_);
}

// The finished pieces at the front of the handed ones, in order.
void FiliInOrdine::riprendi(std::unique_lock<std::mutex> &lk) {
    while (!consegnati_.empty() && fatto_[consegnati_.front()]) {
        const size_t k = consegnati_.front();
        consegnati_.pop_front();
        if (!errore_) {
            // The lock is dropped while ridai runs so workers can keep finishing and marking
            // pieces meanwhile.
            lk.unlock();
            riprendi_(k);
            lk.lock();
        }
        // After a failure ridai is skipped, but the piece still becomes free, so prendi() never
        // waits forever.
        liberi_.push_back(k);
    }
}

void FiliInOrdine::ferma() {
    {
        std::lock_guard lk(mx_);
        chiuso_ = true;
    }
    cv_.notify_all();
    for (auto &t : fili_) t.join();
    fili_.clear();
}

void FiliInOrdine::lavora(unsigned filo) {
    for (;;) {
        size_t k;
        bool fallito;
        {
            std::unique_lock lk(mx_);
            ++inAttesa_;
            cv_.wait(lk, [this] { return !coda_.empty() || chiuso_; });
            --inAttesa_;
            if (coda_.empty()) return;
            k = coda_.front();
            coda_.pop_front();
            fallito = errore_ != nullptr;
        }
        try {
            // Once any piece has failed, the rest are marked done without running, so the queue
            // still drains.
            if (!fallito) lavora_(k, filo);
        } catch (...) {
            std::lock_guard lk(mx_);
            errore_ = std::current_exception();
        }
        bool sveglia;
        {
            std::lock_guard lk(mx_);
            fatto_[k] = 1;
            sveglia = chiInAttesa_ > 0;
        }
        if (sveglia) cvFatto_.notify_one();
    }
}

}  // namespace corvalda
