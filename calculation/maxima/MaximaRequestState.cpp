// The Lisp of a request's own state. What the functions a document may call
// change, read from Maxima's sources (src and share): facts, which assume,
// askinteger's declare, the integrator's and the series' declarations add to
// the current context; dependencies, which ic2, contrib_ode, Lindstedt and
// implicit_derivative declare with depends; the props list that a declaration
// extends; and option variables (ratvars, the counters of %r and of summation
// indices). A request's facts go into a context of its own, removed with
// everything in it after the request; the dependencies, the props list and
// the option variables are copied before and set back after. Maxima's input
// and output labels and their counter are the session's, and what the user
// defines in the engine stays: neither is touched. Every step guards itself,
// so a Lisp error can never leave Maxima in its debugger.
#include "calculation/maxima/MaximaRequestState.h"

namespace MaximaRequestState {

namespace {

// A context named with the reserved prefix, which no name of a document's
// reaches (a user's kx_request is written kx_u_kx_request).
const char* const kKeep =
    ":lisp (progn (defvar maxima::*kx-request-settings* nil) (defvar maxima::*kx-request-dependencies* nil) "
    "(defvar maxima::*kx-request-depends* nil) (defvar maxima::*kx-request-props* nil) "
    "(ignore-errors (setq maxima::*kx-request-settings* (let (l) (maphash (lambda (k v) (declare (ignore v)) "
    "(when (boundp k) (push (cons k (copy-tree (symbol-value k))) l))) maxima::*variable-initial-values*) l))) "
    "(ignore-errors (setq maxima::*kx-request-dependencies* (copy-tree maxima::$dependencies)) "
    "(setq maxima::*kx-request-depends* (mapcar (lambda (e) (cons (caar e) (copy-tree (maxima::mget (caar e) "
    "'maxima::depends)))) (cdr maxima::$dependencies)))) "
    "(ignore-errors (setq maxima::*kx-request-props* (copy-list maxima::$props))) "
    "(ignore-errors (when (member 'maxima::$kx_request (cdr maxima::$contexts)) "
    "(maxima::$killcontext 'maxima::$kx_request)) (maxima::$supcontext 'maxima::$kx_request)) nil)";

const char* const kRestore =
    ":lisp (progn (ignore-errors (when (member 'maxima::$kx_request (cdr maxima::$contexts)) "
    "(maxima::$killcontext 'maxima::$kx_request))) "
    "(ignore-errors (when maxima::*kx-request-dependencies* (dolist (e (cdr maxima::$dependencies)) "
    "(maxima::mremprop (caar e) 'maxima::depends)) (dolist (p maxima::*kx-request-depends*) "
    "(maxima::mputprop (car p) (cdr p) 'maxima::depends)) (setq maxima::$dependencies "
    "maxima::*kx-request-dependencies*))) "
    "(ignore-errors (when maxima::*kx-request-dependencies* (setq maxima::$props maxima::*kx-request-props*))) "
    "(ignore-errors (dolist (p maxima::*kx-request-settings*) (unless (or (member (car p) '(maxima::$_ "
    "maxima::$__ maxima::$% maxima::$labels maxima::$linenum)) (equal (symbol-value (car p)) (cdr p))) "
    "(ignore-errors (maxima::mset (car p) (cdr p)))))) "
    "(setq maxima::*kx-request-settings* nil maxima::*kx-request-dependencies* nil maxima::*kx-request-depends* "
    "nil maxima::*kx-request-props* nil) nil)";

} // namespace

const char* keepLine()
{
    return kKeep;
}

const char* restoreLine()
{
    return kRestore;
}

} // namespace MaximaRequestState
