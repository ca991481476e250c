// The Lisp programs the engine sends Maxima through its ":lisp" escape, each
// as the one line that escape reads. They are kept readable, with their
// reasons, in calculation/maxima/lisp/ (one file a program, named like its
// constant here); the build joins each into its line (lisp/LispLines.cmake).
#pragma once

namespace MaximaLispLines {

// Before and after a share package is loaded: Maxima's option variables and
// its own functions as they were (package-settings-*.lisp).
extern const char kPackageSettingsKeep[];
extern const char kPackageSettingsRestore[];

// Before and after every request of a document: the facts, dependencies,
// declarations and option variables Maxima's own functions change
// (request-state-*.lisp).
extern const char kRequestStateKeep[];
extern const char kRequestStateRestore[];

// For the Maxima that compiles a share package: GCL's C compiler without
// optimisation and debugging information (quick-compiler.lisp).
extern const char kQuickCompiler[];

} // namespace MaximaLispLines
