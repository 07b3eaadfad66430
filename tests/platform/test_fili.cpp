// The platform's threads and reserved room: pieces of work come back in the order they were
// handed whatever order the threads finish them in, a thread's failure reaches the one that hands
// the work, a task's parts cover its spans once, and reserved room keeps what it was given.
#include "platform/core/fili.h"
#include "platform/core/riserva.h"

#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace corvalda;

TEST(FiliInOrdine, RidaIPezziNellOrdineInCuiLiHaConsegnati) {
    // Early pieces take longest, so the threads finish them last; few pieces, so they are reused.
    constexpr int Consegne = 60;
    constexpr size_t Pezzi = 3;
    std::vector<int> numero(Pezzi, -1), fatto(Pezzi, -1), ripresi;
    FiliInOrdine fili(
        3, Pezzi,
        [&](size_t k, unsigned filo) {
            EXPECT_LT(filo, 3u);
            std::this_thread::sleep_for(std::chrono::microseconds(numero[k] % 3 == 0 ? 3000 : 10));
            fatto[k] = numero[k];
        },
        [&](size_t k) {
            EXPECT_EQ(fatto[k], numero[k]) << "taken back before it was done";
            ripresi.push_back(numero[k]);
        });
    for (int n = 0; n < Consegne; ++n) {
        const size_t k = fili.prendi();
        ASSERT_LT(k, Pezzi);
        numero[k] = n;
        fili.consegna(k);
    }
    fili.finisci();
    std::vector<int> attesi(Consegne);
    for (int n = 0; n < Consegne; ++n) attesi[size_t(n)] = n;
    EXPECT_EQ(ripresi, attesi);
}

TEST(FiliInOrdine, UnGuastoEsceDaFinisciEFermaIlLavoroCheSegue) {
    // One thread: the pieces run in the order handed, so every piece after the failing one is
    // taken by the thread after the failure.
    std::vector<int> numero(4, -1);
    std::vector<int> fatti, ripresi;
    FiliInOrdine fili(
        1, numero.size(),
        [&](size_t k, unsigned) {
            fatti.push_back(numero[k]);
            if (numero[k] == 2) throw std::runtime_error("guasto");
        },
        [&](size_t k) { ripresi.push_back(numero[k]); });
    for (int n = 0; n < 10; ++n) {
        const size_t k = fili.prendi();
        numero[k] = n;
        fili.consegna(k);
    }
    EXPECT_THROW(fili.finisci(), std::runtime_error);
    EXPECT_EQ(fatti, (std::vector<int>{0, 1, 2}));
    for (const int n : ripresi) EXPECT_LT(n, 2) << "a piece at or after the failure was taken back";
}

TEST(ParallelamentePerParti, OgniIntervalloUnaVoltaInPartiDiConfiniInteri) {
    struct Caso {
        std::vector<size_t> confini;
        unsigned fili;
    };
    const std::vector<Caso> casi = {
        {{0, 10}, 4},                         // one span: one part
        {{0, 1, 2, 3, 4, 5, 6, 7, 8}, 3},     // even spans
        {{5, 5, 5, 900, 901, 902, 1000}, 8},  // empty spans, one huge, a start past zero
        {{0, 100, 100, 100}, 2},              // the whole before the last spans, which are empty
    };
    for (const Caso &c : casi) {
        std::vector<std::vector<std::pair<size_t, size_t>>> perParte(c.fili);
        std::mutex mx;
        ParallelamentePerParti(c.confini, c.fili, [&](size_t parte, size_t da, size_t a) {
            std::lock_guard lk(mx);
            ASSERT_LT(parte, c.fili);
            perParte[parte].emplace_back(da, a);
        });
        // The parts, one after another, are the spans in order, each once.
        std::vector<std::pair<size_t, size_t>> visti, attesi;
        for (const auto &p : perParte) visti.insert(visti.end(), p.begin(), p.end());
        for (size_t k = 0; k + 1 < c.confini.size(); ++k) attesi.emplace_back(c.confini[k], c.confini[k + 1]);
        EXPECT_EQ(visti, attesi);
    }
}

TEST(Riserva, TieneCioCheHaFinoAlPuntoLasciato) {
    const size_t pagina = size_t(::sysconf(_SC_PAGESIZE));
    const size_t n = 4 * pagina / sizeof(uint64_t);
    Riserva<uint64_t> r;
    r.riserva(n);
    uint64_t *p = r.dati();
    ASSERT_NE(p, nullptr);
    for (size_t i = 0; i < n; ++i) EXPECT_EQ(p[i], 0u);
    for (size_t i = 0; i < n; ++i) p[i] = i + 1;
    // Asked for less, the same room and its contents.
    r.riserva(n / 2);
    EXPECT_EQ(r.dati(), p);
    EXPECT_EQ(p[n - 1], n);
    // Left after a byte in the second page: that page is kept whole, the ones after read as zeros.
    r.lasciaDopo(pagina + 8);
    for (size_t i = 0; i < 2 * pagina / sizeof(uint64_t); ++i) ASSERT_EQ(p[i], i + 1) << i;
    for (size_t i = 2 * pagina / sizeof(uint64_t); i < n; ++i) ASSERT_EQ(p[i], 0u) << i;
    // Asked for more than it holds, new room reading as zeros.
    r.riserva(2 * n);
    for (size_t i = 0; i < 2 * n; ++i) ASSERT_EQ(r.dati()[i], 0u) << i;
    EXPECT_THROW(r.riserva(SIZE_MAX / 4), std::bad_alloc);
}
