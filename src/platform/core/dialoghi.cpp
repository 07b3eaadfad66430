/*
 * Works out the buttons and the default answer of a box style. Also provides the test double,
 * which answers each box from a queue and records every box and beep in order.
 */
#include "platform/core/dialoghi.h"

#include <algorithm>

namespace corvalda {

std::vector<int> pulsantiDelloStile(int stile) {
    using namespace Risposta;
    switch (Stile::pulsanti(stile)) {
    case Stile::OkCancel: return {Ok, Cancel};
    case Stile::AbortRetryIgnore: return {Abort, Retry, Ignore};
    case Stile::YesNoCancel: return {Yes, No, Cancel};
    case Stile::YesNo: return {Yes, No};
    case Stile::RetryCancel: return {Retry, Cancel};
    default: return {Ok};
    }
}

int rispostaPredefinita(int stile) {
    const auto p = pulsantiDelloStile(stile);
    // A default past the last button falls back to the last one. TerzoPredefinito (2) on YesNo
    // gives min(2, 1) = 1, which is No.
    const size_t i = std::min<size_t>(Stile::predefinito(stile), p.size() - 1);
    return p[i];
}

int DialoghiScriptati::messaggio(const QString &testo, int stile, const QString &titolo) {
    // A queued answer is used even when it is not one of the style's buttons.
    int r = rispostaPredefinita(stile);
    if (!risposte.empty()) {
        r = risposte.front();
        risposte.pop_front();
    }
    boxes.push_back({testo, stile, titolo.isEmpty() ? TitoloProgramma : titolo, r});
    eventi << testo;
    return r;
}

void DialoghiScriptati::beep() {
    ++beeps;
    eventi << QStringLiteral("beep");
}

}  // namespace corvalda
