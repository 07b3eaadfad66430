#pragma once
// A synthetic data folder with the exact record layout: N accounts of M
// movements each, with causali, categories and groups. The same seed gives
// the same bytes.
#include <QString>
#include <cstdint>

namespace corvalda::banco {

struct Parametri {
    int conti = 1000;
    int movimentiPerConto = 100;
    int causali = 40;
    int categorie = 30;
    int gruppi = 8;
    uint32_t seme = 12345;
};

// Writes the folder's files (the folder must exist, ending in "/"). Returns false on a write error.
bool generaCartella(const QString &cartella, const Parametri &p);

}  // namespace corvalda::banco
