// The child's side of a confined start: it runs in the forked child, where
// only async-signal-safe calls may be made.
#include "calculation/maxima/confinement/MaximaConfinedProcess.h"

#include "calculation/maxima/confinement/MaximaConfinement.h"

#include <QFile>

#include <unistd.h>

MaximaConfinedProcess::MaximaConfinedProcess(const MaximaConfinement* confinement)
    : confinement_(confinement), environment_{nullptr}
{}

void MaximaConfinedProcess::setEnvironmentOfItsOwn(const QProcessEnvironment& environment)
{
    setProcessEnvironment(environment);
    variables_.clear();
    for (const QString& variable : environment.toStringList())
        variables_.push_back(QFile::encodeName(variable));
    environment_.clear();
    for (QByteArray& variable : variables_)
        environment_.push_back(variable.data());
    environment_.push_back(nullptr);
}

void MaximaConfinedProcess::setupChildProcess()
{
    // What exec hands on where Qt passes no environment of its own.
    environ = environment_.data();
    if (confinement_ && !confinement_->enter())
        ::_exit(MaximaConfinement::kNotEnteredExit);
}
