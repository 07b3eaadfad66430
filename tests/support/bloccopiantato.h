#pragma once
// What a folder from elsewhere may hold in the lock file's place: links and a pipe, which the
// program replaces with a lock file of its own, and a folder, which it cannot replace.
#include <QDir>
#include <QFile>
#include <functional>
#include <sys/stat.h>
#include <vector>

namespace corvalda::prova {

struct AlPostoDelBlocco {
    const char *nome;
    // Makes it at `posto`; `fuori` is a folder outside, holding the file "bersaglio".
    std::function<void(const QString &posto, const QString &fuori)> pianta;
    bool sostituibile;
};

inline const std::vector<AlPostoDelBlocco> &casiAlPostoDelBlocco() {
    static const std::vector<AlPostoDelBlocco> casi{
        {"link to a file outside", [](const QString &p, const QString &f) { QFile::link(f + "bersaglio", p); }, true},
        {"link to /dev/null", [](const QString &p, const QString &) { QFile::link("/dev/null", p); }, true},
        {"pipe", [](const QString &p, const QString &) { ::mkfifo(QFile::encodeName(p).constData(), 0644); }, true},
        {"folder", [](const QString &p, const QString &) { QDir().mkpath(p); }, false},
    };
    return casi;
}

}  // namespace corvalda::prova
