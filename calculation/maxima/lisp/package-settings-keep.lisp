;; Sent before a share package is loaded: notes what the load may change, so
;; that package-settings-restore.lisp can set it back afterwards.
;;
;; Maxima's settings are its option variables, which its Lisp lists with their
;; initial values in *variable-initial-values*; a package that sets one
;; (affine's dotdistrib, vect's dot rules) would change every later answer.
;; A package may also define one of Maxima's own functions anew for its own
;; use (Lindstedt's second, which takes only lists). Maxima's own functions
;; are those its Lisp defines before the first package loads, so that set is
;; taken once and kept for the session; an autoloading stub does not count,
;; since loading its package is what gives it its definition.
;;
;; Maxima's ":lisp" reads one line: the build joins this file into one
;; (LispLines.cmake), and the answer is a bare prompt (the final nil).
(progn
  ;; The option variables with a value, as they are now.
  (defvar maxima::*kx-settings* nil)
  (setq maxima::*kx-settings*
        (let (l)
          (maphash (lambda (k v)
                     (declare (ignore v))
                     (when (boundp k) (push (cons k (symbol-value k)) l)))
                   maxima::*variable-initial-values*)
          l))
  ;; Maxima's own functions: only before the first package.
  (defvar maxima::*kx-own-functions* nil)
  (unless maxima::*kx-own-functions*
    (setq maxima::*kx-own-functions* (make-hash-table :test 'eq))
    (do-symbols (s :maxima)
      (when (and (fboundp s) (not (get s 'maxima::autoload)))
        (setf (gethash s maxima::*kx-own-functions*) t))))
  ;; The functions defined in Maxima's language so far (the user's among them).
  (defvar maxima::*kx-functions* nil)
  (setq maxima::*kx-functions* (copy-list (cdr maxima::$functions)))
  nil)
