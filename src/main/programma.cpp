#include "main/programma.h"

#include "entry/form2.h"
#include "main/form5.h"
#include "main/mdiform1.h"

#include <QPageSize>
#include <QPrinter>

// The pictures live in a static library: register them before the first window needs one.
static void registraRisorse() { Q_INIT_RESOURCE(corvalda); }

namespace corvalda {

Programma::Programma(const QString &cartella, FileDati &file, Dialoghi &dialoghi, const Orologio &orologio)
    : cartellaProgramma(cartella), m(file, dialoghi, orologio) {
    registraRisorse();
}

Programma::~Programma() { delete mdi_; }

MDIForm1 &Programma::avvia() {
    if (!mdi_) {
        mdi_ = new MDIForm1(*this);
        mdi_->caricamento();
    }
    return *mdi_;
}

Form2 &Programma::form2() {
    if (form2_.isNull()) {
        form2_ = new Form2(*this, mdi_);
        form2_->caricamento();
    }
    return *form2_;
}

Form5 &Programma::form5() {
    if (form5_.isNull()) {
        form5_ = new Form5(*this);
        mdi_->aggiungiFiglia(form5_);
        form5_->caricamento();
    }
    return *form5_;
}

}  // namespace corvalda

namespace corvalda {

QPrinter &Programma::stampante() {
    if (!stampante_) {
        stampante_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        stampante_->setPageSize(QPageSize(QPageSize::A4));
    }
    return *stampante_;
}

}  // namespace corvalda
