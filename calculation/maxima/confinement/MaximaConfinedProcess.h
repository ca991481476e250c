// A QProcess whose child enters a confinement between fork and exec, so that
// the program it runs, and everything that program starts, is confined from
// its first instruction. A child that cannot enter it ends there, with
// MaximaConfinement::kNotEnteredExit, instead of running unconfined, and
// MaximaConfinement::failure() tells the editor which step failed and why.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>

#include <vector>

class MaximaConfinement;

class MaximaConfinedProcess final : public QProcess {
public:
    // The confinement must outlive every start of the process.
    explicit MaximaConfinedProcess(const MaximaConfinement* confinement);

    // The program's whole environment, empty until set. Qt 5 runs a program
    // whose environment has nothing in it with the editor's whole one, so
    // the child hands exec this one itself.
    void setEnvironmentOfItsOwn(const QProcessEnvironment& environment);

protected:
    void setupChildProcess() override;

private:
    const MaximaConfinement* confinement_;
    // The environment as exec takes it, made before the fork: the child may
    // not allocate.
    std::vector<QByteArray> variables_;
    std::vector<char*> environment_;
};
