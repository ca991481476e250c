// A QProcess whose child enters a confinement between fork and exec, so that
// the program it runs, and everything that program starts, is confined from
// its first instruction. A child that cannot enter it ends there, with
// MaximaConfinement::kNotEnteredExit, instead of running unconfined, and
// MaximaConfinement::failure() tells the editor which step failed and why.
#pragma once

#include <QProcess>

class MaximaConfinement;

class MaximaConfinedProcess final : public QProcess {
public:
    // The confinement must outlive every start of the process.
    explicit MaximaConfinedProcess(const MaximaConfinement* confinement);

protected:
    void setupChildProcess() override;

private:
    const MaximaConfinement* confinement_;
};
