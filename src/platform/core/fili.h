#pragma once
// Threads for work that splits: one task shared out among a few threads, and a pool whose threads
// do pieces of work in any order while the thread that hands them takes them back in order.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace corvalda {

// Runs f(t) for t in [0, fili), the last on the calling thread.
template <class F>
void suFili(unsigned fili, F &&f) {
    std::vector<std::thread> altri;
    for (unsigned t = 0; t + 1 < fili; ++t) altri.emplace_back(f, t);
    f(fili - 1);
    for (auto &t : altri) t.join();
}

// Calls f(parte, da, a) on consecutive spans of [confini.front(), confini.back()), cut only at the
// given bounds (at least one), in up to `fili` (at least one) parts of about equal size, each part
// on a thread of its own.
template <class F>
void ParallelamentePerParti(const std::vector<size_t> &confini, unsigned fili, F &&f) {
    const size_t totale = confini.back() - confini.front();
    std::vector<std::pair<size_t, size_t>> parti;  // spans of whole buckets
    size_t da = 0;
    for (size_t k = 1; k < confini.size(); ++k) {
        const size_t quota = totale * (parti.size() + 1) / fili;
        // The last part takes whatever is left, empty spans at the end too.
        const bool ultima = parti.size() + 1 == fili;
        if ((!ultima && confini[k] - confini.front() >= quota) || k + 1 == confini.size()) {
            parti.emplace_back(da, k);
            da = k;
        }
    }
    const auto esegui = [&](size_t p) {
        for (size_t k = parti[p].first; k < parti[p].second; ++k) f(p, confini[k], confini[k + 1]);
    };
    std::vector<std::thread> altri;
    for (size_t p = 1; p < parti.size(); ++p) altri.emplace_back(esegui, p);
    if (!parti.empty()) esegui(0);
    for (auto &t : altri) t.join();
}

// A few threads that do the pieces of work one thread hands them, and give them back to it, done,
// in the order it handed them: what it adds up from them never depends on the threads. The pieces
// are a fixed few, numbered from 0, used again once taken back.
class FiliInOrdine {
public:
    // fai(pezzo, filo) runs on thread `filo` of [0, fili); ridai(pezzo) on the handing thread,
    // inside prendi() and finisci().
    FiliInOrdine(unsigned fili, size_t pezzi, std::function<void(size_t, unsigned)> fai,
                 std::function<void(size_t)> ridai);
    // Waits for the threads; what is still out is not taken back.
    ~FiliInOrdine();
    FiliInOrdine(const FiliInOrdine &) = delete;
    FiliInOrdine &operator=(const FiliInOrdine &) = delete;

    // A free piece; waits for one when every piece is out.
    size_t prendi();
    void consegna(size_t pezzo);
    // Waits for every piece and takes it back. A thread's failure comes out here: after it no
    // piece is done or taken back.
    void finisci();

private:
    void riprendi(std::unique_lock<std::mutex> &lk);
    void ferma();
    void lavora(unsigned filo);

    std::function<void(size_t, unsigned)> lavora_;
    std::function<void(size_t)> riprendi_;
    std::vector<char> fatto_;           // by piece
    std::vector<size_t> liberi_;
    std::deque<size_t> coda_;           // waiting for a thread
    std::deque<size_t> consegnati_;     // handed and not yet taken back, in order
    std::mutex mx_;
    std::condition_variable cv_, cvFatto_;
    int inAttesa_ = 0, chiInAttesa_ = 0;  // threads waiting for work; the handing thread waiting for a piece
    bool chiuso_ = false;
    std::exception_ptr errore_;
    std::vector<std::thread> fili_;
};

}  // namespace corvalda
