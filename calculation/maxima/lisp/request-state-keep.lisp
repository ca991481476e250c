;; Sent before every request of a document: notes what Maxima's own functions
;; may change behind the request's back, so that request-state-restore.lisp
;; can set it back after it. ic2 declares that its y depends on x, integrate
;; and fourier assume facts about the names they meet, askinteger and
;; powerseries declare them integer, nusum sets ratvars: a later request must
;; answer as if none of it had happened. What the functions a document may
;; call change was read from Maxima's sources (src and share).
;;
;; The option variables (ratvars, the counters of %r and of summation
;; indices) are copied whole, since some are changed in place; so are the
;; dependencies (ic2, contrib_ode, Lindstedt, implicit_derivative declare
;; them with depends), both the list and each name's depends property, and
;; the props list that a declaration extends. Facts (assume, askinteger's
;; declare, the integrator's and the series' declarations) go into a context
;; of the request's own, kx_request, made afresh here: its name has the
;; reserved prefix, which no name of a document's reaches (a user's
;; kx_request is written kx_u_kx_request).
;;
;; Every step guards itself, so that a Lisp error can never leave Maxima in
;; its debugger. Maxima's ":lisp" reads one line: the build joins this file
;; into one (LispLines.cmake), and the answer is a bare prompt (the final nil).
(progn
  (defvar maxima::*kx-request-settings* nil)
  (defvar maxima::*kx-request-dependencies* nil)
  (defvar maxima::*kx-request-depends* nil)
  (defvar maxima::*kx-request-props* nil)
  (ignore-errors
    (setq maxima::*kx-request-settings*
          (let (l)
            (maphash (lambda (k v)
                       (declare (ignore v))
                       (when (boundp k) (push (cons k (copy-tree (symbol-value k))) l)))
                     maxima::*variable-initial-values*)
            l)))
  (ignore-errors
    (setq maxima::*kx-request-dependencies* (copy-tree maxima::$dependencies))
    (setq maxima::*kx-request-depends*
          (mapcar (lambda (e) (cons (caar e) (copy-tree (maxima::mget (caar e) 'maxima::depends))))
                  (cdr maxima::$dependencies))))
  (ignore-errors (setq maxima::*kx-request-props* (copy-list maxima::$props)))
  ;; A context left by a request that never finished goes first.
  (ignore-errors
    (when (member 'maxima::$kx_request (cdr maxima::$contexts))
      (maxima::$killcontext 'maxima::$kx_request))
    (maxima::$supcontext 'maxima::$kx_request))
  nil)
