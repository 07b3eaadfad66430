#pragma once
// The hourglass pointer for a long operation, put back on every way out.
#include <QApplication>

namespace corvalda {

class Clessidra {
public:
    Clessidra() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Clessidra() { QApplication::restoreOverrideCursor(); }
    Clessidra(const Clessidra &) = delete;
    Clessidra &operator=(const Clessidra &) = delete;
};

}  // namespace corvalda
